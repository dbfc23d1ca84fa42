// Pictures of a frame with the SDL software renderer (no window, no display needed).
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng::sdl {

// Renders the draw list on the 1080 × 1920 canvas and writes it as a PNG. False, with the
// reason in `error`, when it could not.
bool SaveShot(const std::vector<DrawCmd>& cmds, const std::string& assetRoot, const std::string& outPng,
              std::string* error);

}  // namespace eng::sdl
