// The first fairy's speech; leaving it starts the fairy hunt.
#pragma once

#include "platform/engine.h"

class Move;

class Outside_fairyManager : public eng::Behaviour {
  ENG_COMPONENT(Outside_fairyManager);

  eng::Ref<eng::Text> fairy_text;
  eng::Obj com_fairy;

  void Backbutton();

  void Awake() override;
  void Start() override;

 private:
  Move* move = nullptr;
};
