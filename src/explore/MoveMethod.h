// The navigation controls: one handler per target view, some refused while a
// condition of the game state holds.
#pragma once

#include "platform/engine.h"

class Move;
class Global;

class MoveMethod : public eng::Behaviour {
  ENG_COMPONENT(MoveMethod);

  void Gotoroom1();
  void Gotoroom2();
  void Gotoroom2_shelf();
  void Gotoroom3();
  void Gotoroom3_cabinet();
  void Gotoroom3_upcabinet();
  void Gotoroom3_sink();
  void Gotoroom3_table();
  void Gotounder_sink();
  void Gotoroom4();
  void Gotoroom4_key();
  void Gotoroom4_floor();
  void Gotoroom4_num();
  void Gotooutside();
  void Gotoroom5_door();
  void Gotoroom5_1();
  void Gotoroom5_1_desk();
  void Gotoroom5_2();
  void Gotoroom5_step();
  void Gotoroom6_1();
  void Gotoroom6_1_bed();
  void Gotoroom6_2();
  void Gotoroom6_2_snow();

  void Start() override;

 private:
  // Moves to `view` when `allowed` holds; a refusal is silent.
  void Go(const char* view, bool allowed = true);
  // The game state, or null after a log line.
  static Global* state();
  Move* move = nullptr;
};
