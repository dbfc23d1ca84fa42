/*
 * Runs a room with a tapestry close-up and two pickups. Start hides the close-up and removes items
 * whose status in Global shows them as taken, and the pickup handlers pass the inventory found
 * there to GetItemAndRemove.
 */
#include "rooms/Room3Manager.h"

#include "core/Global.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Room3Manager);

void Room3Manager::Register(eng::ClassBuilder<Room3Manager>& b) {
  b.field("tapestry", &Room3Manager::tapestry)
      .field("Item3", &Room3Manager::Item3)
      .field("Item15", &Room3Manager::Item15);
  b.handler("Tapestrybutton", &Room3Manager::Tapestrybutton)
      .handler("Close_tapestry", &Room3Manager::Close_tapestry)
      .handler("OnGetItem3", &Room3Manager::OnGetItem3)
      .handler("OnGetItem15", &Room3Manager::OnGetItem15);
}

void Room3Manager::Start() {
  tapestry.SetActive(false);
  Global* g = Global::Of(Room3Manager::kType);
  if (g) {
    // A used item also has a non-empty status, so it does not reappear.
    if (g->status[kItemEmptyPot] != "") Item3.Destroy();
    if (g->status[kItemPlate] != "") Item15.Destroy();
  }
  // Done outside the Global check, so the inventory is looked up even when Global is missing.
  item = FindInventory();
}

void Room3Manager::Tapestrybutton() {
  Global* g = Global::Of(Room3Manager::kType);
  if (!g) return;
  // Nothing is left behind the tapestry once the red box is open and item 15 is taken.
  if (!g->open_item1 || g->status[kItemPlate] == "") tapestry.SetActive(true);
}

void Room3Manager::Close_tapestry() { tapestry.SetActive(false); }

void Room3Manager::OnGetItem3() { GetItemAndRemove(item, kItemEmptyPot, Item3); }

void Room3Manager::OnGetItem15() { GetItemAndRemove(item, kItemPlate, Item15); }
