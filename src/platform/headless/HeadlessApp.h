// The headless driver: the game with no window and no device, frame by frame on a
// virtual clock that moves the game and its sounds together. Play scripts, pictures, the
// shield check, the fuzz targets and the tests all run the game through it.
// Of platform/backend.h it implements:
//  1. picture: HeadlessPicture keeps the list drawn and the names to decode ahead;
//  2. sound: HeadlessAudio records what plays, on the virtual clock;
//  3. host: HeadlessHost records log lines, addresses and a taken new version; the caller
//     sets its language, online state and whether a new version waits;
//  4. store: a file, none (an empty path), or a StoreMedium the caller gives the store;
//  5. frame loop: frames(), steps of 0.1 s by default;
//  6. input: the caller's taps and keys, straight to the runtime in canvas pixels;
//  7. life cycle: start(), pause(), quit().
// It lacks pictures (nothing is rasterised; `firtree shot` takes them through
// platform/picture.h), vsync, decoding ahead (nothing to act on), pointer routing
// (there are no bars and one pointer) and sleeping while the game stands still (its
// callers ask for every frame).
#pragma once

#include <string>

#include "platform/driver.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessPicture.h"
#include "platform/runtime.h"

namespace eng {

class HeadlessApp {
 public:
  static constexpr float kFrameSeconds = 0.1f;  // the game's own 10 frames a second

  // The host stays with the caller: what it recorded (log lines, addresses opened)
  // outlives the app, as a device's would. Clip lengths are read under the asset root.
  HeadlessApp(RuntimeOptions options, HeadlessHost& host);
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // Loads the first scene (or `scene`) at once.
  void start(const std::string& scene = "") { rt_.start(scene); }
  // `n` frames of `seconds` each: the game's frame, the sounds' clock, then the picture.
  void frames(int n = 1, float seconds = kFrameSeconds);
  // In the background: the game paused and its sounds held (their clock stands still).
  void pause(bool paused) { pause_.set(paused); }
  // The quit steps; dropping the app without them is the system killing it.
  void quit() { rt_.quit(); }

  Runtime& runtime() { return rt_; }
  const Runtime& runtime() const { return rt_; }
  HeadlessAudio& audio() { return audio_; }
  const HeadlessAudio& audio() const { return audio_; }
  HeadlessPicture& picture() { return picture_; }
  HeadlessHost& host() { return host_; }

 private:
  HeadlessHost& host_;
  HeadlessAudio audio_;
  HeadlessPicture picture_;
  Runtime rt_;
  PauseSwitch pause_;
};

}  // namespace eng
