#include "rooms/Room5_1_deskManager.h"

#include <algorithm>
#include <string>

#include "core/AudioManager.h"
#include "core/Global.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room5_1_deskManager);

namespace {

// A missing Global counts as a locked box, so the handlers that ask need no null check of their
// own.
bool Opened() { return Global::instance && Global::instance->room5box_ok; }

}  // namespace

void Room5_1_deskManager::Register(eng::ClassBuilder<Room5_1_deskManager>& b) {
  b.field("alphabet_text", &Room5_1_deskManager::alphabet_text)
      .state("down", &Room5_1_deskManager::down)
      .state("speed", &Room5_1_deskManager::speed)
      .state("passtime", &Room5_1_deskManager::passtime)
      .state("alphabets", &Room5_1_deskManager::alphabets)
      .state("target", &Room5_1_deskManager::target)
      .field("lid1", &Room5_1_deskManager::lid1)
      .field("lid2", &Room5_1_deskManager::lid2)
      .field("up_box", &Room5_1_deskManager::up_box)
      .field("fairy13", &Room5_1_deskManager::fairy13)
      .field("after", &Room5_1_deskManager::after);
  b.handler("AlphabetBtnDown", &Room5_1_deskManager::AlphabetBtnDown)
      .handler("AlphabetBtnUp", &Room5_1_deskManager::AlphabetBtnUp)
      .handler("AlphabetBtnClick", &Room5_1_deskManager::AlphabetBtnClick)
      .handler("AlphabetEnter", &Room5_1_deskManager::AlphabetEnter)
      .handler("Onclick_lid1", &Room5_1_deskManager::Onclick_lid1)
      .handler("Onclick_lid2", &Room5_1_deskManager::Onclick_lid2)
      .handler("Inbutton", &Room5_1_deskManager::Inbutton)
      .handler("Close_upbox", &Room5_1_deskManager::Close_upbox)
      .handler("Onclick_fairy13", &Room5_1_deskManager::Onclick_fairy13);
}

void Room5_1_deskManager::Start() {
  // A first press waits a whole interval too, so a quick tap steps its dial once.
  passtime = speed;
  ShowLid(false);
  up_box.SetActive(false);
  Global* g = Global::Of(Room5_1_deskManager::kType);
  if (!g) return;
  after.SetActive(g->room5box_ok);
  if (g->fairy13_get) fairy13.Destroy();
}

void Room5_1_deskManager::Update() {
  if (!down) return;
  // The frame that brings the press ran before the finger came down: the time is counted
  // after the test, so a repeat comes only once a whole interval has been held.
  const bool due = passtime <= 0;
  passtime -= eng::Time::deltaTime();
  if (!due) return;
  // The overshoot is dropped: each repeat waits a full interval again.
  passtime = speed - eng::Time::deltaTime();
  StepDial();
  AudioManager::Effect(kSoundTap, Room5_1_deskManager::kType);
}

void Room5_1_deskManager::AlphabetBtnDown(int i) {
  // A dial needs both a text widget and a place in the game state's box_answer.
  const Global* g = Global::instance;
  // The smaller of the two sizes is the limit, since a step writes to both; with no Global there
  // are no dials at all.
  const int dials = g ? static_cast<int>(std::min(alphabet_text.size(), g->box_answer.size())) : 0;
  if (i < 0 || i >= dials) {
    eng::Debug::LogError("Room5_1_deskManager: no dial " + std::to_string(i));
    return;
  }
  if (Opened()) return;
  down = true;
  target = i;
}

void Room5_1_deskManager::AlphabetBtnUp() {
  down = false;
  // Refills the interval so that the next hold waits its full length before it repeats.
  passtime = speed;
}

void Room5_1_deskManager::AlphabetBtnClick() {
  AudioManager::Effect(kSoundTap, Room5_1_deskManager::kType);
  // The click carries no dial number and steps whatever target holds, so AlphabetBtnDown has to
  // run first.
  StepDial();
}

void Room5_1_deskManager::AlphabetEnter() {
  // The check below reads indices 0 to 2, so a shorter list must be turned away first.
  if (alphabet_text.size() < 3) {
    eng::Debug::LogError("Room5_1_deskManager: fewer than three dials");
    return;
  }
  // The displayed texts are compared, not box_answer. The solution E, L, O stands at positions 4,
  // 11 and 14 of the default alphabet.
  if (alphabet_text[0]->text != "E" || alphabet_text[1]->text != "L" || alphabet_text[2]->text != "O") return;
  Global* g = Global::Of(Room5_1_deskManager::kType);
  if (!g) return;
  AudioManager::Effect(kSoundSuccess, Room5_1_deskManager::kType);
  ShowLid(true);
  g->room5box_ok = true;
  g->OnSave();
}

void Room5_1_deskManager::Onclick_lid1() {
  if (!Opened()) return;
  ShowLid(true);
  AudioManager::Effect(kSoundTap, Room5_1_deskManager::kType);
}

void Room5_1_deskManager::Onclick_lid2() {
  if (!Opened()) return;
  ShowLid(false);
  AudioManager::Effect(kSoundTap, Room5_1_deskManager::kType);
}

void Room5_1_deskManager::Inbutton() {
  if (Opened()) up_box.SetActive(true);
}

void Room5_1_deskManager::Close_upbox() { up_box.SetActive(false); }

void Room5_1_deskManager::Onclick_fairy13() {
  Global* g = Global::Of(Room5_1_deskManager::kType);
  if (!g) return;
  PickUpFairy(fairy13, g->fairy13_get);
}

void Room5_1_deskManager::StepDial() {
  Global* g = Global::Of(Room5_1_deskManager::kType);
  if (!g || target < 0 || target >= static_cast<int>(alphabet_text.size()) ||
      target >= static_cast<int>(g->box_answer.size()) || alphabets.empty()) {
    eng::Debug::LogError("Room5_1_deskManager: no dial " + std::to_string(target));
    return;
  }
  const eng::Ref<eng::Text>& dial = alphabet_text[target];
  // A text that is not in the alphabet starts it again from the first letter.
  const size_t found = alphabets.find(dial->text);
  // With the default alphabet, "D" is found at 3 and gives 4, so the dial shows "E" and box_answer
  // gets 4. "P" at 15 gives 16, which is the length, and wraps to 0, "A".
  size_t next = found == std::string::npos ? 0 : found + 1;
  if (next >= alphabets.size()) next = 0;
  dial->text = alphabets.substr(next, 1);
  g->box_answer[target] = static_cast<int>(next);
  g->OnSave();
}

void Room5_1_deskManager::ShowLid(bool open) {
  lid1.SetActive(!open);
  lid2.SetActive(open);
}
