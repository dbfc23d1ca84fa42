// The title screen: a new game, or continuing the saved one.
#pragma once

#include "platform/engine.h"

class TitleManager : public eng::Behaviour {
  ENG_COMPONENT(TitleManager);

  eng::Obj ContinueBtn;

  void PushStartButton();
  void OnLoadBtn();

  void Awake() override;
};
