// The settings window: language, effect and music switches, music volume, privacy policy.
#pragma once

#include <optional>

#include "platform/engine.h"

class SystemWindow : public eng::Behaviour {
  ENG_COMPONENT(SystemWindow);

  eng::Obj system;
  eng::Ref<eng::Image> se_bg;
  eng::Sprite se_on;
  eng::Sprite se_off;
  eng::Ref<eng::Image> bgm_bg;
  eng::Sprite bgm_on;
  eng::Sprite bgm_off;
  eng::Ref<eng::Slider> slider;
  eng::Obj wt_btn;
  eng::Obj jpn;
  eng::Obj eng;
  eng::Obj privacypolicy;

  void OnOpen();
  void OnClose();
  void click_Language();
  void OnSE();
  void OnBGM();
  void OnVolumeBGM();
  void PrivacypolicyButton();
  void Closebutton();

  void Start() override;
  void Update() override;

 private:
  // The language the two choices show; written again only when it changes, so that a
  // still frame touches no picture.
  std::optional<bool> shownJapanese_;
};
