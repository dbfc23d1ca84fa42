// Room 2, ground floor: the ladder to the loft, the wall, the lid, the shelf's drawer seen
// from the room and the door to room 6 with its symbol lock.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "rooms/CodeCycle.h"

class Item;
class Move;

class Room2Manager : public eng::Behaviour {
  ENG_COMPONENT(Room2Manager);

  eng::Obj up_ladder;
  eng::Obj stairs;
  eng::Obj close_drawer;
  eng::Obj open_drawer;
  eng::Obj up_wall;
  eng::Obj fairy8;
  eng::Obj closedoor;
  eng::Obj opendoor;
  eng::Obj lid;
  eng::Obj up_door;
  eng::Obj room2_com;
  eng::Obj a_t, a_y, a_k, a_h;
  eng::Obj b_t, b_y, b_k, b_h;
  eng::Obj c_t, c_y, c_k, c_h;
  eng::Obj d_t, d_y, d_k, d_h;
  std::string a_answer, b_answer, c_answer, d_answer;

  void Ladderbutton();
  void Close_upladder();
  void Useitem6();
  void Wallbutton();
  void Close_upwall();
  void Onclick_fairy8();
  void Onclick_closedoor();
  void Close_updoor();
  void Onclick_opendoor();
  void Useitem11();
  void Enterbutton();
  void Onclick_room2com();

  // The symbol lock: position letter, then the symbol the tapped picture shows.
  void Onclick_at() { Tap('a', "t"); }
  void Onclick_ay() { Tap('a', "y"); }
  void Onclick_ak() { Tap('a', "k"); }
  void Onclick_ah() { Tap('a', "h"); }
  void Onclick_bt() { Tap('b', "t"); }
  void Onclick_by() { Tap('b', "y"); }
  void Onclick_bk() { Tap('b', "k"); }
  void Onclick_bh() { Tap('b', "h"); }
  void Onclick_ct() { Tap('c', "t"); }
  void Onclick_cy() { Tap('c', "y"); }
  void Onclick_ck() { Tap('c', "k"); }
  void Onclick_ch() { Tap('c', "h"); }
  void Onclick_dt() { Tap('d', "t"); }
  void Onclick_dy() { Tap('d', "y"); }
  void Onclick_dk() { Tap('d', "k"); }
  void Onclick_dh() { Tap('d', "h"); }

  void Start() override;

 private:
  void Tap(char position, const std::string& shown);
  std::vector<CodeLock::Position> Positions();

  Item* item = nullptr;
  Move* move = nullptr;
};
