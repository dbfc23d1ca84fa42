// The navigator: shows one room view at a time under "stage".
#pragma once

#include <string>

#include "platform/engine.h"

class Move : public eng::Behaviour {
  ENG_COMPONENT(Move);

  void OnMove(std::string sceneName);

  void Awake() override;

 private:
  eng::Obj now;
  eng::Obj stage;
};
