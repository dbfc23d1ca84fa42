/*
 * Runs the sink view of room 3, where the celery can be moved aside, item 2 and fairy 10 are
 * picked up and the pot of water is used. Start derives the objects from the status of the
 * scissors and from water_anima. Using the water leaves for the view "water_animation", and fairy
 * 10 can be taken only once water_anima is set.
 */
#include "rooms/Room3_sinkManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room3_sinkManager);

void Room3_sinkManager::Register(eng::ClassBuilder<Room3_sinkManager>& b) {
  b.field("celery1", &Room3_sinkManager::celery1)
      .field("celery2", &Room3_sinkManager::celery2)
      .field("kira", &Room3_sinkManager::kira)
      .field("wire", &Room3_sinkManager::wire)
      .field("Item2", &Room3_sinkManager::Item2)
      .field("fairy10", &Room3_sinkManager::fairy10);
  b.handler("Onclick_celery1", &Room3_sinkManager::Onclick_celery1)
      .handler("OnGetItem2", &Room3_sinkManager::OnGetItem2)
      .handler("Useitem4", &Room3_sinkManager::Useitem4)
      .handler("Onclick_fairy10", &Room3_sinkManager::Onclick_fairy10);
}

void Room3_sinkManager::Start() {
  celery1.SetActive(true);
  celery2.SetActive(false);
  Global* g = Global::Of(Room3_sinkManager::kType);
  if (g) {
    // "used" is a later stage than found: scissors that are merely found leave the wire in place,
    // while used ones remove both the wire here and Item2 below.
    if (g->status[kItemScissors] == "used")
      wire.Destroy();
    else
      wire.SetActive(true);
    if (g->water_anima) {
      kira.Destroy();
      fairy10.SetActive(true);
    } else {
      kira.SetActive(true);
      fairy10.SetActive(false);
    }
    // Must follow the block above, which shows the fairy whenever water_anima is set, even if it
    // was taken before.
    if (g->fairy10_get) fairy10.Destroy();
    if (g->status[kItemScissors] != "") Item2.Destroy();
  }
  item = FindInventory();
  move = FindNavigator(Room3_sinkManager::kType);
}

void Room3_sinkManager::Onclick_celery1() {
  Global* g = Global::Of(Room3_sinkManager::kType);
  if (!g) return;
  // The celery stops reacting only when both finds are gone. With the scissors found but fairy 10
  // still there, it can be moved.
  if (g->status[kItemScissors] != "" && g->fairy10_get) return;
  celery1.SetActive(false);
  celery2.SetActive(true);
  AudioManager::Effect(kSoundTap, Room3_sinkManager::kType);
}

void Room3_sinkManager::OnGetItem2() { GetItemAndRemove(item, kItemScissors, Item2); }

void Room3_sinkManager::Useitem4() {
  // The navigator is checked up front too, so the water is not used up when no move can take
  // place.
  if (!item || item->selected != kItemPotOfWater || !move) return;
  // The move first: the cut-scene is recorded as the view before item 4 is used up.
  move->OnMove("water_animation");
  item->OnUse(kItemPotOfWater);
}

void Room3_sinkManager::Onclick_fairy10() {
  Global* g = Global::Of(Room3_sinkManager::kType);
  if (!g || !g->water_anima) return;
  PickUpFairy(fairy10, g->fairy10_get);
}
