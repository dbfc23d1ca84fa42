// The SDL2 back end: the game in a window (desktop) or full screen (phones).
// Implements all of platform/backend.h: the picture (sdl/Renderer, which decodes the next
// views' pictures ahead on a thread), the sound (sdl/SdlAudio, silent without a device),
// the host (sdl/SdlHost). Its loop paces frames at the game's rate, takes vsync as the
// game sets it, draws only when something changed, and routes mouse and fingers.
// Lacks nothing of the contract.
#pragma once

#include <string>

namespace eng::sdl {

struct WindowOptions {
  std::string assetRoot;
  std::string storePath;  // empty: store.json in the platform's preference folder
  std::string scene;      // empty: the app's first scene
  std::string language;   // empty: the system's preferred language
};

// Runs until the window is closed; the exit code.
int runWindowApp(const WindowOptions& options);

}  // namespace eng::sdl
