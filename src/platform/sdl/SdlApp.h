// The SDL2 back end: the game in a window (desktop) or full screen (phones).
// Of platform/backend.h it implements all:
//  1. picture: sdl/SdlRenderer, which repaints what changed and decodes ahead on a thread;
//  2. sound: sdl/SdlAudio (silent without an audio device);
//  3. host: sdl/SdlHost (a newer version never waits: the system installs it);
//  4. store: a file, store.json in the platform's preference folder unless given;
//  5. frame loop: paced at the game's rate, vsync as the game sets it; asleep in the
//     window's event wait while the game stands still;
//  6. input: the mouse and fingers, Escape and the phone's back key;
//  7. life cycle: paused when minimised or sent to the background; the quit steps when
//     the window closes, on a hang-up or quit signal, and when the display is lost.
// It lacks nothing of the list.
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
