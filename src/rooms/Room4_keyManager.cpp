/*
 * Runs the colour lock as three positions, each with a colour in its answer string and four
 * pictures. A tap on a picture goes through Tap, which updates the answer and the pictures
 * together, and Okbutton compares the three answers with the solution. Success sets room4_keyok,
 * which Room4Manager reads to choose the door, and moves the player to room 4.
 */
#include "rooms/Room4_keyManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Move.h"
#include "rooms/CodeCycle.h"

ENG_REGISTER(Room4_keyManager);

namespace {

// The order matters twice: it is the order in which a position steps, and Pictures must return its
// objects in the same order so that colour and picture share an index.
const std::vector<std::string> kColours = {"w", "b", "g", "p"};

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
  for (char p : {'a', 'b', 'c'}) {
    // Answer returns a reference, so this writes the field itself. Every position goes back to "w"
    // at each start; a half-finished combination is not kept.
    Answer(p) = "w";
    ShowCode(Pictures(p), kColours, "w");
  }
  move = eng::Find("Move").GetComponent<Move>().get();
  if (!move) eng::Debug::LogError("Room4_keyManager: no Move");
}

void Room4_keyManager::Okbutton() {
  // The solution is "p", "g", "b", at indices 3, 2 and 1 of kColours. A wrong combination changes
  // nothing and gives no sound.
  if (a_answer != "p" || b_answer != "g" || c_answer != "b") return;
  Global* g = Global::instance;
  // Both are needed before the flag changes: it would otherwise be set without the move that saves
  // it.
  if (!g || !move) {
    eng::Debug::LogError("Room4_keyManager: no Global or Move, lock not opened");
    return;
  }
  g->room4_keyok = true;
  AudioManager::Effect(kSoundSuccess, Room4_keyManager::kType);
  // The move saves the flag.
  move->OnMove("room4");
}

void Room4_keyManager::Tap(char position, const std::string& shown) {
  std::string& answer = Answer(position);
  // The tapped picture, not the stored answer, is the starting point of the step, so the two
  // cannot drift apart. A tap on the "b" picture steps from "b" even if the answer held something
  // else.
  answer = shown;
  StepCode(Pictures(position), kColours, answer);
}

std::vector<eng::Obj> Room4_keyManager::Pictures(char position) const {
  switch (position) {
    case 'a': return {a_w, a_b, a_g, a_p};
    case 'b': return {b_w, b_b, b_g, b_p};
    // Any letter other than 'a' or 'b' means the third position, here and in Answer; callers pass
    // only 'a', 'b' and 'c'.
    default: return {c_w, c_b, c_g, c_p};
  }
}

std::string& Room4_keyManager::Answer(char position) {
  switch (position) {
    case 'a': return a_answer;
    case 'b': return b_answer;
    default: return c_answer;
  }
}
