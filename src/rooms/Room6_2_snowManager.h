// The snow close-up of room 6: a keypad opens a lid over item 16 and fairy 17; the
// snowman (item 18) is placed there; fairy 1.
#pragma once

#include <string>

#include "platform/engine.h"

class Item;

class Room6_2_snowManager : public eng::Behaviour {
  ENG_COMPONENT(Room6_2_snowManager);

  eng::Ref<eng::Text> numText;
  std::string answer;
  int num_counter = 0;
  std::string default_string;
  eng::Obj up_num;
  eng::Obj up_snow1;
  eng::Obj up_snow2;
  eng::Obj up_snow3;
  eng::Obj fairy17;
  eng::Obj Item16;
  eng::Obj use18button;
  eng::Obj fairy1;
  eng::Obj snowbaby;

  void Upnum_button();
  void Close_upnum();
  void numBtn(std::string num);
  void btnC();
  void btnE();
  void Onclick_upsnow1();
  void Onclick_upsnow2();
  void Useitem18();
  void OnGetItem16();
  void Onclick_fairy17();
  void Onclick_fairy1();

  void Awake() override;
  void Start() override;

 private:
  Item* item = nullptr;
};
