/*
 * Plays clips through SDL_mixer on behalf of numbered sources. A looping clip takes the single
 * music stream, recorded in musicSource_, while other sounds take a free mixer channel, recorded
 * in channels_, so that later calls can find them by source. resolve() turns a clip name into a
 * file path, and chunk() and music() load it once and keep the result until the destructor. Two
 * flags steer the rest: up_ for the sound system and open_ for the device.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/log.h"
#include "platform/resources.h"

namespace eng::sdl {

namespace {

constexpr int kChannels = 16;

// Adding 0.5 makes the cast round to nearest: 0.7 of 128 is 89.6, which gives 90, not 89.
int mixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

SdlAudio::SdlAudio(std::string assetRoot) : root_(std::move(assetRoot)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logLine(eng::Channel::Audio, std::string("no audio device, running silent: ") + SDL_GetError(), false);
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  // Set before the device is opened, so that releaseIfSilent() still has something to shut down
  // when the opening fails.
  up_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    logLine(eng::Channel::Audio, std::string("no audio device, running silent: ") + Mix_GetError(), false);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  // The dummy driver opens like a device: open_ stays true and playback is tracked as usual.
  if (driver && std::string(driver) == "dummy")
    logLine(eng::Channel::Audio, "audio driver \"dummy\": running silent", false);
}

void SdlAudio::releaseIfSilent() {
  // Does nothing with an open device, nor on a second call.
  if (open_ || !up_) return;
  up_ = false;
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::~SdlAudio() {
  releaseIfSilent();
  if (!open_) return;
  // Playback stops first and the clips are freed before the mixer closes, as SDL_mixer needs.
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  for (auto& [name, m] : musics_)
    if (m) Mix_FreeMusic(m);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playOneShot(int source, const std::string& clip, float volume) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  const int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0) return;  // every channel busy: this one is not heard
  Mix_Volume(ch, mixVolume(volume));
  // Replaces what an earlier, finished sound left here; entries are not removed when a sound ends
  // by itself.
  channels_[ch] = {source, true};
}

void SdlAudio::play(int source, const std::string& clip, bool loop, float volume) {
  // A source holds one played sound at a time, so a restart cuts off the old one and its
  // one-shots.
  stop(source);
  if (loop) {
    // Checked without a device too, so a missing file is reported and never reads as playing.
    if (resolve(clip).empty()) return;
    if (open_) {
      Mix_Music* m = music(clip);
      if (!m) return;
      Mix_VolumeMusic(mixVolume(volume));
      if (Mix_PlayMusic(m, -1) != 0) {
        reportOnce(clip, "cannot play music \"" + clip + "\": " + Mix_GetError());
        return;
      }
    }
    musicSource_ = source;
    return;
  }
  Mix_Chunk* c = chunk(clip);
  if (!c) return;
  const int ch = Mix_PlayChannel(-1, c, 0);
  if (ch < 0) return;
  Mix_Volume(ch, mixVolume(volume));
  channels_[ch] = {source, false};
}

void SdlAudio::stop(int source) {
  if (musicSource_ == source) {
    if (open_) Mix_HaltMusic();
    musicSource_ = -1;
  }
  // One-shots too: a stopped source falls silent, an effect started on it included.
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->second.source != source) {
      ++it;
      continue;
    }
    if (open_) Mix_HaltChannel(it->first);
    it = channels_.erase(it);
  }
}

bool SdlAudio::isPlaying(int source) const {
  if (musicSource_ == source) return !open_ || Mix_PlayingMusic();
  if (!open_) return false;
  return std::any_of(channels_.begin(), channels_.end(), [source](const auto& e) {
    // An entry may outlive its sound, so the mixer is asked as well; one-shots never count as
    // playing.
    return e.second.source == source && !e.second.oneShot && Mix_Playing(e.first);
  });
}

void SdlAudio::setVolume(int source, float volume) {
  if (!open_) return;
  if (musicSource_ == source) Mix_VolumeMusic(mixVolume(volume));
  // A one-shot keeps the volume it started with.
  for (const auto& [ch, c] : channels_)
    if (c.source == source && !c.oneShot) Mix_Volume(ch, mixVolume(volume));
}

void SdlAudio::pauseAll(bool paused) {
  if (!open_) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

std::string SdlAudio::resolve(const std::string& clip) {
  if (!validResourceName(clip)) {
    reportOnce(clip, "sound name refused: \"" + clip + "\"");
    return "";
  }
  // When both files exist, the .wav wins.
  for (const char* ext : {".wav", ".ogg"}) {
    const std::string path = root_ + "/" + clip + ext;
    if (std::filesystem::is_regular_file(path)) return path;
  }
  reportOnce(clip, "no sound file for \"" + clip + "\" in " + root_);
  return "";
}

Mix_Chunk* SdlAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  const std::string path = resolve(clip);
  Mix_Chunk* c = nullptr;
  if (!path.empty() && open_) {
    c = Mix_LoadWAV(path.c_str());
    if (!c) reportOnce(clip, "cannot load sound " + path + ": " + Mix_GetError());
  }
  // A null is kept too, so a clip that failed is not looked up again.
  chunks_[clip] = c;
  return c;
}

Mix_Music* SdlAudio::music(const std::string& clip) {
  auto it = musics_.find(clip);
  if (it != musics_.end()) return it->second;
  const std::string path = resolve(clip);
  Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
  if (!path.empty() && !m) reportOnce(clip, "cannot load music " + path + ": " + Mix_GetError());
  musics_[clip] = m;
  return m;
}

void SdlAudio::reportOnce(const std::string& clip, const std::string& line) {
  // Keyed by clip alone: a second, different problem with the same clip stays unlogged.
  if (reported_.insert(clip).second) logLine(eng::Channel::Audio, line);
}

}  // namespace eng::sdl
