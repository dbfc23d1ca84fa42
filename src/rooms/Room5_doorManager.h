// The door of room 5: its panel opens with item 8; the buttons "y" and "p" pressed in the
// right order open the door.
#pragma once

#include <string>

#include "platform/engine.h"

class Item;
class Move;

class Room5_doorManager : public eng::Behaviour {
  ENG_COMPONENT(Room5_doorManager);

  eng::Obj door;
  eng::Obj close_lid;
  eng::Obj open_lid;
  eng::Obj up_door;
  eng::Obj up_closelid;
  eng::Obj up_openlid;
  std::string door_answer;

  void Onclick_lid();
  void Close_updoor();
  void Useitem8();
  void Onclick_y();
  void Onclick_p();

  void Start() override;

 private:
  void ShowPanel(bool open);

  Item* item = nullptr;
  Move* move = nullptr;
};
