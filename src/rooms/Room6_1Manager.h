// Room 6, window side: the tree with the red fruits, the window before and after its
// cut-scene.
#pragma once

#include "platform/engine.h"

class Room6_1Manager : public eng::Behaviour {
  ENG_COMPONENT(Room6_1Manager);

  eng::Obj up_tree;
  eng::Obj image1;
  eng::Obj image2;

  void Treebutton();
  void Close_uptree();

  void Start() override;
};
