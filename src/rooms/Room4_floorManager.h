// The floor lid of room 4: opened with item 0, item 3 exchanged for item 4, fairy 4.
#pragma once

#include "platform/engine.h"

class Item;

class Room4_floorManager : public eng::Behaviour {
  ENG_COMPONENT(Room4_floorManager);

  eng::Obj close_lid;
  eng::Obj open_lid;
  eng::Obj fairy4;
  eng::Obj room4_com;

  void Onclick_closelid();
  void Onclick_room4com();
  void Useitem3();
  void Onclick_fairy4();

  void Start() override;

 private:
  void OpenLid();

  Item* item = nullptr;
};
