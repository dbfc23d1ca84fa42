// The bed of room 6: the pillow, the lid opened with item 14 and the red button under it.
#pragma once

#include "platform/engine.h"

class Item;
class Move;

class Room6_1_bedManager : public eng::Behaviour {
  ENG_COMPONENT(Room6_1_bedManager);

  eng::Obj close_lid;
  eng::Obj open_lid;
  eng::Obj pillow1;
  eng::Obj pillow2;

  void Onclick_pillow1();
  void Onclick_pillow2();
  void Useitem14();
  void Onclick_redbutton();

  void Start() override;

 private:
  void OpenLid();

  Item* item = nullptr;
  Move* move = nullptr;
};
