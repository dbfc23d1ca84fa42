/*
 * Keeps the last list drawn and skips an equal one, except on the first draw or after invalidate.
 */
#include "platform/headless/HeadlessPicture.h"

namespace eng {

bool HeadlessPicture::draw(const std::vector<DrawCmd>& cmds, const Letterbox&) {
  if (!whole_ && cmds == shown) return false;
  whole_ = false;
  shown = cmds;
  ++draws;
  return true;
}

void HeadlessPicture::prefetch(const std::vector<AheadPicture>& pictures) {
  for (const AheadPicture& p : pictures) prefetched.push_back(p.name);
}

}  // namespace eng
