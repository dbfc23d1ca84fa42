// Sound output through WebAudio (web/glue.js): one-shots overlap, a looping source
// repeats its clip. The browser allows sound only after the first tap; until then, and
// where there is no WebAudio at all, the game plays silently.
#pragma once

#include <set>
#include <string>

#include "platform/backend.h"

namespace eng::web {

class WebAudio : public AudioOut {
 public:
  void playOneShot(int source, const std::string& clip, float volume) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void stop(int source) override;
  bool isPlaying(int source) const override;
  void setVolume(int source, float volume) override;
  void pauseAll(bool paused) override;

 private:
  bool valid(const std::string& clip);

  std::set<int> looping_;  // a loop reads as playing until stopped, heard or not
  std::set<std::string> reported_;
};

}  // namespace eng::web
