// Item 1's detail view: the red box that opens after the right left/right presses.
#pragma once

#include <string>

#include "platform/engine.h"

class Item1Manager : public eng::Behaviour {
  ENG_COMPONENT(Item1Manager);

  eng::Obj Item1_1;
  eng::Obj Item1_2;
  std::string redbox_answer;

  void Onclick_rbutton();
  void Onclick_lbutton();

  void Start() override;
};
