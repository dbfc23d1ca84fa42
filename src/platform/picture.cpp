#include "platform/picture.h"

namespace eng {

namespace {
// Set during static start-up by the back end's own file, so it lives in a function: no
// order between files' start-up is guaranteed.
PictureTaker& taker() {
  static PictureTaker t = nullptr;
  return t;
}
}  // namespace

void SetPictureTaker(PictureTaker t) { taker() = t; }

bool TakePicture(const std::vector<DrawCmd>& cmds, const std::string& assetRoot, const std::string& outPng,
                 std::string* error, const Rect& screen) {
  if (taker()) return taker()(cmds, assetRoot, outPng, error, screen);
  if (error) *error = "this build has no picture back end";
  return false;
}

}  // namespace eng
