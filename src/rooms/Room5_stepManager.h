// The steps of room 5: a lid opened with item 12 over item 11 and fairy 14; the way on to
// room 2 while the lid is closed.
#pragma once

#include <string>

#include "platform/engine.h"

class Item;
class Move;

class Room5_stepManager : public eng::Behaviour {
  ENG_COMPONENT(Room5_stepManager);

  eng::Obj lid1;
  eng::Obj lid2;
  eng::Obj Item11;
  eng::Obj fairy14;
  std::string lid_status;

  void Useitem12();
  void Gotoroom2();
  void OnGetItem11();
  void Onclick_fairy14();

  void Start() override;
  void Update() override;

 private:
  void CloseForGood();

  Item* item = nullptr;
  Move* move = nullptr;
};
