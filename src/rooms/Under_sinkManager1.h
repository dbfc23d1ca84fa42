// The space under the sink: the wire, the drain lid and the key (item 5).
#pragma once

#include "platform/engine.h"

class Item;

class Under_sinkManager1 : public eng::Behaviour {
  ENG_COMPONENT(Under_sinkManager1);

  eng::Obj lid1;
  eng::Obj lid2;
  eng::Obj wire;
  eng::Obj drain;
  eng::Obj Item5;
  eng::Obj key_com;

  void Useitem2();
  void Onclick_lid1();
  void Onclick_lid2();
  void Close_drain();
  void OnGetItem5();
  void Onclick_keycom();

  void Start() override;

 private:
  Item* item = nullptr;
};
