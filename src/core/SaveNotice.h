// Tells the player, for a few seconds at the top of every screen, that progress cannot be
// saved, and once a later save gets through, that it can be again. Lives on the game
// state's object, so it survives every scene load.
#pragma once

#include "platform/engine.h"

class SaveNotice : public eng::Behaviour {
  ENG_COMPONENT(SaveNotice);

  eng::Obj notice;              // the strip, inactive until shown; takes no taps
  eng::Ref<eng::Text> message;  // its text
  float seconds = 6;            // how long it stays

  void Update() override;
  bool Ticking() const override { return notice.activeSelf(); }  // its time on screen

 private:
  float shownFor_ = 0;
  bool told_ = false;
};
