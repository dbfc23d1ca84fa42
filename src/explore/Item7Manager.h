// Item 7's detail view: two faces to turn between, and fairy 16 hidden on it.
#pragma once

#include "platform/engine.h"

class Item;

class Item7Manager : public eng::Behaviour {
  ENG_COMPONENT(Item7Manager);

  eng::Obj img1;
  eng::Obj img2;
  eng::Obj fairy16;

  void Onclick_img1();
  void Onclick_img2();
  void Onclick_fairy16();

  void Start() override;

 private:
  Item* item = nullptr;
};
