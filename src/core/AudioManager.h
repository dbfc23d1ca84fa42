// Sound effects and music, under the two switches of the settings window.
#pragma once

#include <vector>

#include "platform/engine.h"

class AudioManager : public eng::Behaviour {
  ENG_COMPONENT(AudioManager);

  static AudioManager* instance;

  eng::Ref<eng::AudioSource> AudioSource_BGM;
  eng::Ref<eng::AudioSource> AudioSource_SE;
  std::vector<eng::AudioClip> clip;
  std::vector<eng::AudioClip> clip_bgm;
  bool se = true;
  bool bgm = true;

  // PlaySE on the instance, or an error line naming `who` when there is none.
  static void Effect(int soundNumber, const char* who);

  void PlaySE(int soundNumber);
  void StopSE();
  void PlayBGM(int soundNumber);
  void StopBGM();
  void SetVolume(float vol);

  void Awake() override;
  void OnDestroy() override;
};
