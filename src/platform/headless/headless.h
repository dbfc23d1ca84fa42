// The back end for tests and tools: no window, no device; everything is recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng {

class HeadlessAudio : public AudioOut {
 public:
  struct Started {
    int source;
    std::string clip;
    bool oneShot;
  };
  void playOneShot(int source, const std::string& clip, float volume) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void stop(int source) override;
  bool isPlaying(int source) const override;
  void setVolume(int source, float volume) override;

  std::vector<Started> started;  // in order
  // The clip each source plays now ("" for none); music plays until stopped.
  std::string playing(int source) const;
  float volume(int source) const;

 private:
  struct Channel {
    int source;
    std::string clip;
    float volume;
  };
  std::vector<Channel> channels_;
};

class HeadlessHost : public HostOut {
 public:
  void openURL(const std::string& url) override { urls.push_back(url); }
  bool online() const override { return isOnline; }
  std::string language() const override { return lang; }
  void log(const std::string& line, bool error) override;
  void setFramePacing(int fps, int vsync) override {
    targetFps = fps;
    vsyncCount = vsync;
  }

  bool isOnline = true;
  std::string lang = "ja";
  bool echo = false;  // also print log lines to stderr
  std::vector<std::string> urls;
  std::vector<std::string> lines;  // "LOG: …" and "ERROR: …"
  int targetFps = -1;
  int vsyncCount = 1;
};

}  // namespace eng
