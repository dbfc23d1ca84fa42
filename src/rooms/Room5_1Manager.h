// Room 5, first side: dark until the candle is lit; the tree close-up, the turning picture,
// fairies 11 and 12.
#pragma once

#include "platform/engine.h"

class Room5_1Manager : public eng::Behaviour {
  ENG_COMPONENT(Room5_1Manager);

  eng::Obj room5_1dark;
  eng::Obj up_tree;
  eng::Obj picture1;
  eng::Obj picture2;
  eng::Obj fairy11;
  eng::Obj fairy12;

  void Treebutton();
  void Close_uptree();
  void Onclick_picture1();
  void Onclick_picture2();
  void Onclick_fairy11();
  void Onclick_fairy12();

  void Start() override;
};
