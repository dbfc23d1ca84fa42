// Pictures of a frame: a draw list rendered on the canvas, or on a screen around it, and
// written as a PNG. A back end
// that can render without a window registers itself as the picture taker when it is linked;
// a build without one (headless, browser) refuses pictures with a reason.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/object.h"

namespace eng {

using PictureTaker = bool (*)(const std::vector<DrawCmd>& cmds, const std::string& assetRoot,
                              const std::string& outPng, std::string* error, const Rect& screen);

void SetPictureTaker(PictureTaker taker);

// False, with the reason in `error`, when no picture was written. The picture shows
// `screen` (canvas pixels) at one pixel a canvas pixel.
bool TakePicture(const std::vector<DrawCmd>& cmds, const std::string& assetRoot, const std::string& outPng,
                 std::string* error, const Rect& screen = ScreenArea{}.screen);

}  // namespace eng
