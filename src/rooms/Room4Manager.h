// Room 4, the entrance hall: the front door, closed until its colour lock is solved.
#pragma once

#include "platform/engine.h"

class Room4Manager : public eng::Behaviour {
  ENG_COMPONENT(Room4Manager);

  eng::Obj closedoor;
  eng::Obj opendoor;

  void Start() override;
};
