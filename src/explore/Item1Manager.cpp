/*
 * Collects left and right presses in redbox_answer and opens the box once they contain kAnswer.
 * Opening swaps Item1_1 for Item1_2, sets open_item1, changes the inventory icon and saves. Start
 * reads that flag, so a box opened earlier shows open at once.
 */
#include "explore/Item1Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Item1Manager);

namespace {

const char* const kAnswer = "rllrl";

}  // namespace

void Item1Manager::Register(eng::ClassBuilder<Item1Manager>& b) {
  b.field("Item1_1", &Item1Manager::Item1_1).field("Item1_2", &Item1Manager::Item1_2);
  b.state("redbox_answer", &Item1Manager::redbox_answer);
  b.handler("Onclick_rbutton", &Item1Manager::Onclick_rbutton)
      .handler("Onclick_lbutton", &Item1Manager::Onclick_lbutton);
}

void Item1Manager::Start() {
  if (Global::instance && Global::instance->open_item1) {
    Item1_1.Destroy();
    Item1_2.SetActive(true);
    return;
  }
  Item1_1.SetActive(true);
  Item1_2.SetActive(false);
}

// Nothing is checked here: kAnswer ends in "l", so a right press cannot complete it.
void Item1Manager::Onclick_rbutton() {
  AudioManager::Effect(kSoundTap, Item1Manager::kType);
  redbox_answer += "r";
}

void Item1Manager::Onclick_lbutton() {
  AudioManager::Effect(kSoundTap, Item1Manager::kType);
  redbox_answer += "l";
  // Every press is kept, so the answer may come after any number of wrong presses.
  if (redbox_answer.find(kAnswer) == std::string::npos) return;
  // Without the game state the box stays shut, but the presses remain, so the next left press
  // matches again.
  Global* g = Global::Of(Item1Manager::kType);
  if (!g) return;
  AudioManager::Effect(kSoundSuccess, Item1Manager::kType);
  Item1_1.Destroy();
  Item1_2.SetActive(true);
  g->open_item1 = true;
  if (Item* item = FindInventory()) item->OnChangeIconImage(kItemRedBox, "icon1_open");
  g->OnSave();
}
