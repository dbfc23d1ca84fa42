// The table of room 3: item 9.
#pragma once

#include "platform/engine.h"

class Item;

class Room3_tableManager : public eng::Behaviour {
  ENG_COMPONENT(Room3_tableManager);

  eng::Obj Item9;

  void OngetItem9();

  void Start() override;

 private:
  Item* item = nullptr;
};
