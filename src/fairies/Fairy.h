// The fairy counter of the game scene.
#pragma once

#include "platform/engine.h"

// Holds the running count and the panel objects; pick-up code reaches the live counter through the
// static instance, which is null outside its lifetime.
class Fairy : public eng::Behaviour {
  ENG_COMPONENT(Fairy);

  static Fairy* instance;

  eng::Ref<eng::Text> countText;
  eng::Obj fairy_icon;
  eng::Obj about_fairy;
  eng::Obj EndButton;

  void FairyGet();
  void FairyCountLoad();
  void Onclick_fairyicon();
  void Close_aboutfairy();
  void Onclick_EndButton();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int count = 0;
  int fairyAll = 19;
  // The fairy_ok value last applied to the icon.
  bool before_fairyok = false;
};
