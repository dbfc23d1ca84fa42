// The headless back end's picture: nothing is rasterised, the list drawn is kept.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng {

// Keeps the last list drawn, as the screen would show it.
class HeadlessPicture : public PictureOut {
 public:
  bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) override;
  void invalidate() override { whole_ = true; }
  void prefetch(const std::vector<AheadPicture>& pictures) override;

  std::vector<DrawCmd> shown;
  int draws = 0;  // that changed what is shown
  std::vector<std::string> prefetched;  // every name asked for, in order

 private:
  bool whole_ = true;
};

}  // namespace eng
