// Sound output through SDL_mixer: one-shots overlap on free channels, a looping source
// plays on the music stream. Without an audio device everything runs silent.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng::sdl {

class SdlAudio : public AudioOut {
 public:
  // Clip "audio/se0" is ASSET_ROOT/audio/se0.wav (or .ogg). What goes wrong goes to the
  // audio log channel.
  explicit SdlAudio(std::string assetRoot);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void playOneShot(int source, const std::string& clip, float volume) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void stop(int source) override;
  bool isPlaying(int source) const override;
  void setVolume(int source, float volume) override;

  // No device: nothing is heard, but the music source still reads as playing until stopped.
  bool silent() const { return !open_; }
  void pauseAll(bool paused) override;
  // With no device, shuts the sound system down for good: it keeps a thread that looks
  // for devices ten times a second, and shutting it down waits for that thread (up to
  // 0.1 s), so the loop calls this once the game first stands still, not before the
  // first frame.
  void releaseIfSilent();

 private:
  struct Channel {
    int source;
    bool oneShot;
  };
  std::string resolve(const std::string& clip);
  Mix_Chunk* chunk(const std::string& clip);
  Mix_Music* music(const std::string& clip);
  void reportOnce(const std::string& clip, const std::string& line);

  std::string root_;
  bool open_ = false;
  bool up_ = false;  // the sound system is running (with or without a device)
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> musics_;
  std::set<std::string> reported_;
  std::map<int, Channel> channels_;  // mixer channel → the source that started it
  int musicSource_ = -1;             // the source on the music stream
};

}  // namespace eng::sdl
