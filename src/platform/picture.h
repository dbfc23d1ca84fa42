// Pictures of a frame: a draw list rendered on the canvas and written as a PNG. A back end
// that can render without a window registers itself as the picture taker when it is linked;
// a build without one (headless, browser) refuses pictures with a reason.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng {

using PictureTaker = bool (*)(const std::vector<DrawCmd>& cmds, const std::string& assetRoot,
                              const std::string& outPng, std::string* error);

void SetPictureTaker(PictureTaker taker);

// False, with the reason in `error`, when no picture was written.
bool TakePicture(const std::vector<DrawCmd>& cmds, const std::string& assetRoot, const std::string& outPng,
                 std::string* error);

}  // namespace eng
