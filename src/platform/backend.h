// What a back end (SDL2, browser, headless) provides to the runtime.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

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
  std::string align = "center", valign = "middle";
  float lineSpacing = 1;
  int pixelsW = 0, pixelsH = 0;  // Pixels: an immediate GUI texture
  std::vector<Color> pixels;
  bool operator==(const DrawCmd&) const = default;  // decides whether a frame is presented
};

// A colour channel (0 to 1) as the byte a screen shows of it.
inline unsigned char toByte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Sources are small numbers handed out by the runtime.
  virtual void playOneShot(int source, const std::string& clip, float volume) = 0;
  virtual void play(int source, const std::string& clip, bool loop, float volume) = 0;
  virtual void stop(int source) = 0;
  virtual bool isPlaying(int source) const = 0;
  virtual void setVolume(int source, float volume) = 0;
};

class HostOut {
 public:
  virtual ~HostOut() = default;
  virtual void openURL(const std::string& url) = 0;
  virtual bool online() const = 0;
  virtual std::string language() const = 0;  // "ja", "en", …
  virtual void log(const std::string& line, bool error) = 0;
  virtual void setFramePacing(int targetFps, int vsyncCount) = 0;
};

}  // namespace eng
