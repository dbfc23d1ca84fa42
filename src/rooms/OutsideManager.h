// In front of the fir tree: the boy's monologue, the way into the fairy cut-scene, and
// once the hunt has begun fairy 2 and item 0.
#pragma once

#include "platform/engine.h"

class Item;
class Move;

class OutsideManager : public eng::Behaviour {
  ENG_COMPONENT(OutsideManager);

  eng::Ref<eng::Text> comtext;
  eng::Obj outside_com;
  eng::Obj Item0;
  eng::Obj fairy2;
  eng::Obj backbutton;

  void Nextbutton();
  void OnGetItem0();
  void Onclick_fairy2();

  void Awake() override;
  void Start() override;

 private:
  Item* item = nullptr;
  Move* move = nullptr;
};
