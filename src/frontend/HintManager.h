// The hint screen: offers the hints that fit the game state and shows the one tapped.
#pragma once

#include "platform/engine.h"

class HintManager : public eng::Behaviour {
  ENG_COMPONENT(HintManager);

  eng::Ref<eng::Text> text0;
  eng::Obj obj0;
  eng::Ref<eng::Text> text1;
  eng::Obj obj1;
  eng::Obj hint1button, hint2button, hint3button, hint4button, hint5button, hint6button, hint7button,
      hint8button, hint9button, hint10button, hint11button;

  void Hint1button();
  void Hin2button();
  void Hint3button();
  void Hint4button();
  void Hint5button();
  void Hint6button();
  void Hint7button();
  void Hint8button();
  void Hint9button();
  void Hint10button();
  void Hint11button();
  void Closebutton();

  void Awake() override;
  void Start() override;

 private:
  void ShowHint(int number);
};
