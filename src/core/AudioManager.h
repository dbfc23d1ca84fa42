// Sound effects and music, under the two switches of the settings window.
#pragma once

#include <vector>

#include "platform/engine.h"

// Sound effect numbers (entries of `clip`) and music numbers (entries of `clip_bgm`).
constexpr int kSoundSuccess = 0;  // an item or fairy found, a lock solved, an item used
constexpr int kSoundTap = 1;      // lock steps, doors, lids, toggles
constexpr int kMusicGame = 0;
constexpr int kMusicEnding = 1;

class AudioManager : public eng::Behaviour {
  ENG_COMPONENT(AudioManager);

  static AudioManager* instance;

  eng::Ref<eng::AudioSource> AudioSource_BGM;
  eng::Ref<eng::AudioSource> AudioSource_SE;
  std::vector<eng::AudioClip> clip;
  std::vector<eng::AudioClip> clip_bgm;
  bool se = true;
  bool bgm = true;

  // The instance, or null with an error line naming `who` when there is none: the one
  // way the game reaches the audio service.
  static AudioManager* Of(const char* who);
  // PlaySE / PlayBGM on the instance, through Of.
  static void Effect(int soundNumber, const char* who);
  static void Music(int musicNumber, const char* who);

  void PlaySE(int soundNumber);
  void StopSE();
  void PlayBGM(int soundNumber);
  void StopBGM();
  void SetVolume(float vol);

  void Awake() override;
  void OnDestroy() override;
};
