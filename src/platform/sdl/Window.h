// The game in a window (desktop) or full screen (phones): events in, frames paced at the
// game's frame rate, drawing only when something changed.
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
