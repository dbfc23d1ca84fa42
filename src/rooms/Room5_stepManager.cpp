/*
 * Start rebuilds the lid and what lies under it from the item status and fairy flag in Global, and
 * the handlers then change them in play. The pickup handlers leave the lid alone: Update polls
 * Global each frame and shuts it once both finds are gone. lid_status joins these paths, since
 * leaving for room 2 depends on it.
 */
#include "rooms/Room5_stepManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room5_stepManager);

namespace {

// Item 11 taken and fairy 14 found: nothing is left beneath the lid.
bool StepEmpty(const Global& g) { return g.status[kItemCoin] != "" && g.fairy14_get; }

}  // namespace

void Room5_stepManager::Register(eng::ClassBuilder<Room5_stepManager>& b) {
  b.field("lid1", &Room5_stepManager::lid1)
      .field("lid2", &Room5_stepManager::lid2)
      .field("Item11", &Room5_stepManager::Item11)
      .field("fairy14", &Room5_stepManager::fairy14)
      .state("lid_status", &Room5_stepManager::lid_status);
  b.handler("Useitem12", &Room5_stepManager::Useitem12)
      .handler("Gotoroom2", &Room5_stepManager::Gotoroom2)
      .handler("OnGetItem11", &Room5_stepManager::OnGetItem11)
      .handler("Onclick_fairy14", &Room5_stepManager::Onclick_fairy14);
}

void Room5_stepManager::Start() {
  item = FindInventory();
  move = FindNavigator(Room5_stepManager::kType);
  Global* g = Global::Of(Room5_stepManager::kType);
  if (!g) return;
  if (g->status[kItemSpanner] == "used") {
    if (!StepEmpty(*g)) lid2.SetActive(true);
    lid1.SetActive(false);
    lid_status = "open";
  } else {
    lid2.SetActive(false);
    lid1.SetActive(true);
    lid_status = "close";
  }
  // This must follow the branch above: with the spanner used and both finds taken, that branch
  // sets "open", and CloseForGood turns it back to "close".
  if (StepEmpty(*g)) CloseForGood();
  if (g->fairy14_get) fairy14.Destroy();
  if (g->status[kItemCoin] != "") Item11.Destroy();
}

void Room5_stepManager::Update() {
  Global* g = Global::instance;
  // Once true, this holds on every later frame, so CloseForGood runs again and again and must bear
  // repeated calls.
  if (g && StepEmpty(*g)) CloseForGood();
}

void Room5_stepManager::Useitem12() {
  if (!item || item->selected != kItemSpanner) return;
  lid2.SetActive(true);
  lid1.SetActive(false);
  item->OnUse(kItemSpanner);
  AudioManager::Effect(kSoundSuccess, Room5_stepManager::kType);
  lid_status = "open";
}

void Room5_stepManager::Gotoroom2() {
  // An opened lid blocks the way: with only the coin taken the status stays "open", and the move
  // works again after the fairy is found too.
  if (lid_status != "close" || !move) return;
  move->OnMove("room2");
}

void Room5_stepManager::OnGetItem11() { GetItemAndRemove(item, kItemCoin, Item11); }

void Room5_stepManager::Onclick_fairy14() {
  Global* g = Global::Of(Room5_stepManager::kType);
  if (!g) return;
  PickUpFairy(fairy14, g->fairy14_get);
}

void Room5_stepManager::CloseForGood() {
  lid2.Destroy();
  lid1.SetActive(true);
  lid_status = "close";
}
