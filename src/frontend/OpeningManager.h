// The opening screen: the story's premise, then into the game.
#pragma once

#include "platform/engine.h"

class OpeningManager : public eng::Behaviour {
  ENG_COMPONENT(OpeningManager);

  eng::Ref<eng::Text> comment;
  eng::Obj obj;

  void Startbutton();

  void Awake() override;
  void Start() override;
};
