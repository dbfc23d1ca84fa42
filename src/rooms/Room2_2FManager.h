// The loft of room 2: the table with the hat, the view down into the room.
#pragma once

#include "platform/engine.h"

class Room2_2FManager : public eng::Behaviour {
  ENG_COMPONENT(Room2_2FManager);

  eng::Obj up_table;
  eng::Obj under;
  eng::Obj hat1;
  eng::Obj hat2;
  eng::Obj fairy6;
  eng::Obj fairy9;
  eng::Obj opendrawer;

  void Tablebutton();
  void Close_uptable();
  void Onclick_hat1();
  void Onclick_fairy6();
  void Underbutton();
  void Close_under();
  void Onclick_fairy9();

  void Start() override;
};
