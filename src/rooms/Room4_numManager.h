// The black keypad box by the entrance: the right number opens a drawer with item 18 and
// fairy 18, and uses up item 17.
#pragma once

#include <string>

#include "platform/engine.h"

class Item;

class Room4_numManager : public eng::Behaviour {
  ENG_COMPONENT(Room4_numManager);

  eng::Ref<eng::Text> numText;
  std::string answer;
  int num_counter = 0;
  std::string default_string;
  eng::Obj num_drawer;
  eng::Obj Item18;
  eng::Obj fairy18;

  void numBtn(std::string num);
  void btnC();
  void btnE();
  void OnGetItem18();
  void Onclick_fairy18();

  void Awake() override;
  void Start() override;

 private:
  Item* item = nullptr;
};
