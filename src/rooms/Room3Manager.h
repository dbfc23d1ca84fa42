// Room 3: the tapestry close-up and items 3 and 15.
#pragma once

#include "platform/engine.h"

class Item;

class Room3Manager : public eng::Behaviour {
  ENG_COMPONENT(Room3Manager);

  eng::Obj tapestry;
  eng::Obj Item3;
  eng::Obj Item15;

  void Tapestrybutton();
  void Close_tapestry();
  void OnGetItem3();
  void OnGetItem15();

  void Start() override;

 private:
  // Null until Start looks up the inventory; both pickup handlers pass it on.
  Item* item = nullptr;
};
