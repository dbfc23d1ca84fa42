/*
 * Runs a drawer behind a four-digit lever lock and the item kept inside it. Awake copies the
 * digits from Global into the text objects, each lever press changes both, and onLever_enter
 * compares the texts with the answer. Two flags hold the result: drawer_ok means the lock is
 * solved, and drawer_open says how the drawer was left.
 */
#include "rooms/Room2_shelfManager.h"

#include <string>

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Room2_shelfManager);

namespace {

// Compared as text with what the levers display, so each entry is a single digit without padding.
const std::vector<std::string> kLeverAnswer = {"3", "6", "4", "1"};

}  // namespace

void Room2_shelfManager::Register(eng::ClassBuilder<Room2_shelfManager>& b) {
  b.field("drawer_text", &Room2_shelfManager::drawer_text)
      .field("closedrawer", &Room2_shelfManager::closedrawer)
      .field("opendrawer", &Room2_shelfManager::opendrawer)
      .field("input_num", &Room2_shelfManager::input_num)
      .field("Item7", &Room2_shelfManager::Item7);
  b.handler("Onclick_closedrawer", &Room2_shelfManager::Onclick_closedrawer)
      .handler("Close_inputnum", &Room2_shelfManager::Close_inputnum)
      .handler("onLever_inputBtn", &Room2_shelfManager::onLever_inputBtn)
      .handler("onLever_enter", &Room2_shelfManager::onLever_enter)
      .handler("Onclick_opendrawer", &Room2_shelfManager::Onclick_opendrawer)
      .handler("OnGetItem7", &Room2_shelfManager::OnGetItem7);
}

void Room2_shelfManager::Awake() {
  Global* g = Global::Of(Room2_shelfManager::kType);
  if (!g) return;
  // The digits live in the game state, so they survive leaving the view.
  for (size_t i = 0; i < drawer_text.size() && i < g->drawer_answer.size(); ++i)
    drawer_text[i]->text = std::to_string(g->drawer_answer[i]);
}

void Room2_shelfManager::Start() {
  Global* g = Global::Of(Room2_shelfManager::kType);
  if (!g) return;
  ShowDrawer(g->drawer_ok && g->drawer_open);
  input_num.SetActive(false);
  if (g->status[kItemCard] != "") Item7.Destroy();
  item = FindInventory();
}

void Room2_shelfManager::Onclick_closedrawer() {
  Global* g = Global::Of(Room2_shelfManager::kType);
  if (!g) return;
  // Until the lock is solved a tap brings up the levers; afterwards it opens the drawer directly.
  if (!g->drawer_ok) {
    input_num.SetActive(true);
    return;
  }
  ShowDrawer(true);
  AudioManager::Effect(kSoundTap, Room2_shelfManager::kType);
  g->drawer_open = true;
  g->OnSave();
}

void Room2_shelfManager::Close_inputnum() { input_num.SetActive(false); }

void Room2_shelfManager::onLever_inputBtn(int i) {
  Global* g = Global::Of(Room2_shelfManager::kType);
  // The levers respond only when open_item1 is set and drawer_input is not.
  if (!g || g->drawer_input || !g->open_item1) return;
  if (i < 0 || static_cast<size_t>(i) >= g->drawer_answer.size()) {
    eng::Debug::LogError("Room2_shelfManager: no lever " + std::to_string(i));
    return;
  }
  AudioManager::Effect(kSoundTap, Room2_shelfManager::kType);
  int& digit = g->drawer_answer[i];
  // Each press adds one and wraps after 9, so 3 becomes 4 and 9 becomes 0. The reference writes
  // the new digit straight into Global.
  if (++digit > 9) digit = 0;
  if (static_cast<size_t>(i) < drawer_text.size()) drawer_text[i]->text = std::to_string(digit);
}

void Room2_shelfManager::onLever_enter() {
  // With fewer than four texts the loop below would index past the end of drawer_text.
  if (drawer_text.size() < kLeverAnswer.size()) return;
  for (size_t i = 0; i < kLeverAnswer.size(); ++i)
    if (drawer_text[i]->text != kLeverAnswer[i]) return;
  Global* g = Global::Of(Room2_shelfManager::kType);
  if (!g) return;
  AudioManager::Effect(kSoundSuccess, Room2_shelfManager::kType);
  ShowDrawer(true);
  // The panel is not needed again: drawer_ok is set below, and from then on Onclick_closedrawer
  // skips it.
  input_num.Destroy();
  if (item) item->OnUse(kItemRedBox);
  g->drawer_ok = true;
  g->drawer_open = true;
  g->OnSave();
}

void Room2_shelfManager::Onclick_opendrawer() {
  Global* g = Global::Of(Room2_shelfManager::kType);
  if (!g || !g->drawer_ok) return;
  ShowDrawer(false);
  AudioManager::Effect(kSoundTap, Room2_shelfManager::kType);
  // drawer_ok stays set, so a closed drawer opens again without the levers.
  g->drawer_open = false;
  g->OnSave();
}

void Room2_shelfManager::OnGetItem7() { GetItemAndRemove(item, kItemCard, Item7); }

void Room2_shelfManager::ShowDrawer(bool open) {
  opendrawer.SetActive(open);
  closedrawer.SetActive(!open);
}
