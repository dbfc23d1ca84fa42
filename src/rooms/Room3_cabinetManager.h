// The lower cabinet of room 3: two doors that the key unlocks, item 6 and fairy 5 behind
// them, fairy 19 in the space below.
#pragma once

#include "platform/engine.h"

class Item;

class Room3_cabinetManager : public eng::Behaviour {
  ENG_COMPONENT(Room3_cabinetManager);

  eng::Obj r_close, r_open;
  eng::Obj l_close, l_open;
  eng::Obj under_cabnet;
  eng::Obj Item6;
  eng::Obj fairy5;
  eng::Obj fairy19;

  void Onlick_r_close();
  void Onclick_r_open();
  void Onlick_l_close();
  void Onclick_l_open();
  void OnGetItem6();
  void Onclick_fairy5();
  void Underbutton();
  void Close_undercabinet();
  void Onclick_fairy19();

  void Start() override;

 private:
  void ShowRight(bool open);
  void ShowLeft(bool open);

  Item* item = nullptr;
};
