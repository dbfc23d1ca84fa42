/*
 * Runs the colour lock of the front door. Each click on a picture goes through Tap, which steps
 * one of three positions, and Okbutton compares the result with the lock, sets room4_keyok and
 * moves to "room4". Room4Manager reads that flag when it starts and shows the open door.
 */
#include "rooms/Room4_keyManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"

ENG_REGISTER(Room4_keyManager);

namespace {

// Four colours to step through, but three entries in the second list, one for each position a to
// c. Positions must list the pictures in the order of the first list.
const CodeLock kLock({"w", "b", "g", "p"}, {"p", "g", "b"});

}  // namespace

void Room4_keyManager::Register(eng::ClassBuilder<Room4_keyManager>& b) {
  b.state("a_answer", &Room4_keyManager::a_answer)
      .state("b_answer", &Room4_keyManager::b_answer)
      .state("c_answer", &Room4_keyManager::c_answer)
      .field("a_w", &Room4_keyManager::a_w).field("a_b", &Room4_keyManager::a_b)
      .field("a_g", &Room4_keyManager::a_g).field("a_p", &Room4_keyManager::a_p)
      .field("b_w", &Room4_keyManager::b_w).field("b_b", &Room4_keyManager::b_b)
      .field("b_g", &Room4_keyManager::b_g).field("b_p", &Room4_keyManager::b_p)
      .field("c_w", &Room4_keyManager::c_w).field("c_b", &Room4_keyManager::c_b)
      .field("c_g", &Room4_keyManager::c_g).field("c_p", &Room4_keyManager::c_p);
  b.handler("Onclick_aw", &Room4_keyManager::Onclick_aw).handler("Onclick_ab", &Room4_keyManager::Onclick_ab)
      .handler("Onclick_ag", &Room4_keyManager::Onclick_ag).handler("Onclick_ap", &Room4_keyManager::Onclick_ap)
      .handler("Onclick_bw", &Room4_keyManager::Onclick_bw).handler("Onclick_bb", &Room4_keyManager::Onclick_bb)
      .handler("Onclick_bg", &Room4_keyManager::Onclick_bg).handler("Onclick_bp", &Room4_keyManager::Onclick_bp)
      .handler("Onclick_cw", &Room4_keyManager::Onclick_cw).handler("Onclick_cb", &Room4_keyManager::Onclick_cb)
      .handler("Onclick_cg", &Room4_keyManager::Onclick_cg).handler("Onclick_cp", &Room4_keyManager::Onclick_cp)
      .handler("Okbutton", &Room4_keyManager::Okbutton);
}

void Room4_keyManager::Start() {
  kLock.Reset(Positions());
  move = FindNavigator(Room4_keyManager::kType);
}

void Room4_keyManager::Okbutton() {
  if (!kLock.Solved(Positions())) return;
  Global* g = Global::Of(Room4_keyManager::kType);
  if (!g) return;
  // Checked before the flag is set: the save depends on the move, so without a navigator the lock
  // stays closed and the player can try again.
  if (!move) {
    eng::Debug::LogError("Room4_keyManager: no Move, lock not opened");
    return;
  }
  g->room4_keyok = true;
  AudioManager::Effect(kSoundSuccess, Room4_keyManager::kType);
  // The move saves the flag.
  move->OnMove("room4");
}

void Room4_keyManager::Tap(char position, const std::string& shown) {
  // 'a' to 'c' become the indexes 0 to 2. The entry points at this component's own answer string,
  // so the step outlasts the temporary vector.
  kLock.Step(Positions()[position - 'a'], shown);
}

std::vector<CodeLock::Position> Room4_keyManager::Positions() {
  // The order matters twice: entries from a to c for the index in Tap, pictures as w, b, g, p for
  // the colours of kLock.
  return {{&a_answer, {a_w, a_b, a_g, a_p}}, {&b_answer, {b_w, b_b, b_g, b_p}}, {&c_answer, {c_w, c_b, c_g, c_p}}};
}
