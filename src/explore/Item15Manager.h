// Item 15's detail view: item 16 put on it makes item 17.
#pragma once

#include "platform/engine.h"

class Item;

class Item15Manager : public eng::Behaviour {
  ENG_COMPONENT(Item15Manager);

  void Useitem16();

  void Start() override;

 private:
  Item* item = nullptr;
};
