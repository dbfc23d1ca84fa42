// The green shelf of room 2: the lever lock of its drawer, the drawer and item 7 in it.
#pragma once

#include <vector>

#include "platform/engine.h"

class Item;

class Room2_shelfManager : public eng::Behaviour {
  ENG_COMPONENT(Room2_shelfManager);

  std::vector<eng::Ref<eng::Text>> drawer_text;
  eng::Obj closedrawer;
  eng::Obj opendrawer;
  eng::Obj input_num;
  eng::Obj Item7;

  void Onclick_closedrawer();
  void Close_inputnum();
  void onLever_inputBtn(int i);
  void onLever_enter();
  void Onclick_opendrawer();
  void OnGetItem7();

  void Awake() override;
  void Start() override;

 private:
  void ShowDrawer(bool open);

  Item* item = nullptr;
};
