// What a back end (SDL2, browser, headless) does for the runtime. Each back end's driver
// header (sdl/SdlApp.h, web/WebApp.h, headless/HeadlessApp.h) opens with this list and says
// what it implements of it and what it lacks.
//  1. Picture (PictureOut below): the draw list on the output, repainting only what
//     changed and everything after invalidate(); decoding ahead the pictures the next
//     views draw.
//  2. Sound (AudioOut): one-shots and looping sources; all held in the background.
//  3. Host (HostOut): the store page (only what openableURL allows), online state,
//     language, log lines, leaving the game, a newer version of the game to take.
//  4. Store: where the save store lives, a file (PrefStore's own) or a StoreMedium.
//  5. Frame loop, with platform/driver.h: frames at the game's rate (FramePacer) and in
//     step with the display when the game asks (vsync); a frame drawn only when its list
//     changed (Runtime::drawChanged); no frames while the game stands still
//     (Runtime::idle) until an input, the back end's news or the next timed call
//     (Runtime::untilDue), the time stood counted for what waits (Runtime::passStill).
//  6. Input: pointers through PointerRouter (one press at a time, none in the bars), keys
//     (Escape, the back gesture) through Runtime::keyDown and keyUp.
//  7. Life cycle: the first scene (Runtime::start), pausing in the background
//     (PauseSwitch), the quit steps (Runtime::quit) when the player or the system ends the
//     app.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/types.h"

namespace eng {

// One thing to draw, in canvas pixels, in drawing order.
struct DrawCmd {
  enum class Kind { Box, Picture, Label, Pixels };
  Kind kind = Kind::Box;
  Rect rect;
  Color color;              // already multiplied by every Opacity above it
  std::string sprite;       // Picture: resource name
  std::string text;         // Label
  float size = 48;          // Label: font size in canvas pixels
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  float lineSpacing = 1;
  int pixelsW = 0, pixelsH = 0;  // Pixels: an immediate GUI texture
  std::vector<Color> pixels;
  bool operator==(const DrawCmd&) const = default;  // decides whether a frame is presented
};

// A colour channel (0 to 1) as the byte a screen shows of it.
inline unsigned char toByte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// A picture to decode ahead, and the sizes (canvas units) the next views show it at: the
// rectangles of the objects that draw it, but for objects anchored to the screen, whose
// size only the screen gives.
struct AheadPicture {
  std::string name;
  std::vector<Vec2> sizes;
  bool operator==(const AheadPicture&) const = default;
};

// The picture: the runtime's draw list on the back end's output.
class PictureOut {
 public:
  virtual ~PictureOut() = default;
  // Brings the output up to date with the list on the canvas placed by `box` (in output
  // pixels; nothing is drawn in the bars). False, with the output left as it is, when the
  // screen would show the same picture as after the last draw.
  virtual bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) = 0;
  // The next draw repaints everything (the output was exposed, resized or lost).
  virtual void invalidate() = 0;
  // Pictures that the next views draw (Runtime::picturesToPrefetch), to decode ahead where
  // the back end can.
  virtual void prefetch(const std::vector<AheadPicture>& pictures) = 0;
};

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Sources are small numbers handed out by the runtime.
  virtual void playOneShot(int source, const std::string& clip, float volume) = 0;
  virtual void play(int source, const std::string& clip, bool loop, float volume) = 0;
  virtual void stop(int source) = 0;
  virtual bool isPlaying(int source) const = 0;
  virtual void setVolume(int source, float volume) = 0;
  // Holds every sound while the app is in the background, and lets them go on after.
  virtual void pauseAll(bool paused) = 0;
};

// The frame rate and vsync the game asks for are read from the runtime by the driver
// (platform/driver.h): the host takes no part in them.
class HostOut {
 public:
  virtual ~HostOut() = default;
  // Only addresses that openableURL allows; others are refused with a log line.
  virtual void openURL(const std::string& url) = 0;
  virtual bool online() const = 0;
  virtual std::string language() const = 0;  // "ja", "en", …
  virtual void log(const std::string& line, bool error) = 0;
  // The player chose to leave the game: close the window, or leave the page.
  virtual void leave() = 0;
  // A newer build of the game is ready (the browser has installed it); taking it starts
  // the game again on it.
  virtual bool newVersionReady() const = 0;
  virtual void takeNewVersion() = 0;
};

// Only the game's own store page: a scene file cannot send the player elsewhere.
bool openableURL(const std::string& url);

}  // namespace eng
