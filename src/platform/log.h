// One sink for the engine's log lines. Each line names its channel: "SCENE: " (scene
// data, the scenes, handlers and bindings it names), "ASSET: " (pictures, sprites and
// fonts), "AUDIO: ", "STORE: " (the save store); the game's own lines go to the runtime's
// host as they are.
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class Channel { Scene, Asset, Audio, Store };

using LogSink = std::function<void(const std::string& line, bool error)>;

// Sends the line, with its channel's prefix, to the sink set last that still lives, or to
// the standard streams when none is set. Lines are sent from the main thread.
void logLine(Channel channel, const std::string& line, bool error = true);

// Sends the lines to `sink` while it lives (a runtime to its host, a test to its capture);
// an empty sink drops them.
class LogTo {
 public:
  explicit LogTo(LogSink sink);
  ~LogTo();
  LogTo(const LogTo&) = delete;
  LogTo& operator=(const LogTo&) = delete;

 private:
  LogSink sink_;
  friend void logLine(Channel, const std::string&, bool);
};

}  // namespace eng
