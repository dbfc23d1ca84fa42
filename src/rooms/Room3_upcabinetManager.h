// The upper cabinet of room 3: item 12 and fairy 3.
#pragma once

#include "platform/engine.h"

class Item;

class Room3_upcabinetManager : public eng::Behaviour {
  ENG_COMPONENT(Room3_upcabinetManager);

  eng::Obj fairy3;
  eng::Obj Item12;

  void Onclick_fairy3();
  void OnGetItem12();

  void Start() override;

 private:
  Item* item = nullptr;
};
