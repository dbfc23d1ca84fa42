/*
 * Turns taps into view changes: each Goto handler passes a fixed view name to Go, which hands it
 * to Move::OnMove to be loaded from "gameScenes/". Handlers with a condition first fetch the game
 * state through state() and go nowhere when it is null; the others work without it. Start caches
 * the navigator, and Go looks it up again if it is still null.
 */
#include "explore/MoveMethod.h"

#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"

void MoveMethod::Register(eng::ClassBuilder<MoveMethod>& b) {
  b.handler("Gotoroom1", &MoveMethod::Gotoroom1)
      .handler("Gotoroom2", &MoveMethod::Gotoroom2)
      .handler("Gotoroom2_shelf", &MoveMethod::Gotoroom2_shelf)
      .handler("Gotoroom3", &MoveMethod::Gotoroom3)
      .handler("Gotoroom3_cabinet", &MoveMethod::Gotoroom3_cabinet)
      .handler("Gotoroom3_upcabinet", &MoveMethod::Gotoroom3_upcabinet)
      .handler("Gotoroom3_sink", &MoveMethod::Gotoroom3_sink)
      .handler("Gotoroom3_table", &MoveMethod::Gotoroom3_table)
      .handler("Gotounder_sink", &MoveMethod::Gotounder_sink)
      .handler("Gotoroom4", &MoveMethod::Gotoroom4)
      .handler("Gotoroom4_key", &MoveMethod::Gotoroom4_key)
      .handler("Gotoroom4_floor", &MoveMethod::Gotoroom4_floor)
      .handler("Gotoroom4_num", &MoveMethod::Gotoroom4_num)
      .handler("Gotooutside", &MoveMethod::Gotooutside)
      .handler("Gotoroom5_door", &MoveMethod::Gotoroom5_door)
      .handler("Gotoroom5_1", &MoveMethod::Gotoroom5_1)
      .handler("Gotoroom5_1_desk", &MoveMethod::Gotoroom5_1_desk)
      .handler("Gotoroom5_2", &MoveMethod::Gotoroom5_2)
      .handler("Gotoroom5_step", &MoveMethod::Gotoroom5_step)
      .handler("Gotoroom6_1", &MoveMethod::Gotoroom6_1)
      .handler("Gotoroom6_1_bed", &MoveMethod::Gotoroom6_1_bed)
      .handler("Gotoroom6_2", &MoveMethod::Gotoroom6_2)
      .handler("Gotoroom6_2_snow", &MoveMethod::Gotoroom6_2_snow);
}

void MoveMethod::Start() { move = FindNavigator(); }

Global* MoveMethod::state() {
  if (!Global::instance) eng::Debug::LogError("MoveMethod: no game state");
  return Global::instance;
}

// The refusal comes before the lookup, so a refused tap never logs a missing navigator.
void MoveMethod::Go(const char* view, bool allowed) {
  if (!allowed) return;
  // A view created late in a frame can be tapped before its first frame has run.
  if (!move) move = FindNavigator();
  if (!move) {
    eng::Debug::LogError(std::string("MoveMethod: no navigator for ") + view);
    return;
  }
  // Keep this last: OnMove destroys the view on screen, which may be the one holding this
  // component.
  move->OnMove(view);
}

// The conditions close a close-up for good once everything in it is done.
void MoveMethod::Gotoroom1() { Go("room1"); }
void MoveMethod::Gotoroom2() { Go("room2"); }
void MoveMethod::Gotoroom2_shelf() {
  if (Global* g = state()) Go("room2_shelf", !g->room6door_ok);
}
void MoveMethod::Gotoroom3() { Go("room3"); }
void MoveMethod::Gotoroom3_cabinet() { Go("room3_cabinet"); }
void MoveMethod::Gotoroom3_upcabinet() { Go("room3_upcabinet"); }
void MoveMethod::Gotoroom3_sink() { Go("room3_sink"); }
void MoveMethod::Gotoroom3_table() { Go("room3_table"); }
// Any non-empty status of the key closes this view, "used" as well as any other value.
void MoveMethod::Gotounder_sink() {
  if (Global* g = state()) Go("under_sink", g->status[kItemKey].empty());
}
void MoveMethod::Gotoroom4() { Go("room4"); }
void MoveMethod::Gotoroom4_key() {
  if (Global* g = state()) Go("room4_key", !g->room4_keyok);
}
// Both the pot and the fairy must be done before this closes: with a non-empty pot status but
// fairy4_get false, the test is false || true and the view still opens.
void MoveMethod::Gotoroom4_floor() {
  if (Global* g = state()) Go("room4_floor", g->status[kItemPotOfWater].empty() || !g->fairy4_get);
}
void MoveMethod::Gotoroom4_num() {
  if (Global* g = state()) Go("room4_num", g->status[kItemSnowman].empty() || !g->fairy18_get);
}
// The reverse of Gotoroom4_key: room4_keyok closes that view and opens this one, so the flag
// admits one of the two at a time.
void MoveMethod::Gotooutside() {
  if (Global* g = state()) Go("outside", g->room4_keyok);
}
void MoveMethod::Gotoroom5_door() { Go("room5_door"); }
void MoveMethod::Gotoroom5_1() { Go("room5_1"); }
// Needs the match status to be exactly "used", then stays open until both flags are set:
// fairy13_get true with room6door_ok false gives true && !false, so the desk still opens.
void MoveMethod::Gotoroom5_1_desk() {
  if (Global* g = state())
    Go("room5_1_desk", g->status[kItemBurningMatch] == "used" && !(g->fairy13_get && g->room6door_ok));
}
void MoveMethod::Gotoroom5_2() { Go("room5_2"); }
void MoveMethod::Gotoroom5_step() { Go("room5_step"); }
void MoveMethod::Gotoroom6_1() { Go("room6_1"); }
void MoveMethod::Gotoroom6_1_bed() {
  if (Global* g = state()) Go("room6_1_bed", !g->window_anima);
}
void MoveMethod::Gotoroom6_2() { Go("room6_2"); }
void MoveMethod::Gotoroom6_2_snow() { Go("room6_2_snow"); }

ENG_REGISTER(MoveMethod);
