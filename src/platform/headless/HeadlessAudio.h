// The headless back end's sound: nothing is heard, what plays is recorded
// (headless/HeadlessApp.h lists what the headless back end implements and lacks).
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

}  // namespace eng
