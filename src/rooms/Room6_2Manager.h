// Room 6, chest side: the drawer order lock (drawer C holds items 13 and 14) and the snow
// scene before and after the snowman.
#pragma once

#include <string>

#include "platform/engine.h"

class Item;

class Room6_2Manager : public eng::Behaviour {
  ENG_COMPONENT(Room6_2Manager);

  eng::Obj up_drawer;
  eng::Obj c_close;
  eng::Obj open_c;
  eng::Obj Item13;
  eng::Obj Item14;
  eng::Obj snow1;
  eng::Obj snow2;
  std::string room6_draweranswer;

  void Drawer_button();
  void Close_updrawer();
  void A_close();
  void B_close();
  void C_close();
  void D_close();
  void Onclick_openc();
  void OnGetItem13();
  void OnGetItem14();

  void Start() override;

 private:
  void TapDrawer(const char* letter);
  void ShowDrawerC(bool open);

  Item* item = nullptr;
};
