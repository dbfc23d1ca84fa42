#include "platform/headless/HeadlessPicture.h"

namespace eng {

bool HeadlessPicture::draw(const std::vector<DrawCmd>& cmds, const Letterbox&) {
  if (!whole_ && cmds == shown) return false;
  whole_ = false;
  shown = cmds;
  ++draws;
  return true;
}

void HeadlessPicture::prefetch(const std::vector<std::string>& names) {
  prefetched.insert(prefetched.end(), names.begin(), names.end());
}

}  // namespace eng
