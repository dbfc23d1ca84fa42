// Room 1: fireplace, picture, book, the colour lock and the drawer it opens.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "rooms/CodeCycle.h"

class Item;

// The objects are shown, hidden or destroyed by the handlers, while progress that must outlast the
// view sits in Global. Here only the lock's current codes and the inventory pointer are kept.
class Room1Manager : public eng::Behaviour {
  ENG_COMPONENT(Room1Manager);

  eng::Obj fireplace;
  eng::Obj up_picture;
  eng::Obj up_button;
  eng::Obj Item1;
  // Active once the lock is solved, and destroyed together with up_drawer when both things inside
  // are taken.
  eng::Obj drawer;
  eng::Obj up_drawer;
  eng::Obj Item8;
  eng::Obj book1;
  eng::Obj book2;
  eng::Obj fairy7;
  eng::Obj room1_com;
  eng::Obj buttonpanel_open;  // the room's button panel, lit once the colour lock is solved
  // In these names the first letter is the lock position and the second the colour code: b_g is
  // the picture of "g" at position b. One picture per position is active at a time.
  eng::Obj a_a, a_g, a_p, a_r, a_w;
  eng::Obj b_a, b_g, b_p, b_r, b_w;
  eng::Obj c_a, c_g, c_p, c_r, c_w;
  eng::Obj d_a, d_g, d_p, d_r, d_w;
  // The code each position shows now, not the solution, which is kept in the lock itself.
  std::string a_answer, b_answer, c_answer, d_answer;

  void Fireplacebutton();
  void Close_fireplace();
  void Picturebutton();
  void Close_uppicture();
  void Upbutton();
  void Close_upbutton();
  void Enterbutton();
  void Onclick_drawer();
  void Close_updrawer();
  void OnGetItem1();
  void OnGetItem8();
  void OnGetItem10();
  void Onclick_book1();
  void Onclick_book2();
  void Onclick_fairy7();
  void Onclick_room1com();

  // The colour lock: position letter, then the colour the tapped picture shows.
  void Onclick_a_a() { Tap('a', "a"); }
  void Onclick_a_g() { Tap('a', "g"); }
  void Onclick_a_p() { Tap('a', "p"); }
  void Onclick_a_r() { Tap('a', "r"); }
  void Onclick_a_w() { Tap('a', "w"); }
  void Onclick_b_a() { Tap('b', "a"); }
  void Onclick_b_g() { Tap('b', "g"); }
  void Onclick_b_p() { Tap('b', "p"); }
  void Onclick_b_r() { Tap('b', "r"); }
  void Onclick_b_w() { Tap('b', "w"); }
  void Onclick_c_a() { Tap('c', "a"); }
  void Onclick_c_g() { Tap('c', "g"); }
  void Onclick_c_p() { Tap('c', "p"); }
  void Onclick_c_r() { Tap('c', "r"); }
  void Onclick_c_w() { Tap('c', "w"); }
  void Onclick_d_a() { Tap('d', "a"); }
  void Onclick_d_g() { Tap('d', "g"); }
  void Onclick_d_p() { Tap('d', "p"); }
  void Onclick_d_r() { Tap('d', "r"); }
  void Onclick_d_w() { Tap('d', "w"); }

  void Start() override;
  void Update() override;

 private:
  // Steps one position, or shows room1_com instead while the first colour is still gated.
  void Tap(char position, const std::string& shown);
  std::vector<CodeLock::Position> Positions();

  // Looked up at the end of Start; null until then.
  Item* item = nullptr;
};
