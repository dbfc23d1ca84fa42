// The colour lock of the front door: three positions stepping through four colours.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "rooms/CodeCycle.h"

class Move;

class Room4_keyManager : public eng::Behaviour {
  ENG_COMPONENT(Room4_keyManager);

  std::string a_answer, b_answer, c_answer;
  eng::Obj a_w, a_b, a_g, a_p;
  eng::Obj b_w, b_b, b_g, b_p;
  eng::Obj c_w, c_b, c_g, c_p;

  // Position letter, then the colour the tapped picture shows.
  void Onclick_aw() { Tap('a', "w"); }
  void Onclick_ab() { Tap('a', "b"); }
  void Onclick_ag() { Tap('a', "g"); }
  void Onclick_ap() { Tap('a', "p"); }
  void Onclick_bw() { Tap('b', "w"); }
  void Onclick_bb() { Tap('b', "b"); }
  void Onclick_bg() { Tap('b', "g"); }
  void Onclick_bp() { Tap('b', "p"); }
  void Onclick_cw() { Tap('c', "w"); }
  void Onclick_cb() { Tap('c', "b"); }
  void Onclick_cg() { Tap('c', "g"); }
  void Onclick_cp() { Tap('c', "p"); }
  void Okbutton();

  void Start() override;

 private:
  void Tap(char position, const std::string& shown);
  std::vector<CodeLock::Position> Positions();

  Move* move = nullptr;
};
