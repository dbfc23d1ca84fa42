/*
 * Runs the table view of room 3, where item 9, the match, can be picked up.
 */
#include "rooms/Room3_tableManager.h"

#include "core/Global.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Room3_tableManager);

void Room3_tableManager::Register(eng::ClassBuilder<Room3_tableManager>& b) {
  b.field("Item9", &Room3_tableManager::Item9);
  b.handler("OngetItem9", &Room3_tableManager::OngetItem9);
}

void Room3_tableManager::Start() {
  const Global* g = Global::Of(Room3_tableManager::kType);
  // A status that is not empty covers "used" as well, so the match does not return after use.
  if (g && g->status[kItemMatch] != "") Item9.Destroy();
  item = FindInventory();
}

void Room3_tableManager::OngetItem9() { GetItemAndRemove(item, kItemMatch, Item9); }
