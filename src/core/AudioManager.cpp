/*
 * Plays sound effects and music through two audio sources, from clip lists filled in by the scene
 * files. One instance survives scene loads and is shared through a static pointer; code elsewhere
 * reaches it through the static helpers, which log the caller's name and do nothing when there is
 * none.
 */
#include "core/AudioManager.h"

AudioManager* AudioManager::instance = nullptr;

void AudioManager::Register(eng::ClassBuilder<AudioManager>& b) {
  b.field("AudioSource_BGM", &AudioManager::AudioSource_BGM)
      .field("AudioSource_SE", &AudioManager::AudioSource_SE)
      .field("clip", &AudioManager::clip)
      .field("clip_bgm", &AudioManager::clip_bgm)
      .state("se", &AudioManager::se)
      .state("bgm", &AudioManager::bgm);
  // Bindings in scene files refer to these strings, so renaming one breaks the files that use it.
  b.handler("PlaySE", &AudioManager::PlaySE)
      .handler("StopSE", &AudioManager::StopSE)
      .handler("PlayBGM", &AudioManager::PlayBGM)
      .handler("StopBGM", &AudioManager::StopBGM)
      .handler("SetVolume", &AudioManager::SetVolume);
}

void AudioManager::Awake() {
  if (!instance) {
    instance = this;
    eng::DontDestroyOnLoad(gameObject());
  } else {
    // A later scene may bring its own copy; the first one stays and the newcomer removes itself.
    eng::Destroy(gameObject());
  }
  // Only a stored 0 switches off: an absent key keeps the default "on".
  if (eng::PlayerPrefs::GetInt("se", -1) == 0) se = false;
  if (eng::PlayerPrefs::GetInt("bgm", -1) == 0) bgm = false;
}

void AudioManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving instance.
  if (instance == this) instance = nullptr;
}

void AudioManager::PlaySE(int soundNumber) {
  if (!se) return;
  if (soundNumber < 0 || soundNumber >= static_cast<int>(clip.size()) || !AudioSource_SE) {
    eng::Debug::LogError("AudioManager.PlaySE: no effect " + std::to_string(soundNumber));
    return;
  }
  AudioSource_SE->PlayOneShot(clip[soundNumber]);
}

void AudioManager::StopSE() {
  if (se) AudioSource_SE->Stop();
}

void AudioManager::PlayBGM(int soundNumber) {
  // Music already playing goes on, whatever number is asked for; to change the track, call StopBGM
  // first.
  if (!bgm || !AudioSource_BGM || AudioSource_BGM->isPlaying()) return;
  if (soundNumber < 0 || soundNumber >= static_cast<int>(clip_bgm.size())) {
    eng::Debug::LogError("AudioManager.PlayBGM: no music " + std::to_string(soundNumber));
    return;
  }
  AudioSource_BGM->clip = clip_bgm[soundNumber];
  AudioSource_BGM->Play();
}

void AudioManager::StopBGM() { AudioSource_BGM->Stop(); }

void AudioManager::SetVolume(float vol) { AudioSource_BGM->volume = vol; }

ENG_REGISTER(AudioManager);

AudioManager* AudioManager::Of(const char* who) {
  if (!instance) eng::Debug::LogError(std::string(who) + ": no AudioManager");
  return instance;
}

void AudioManager::Effect(int soundNumber, const char* who) {
  if (AudioManager* audio = Of(who)) audio->PlaySE(soundNumber);
}

void AudioManager::Music(int musicNumber, const char* who) {
  if (AudioManager* audio = Of(who)) audio->PlayBGM(musicNumber);
}
