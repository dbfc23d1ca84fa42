// The sink of room 3: the celery, item 2, the water poured with item 4, fairy 10.
#pragma once

#include "platform/engine.h"

class Item;
class Move;

class Room3_sinkManager : public eng::Behaviour {
  ENG_COMPONENT(Room3_sinkManager);

  eng::Obj celery1;
  eng::Obj celery2;
  eng::Obj kira;
  eng::Obj wire;
  eng::Obj Item2;
  eng::Obj fairy10;

  void Onclick_celery1();
  void OnGetItem2();
  void Useitem4();
  void Onclick_fairy10();

  void Start() override;

 private:
  Item* item = nullptr;
  Move* move = nullptr;
};
