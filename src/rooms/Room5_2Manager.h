// Room 5, second side: the candle lit with item 10 lights the room; the wall pattern;
// fairy 15.
#pragma once

#include "platform/engine.h"

class Item;

class Room5_2Manager : public eng::Behaviour {
  ENG_COMPONENT(Room5_2Manager);

  eng::Obj up_candle;
  eng::Obj up_pattern;
  eng::Obj room5_2dark;
  eng::Obj candle_dark;
  eng::Obj candlefire;
  eng::Obj fire;
  eng::Obj fairy15;

  void Candlebutton();
  void Close_upcandle();
  void Useitem10();
  void Patternbutton();
  void Close_uppattern();
  void Onclick_fairy15();

  void Start() override;

 private:
  void Light();

  Item* item = nullptr;
};
