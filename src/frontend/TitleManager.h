// The title screen: a new game, or continuing the saved one.
#pragma once

#include "platform/engine.h"

class TitleManager : public eng::Behaviour {
  ENG_COMPONENT(TitleManager);

  eng::Obj ContinueBtn;
  eng::Obj confirm;                // asks before a new game erases a saved one
  eng::Ref<eng::Text> confirmText;
  eng::Ref<eng::Text> yesText;
  eng::Ref<eng::Text> noText;

  void PushStartButton();
  void OnLoadBtn();
  // The start control: asks first when a game is saved, otherwise starts at once.
  void OnNewGame();
  void OnNewGameCancel();

  void Awake() override;
};
