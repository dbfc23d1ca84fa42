// The headless back end's picture, sound and host, for tests and tools: no window, no
// device; everything is recorded. headless/HeadlessApp.h, the driver, lists what of
// platform/backend.h they implement and lack.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng {

// Records what plays. A one-shot sounds for its clip's length (read from the WAV or Ogg
// file under the asset root) on the clock that advance() moves, until its source stops.
class HeadlessAudio : public AudioOut {
 public:
  struct Started {
    int source;
    std::string clip;
    bool oneShot;
  };
  explicit HeadlessAudio(std::string assetRoot = "") : root_(std::move(assetRoot)) {}
  void playOneShot(int source, const std::string& clip, float volume) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void stop(int source) override;
  bool isPlaying(int source) const override;
  void setVolume(int source, float volume) override;
  // While paused the clock stands still: no one-shot ends.
  void pauseAll(bool paused) override { paused_ = paused; }
  void advance(float seconds);

  std::vector<Started> started;  // in order
  // The clip each source plays now ("" for none); music plays until stopped.
  std::string playing(int source) const;
  float volume(int source) const;
  // The one-shots sounding now, of every source, oldest first.
  std::vector<std::string> oneShotsSounding() const;

 private:
  struct Channel {
    int source;
    std::string clip;
    float volume;
    bool oneShot = false;
    double endsAt = 0;  // one-shots: when the clip is over
  };
  double seconds(const std::string& clip);

  std::string root_;
  std::map<std::string, double> lengths_;  // of the clips read so far, by name
  double now_ = 0;
  bool paused_ = false;
  std::vector<Channel> channels_;
};

class HeadlessHost : public HostOut {
 public:
  void openURL(const std::string& url) override;
  bool online() const override { return isOnline; }
  std::string language() const override { return lang; }
  void log(const std::string& line, bool error) override;
  void leave() override { left = true; }
  bool newVersionReady() const override { return newVersion; }
  void takeNewVersion() override { tookNewVersion = true; }

  bool isOnline = true;
  std::string lang = "ja";
  bool echo = false;  // also print log lines to stderr
  std::vector<std::string> urls;  // opened, in order
  bool left = false;  // the player chose to leave
  bool newVersion = false;
  bool tookNewVersion = false;
  std::vector<std::string> lines;  // "LOG: …" and "ERROR: …"
};

// Keeps the last list drawn, as the screen would show it.
class HeadlessPicture : public PictureOut {
 public:
  bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) override;
  void invalidate() override { whole_ = true; }
  void prefetch(const std::vector<std::string>& names) override;

  std::vector<DrawCmd> shown;
  int draws = 0;  // that changed what is shown
  std::vector<std::string> prefetched;  // every name asked for, in order

 private:
  bool whole_ = true;
};

}  // namespace eng
