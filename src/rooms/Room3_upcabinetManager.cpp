/*
 * Restores the upper cabinet from Global when it starts and passes taps on item 12 and fairy 3 to
 * the shared pickup helpers.
 */
#include "rooms/Room3_upcabinetManager.h"

#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room3_upcabinetManager);

void Room3_upcabinetManager::Register(eng::ClassBuilder<Room3_upcabinetManager>& b) {
  b.field("fairy3", &Room3_upcabinetManager::fairy3).field("Item12", &Room3_upcabinetManager::Item12);
  b.handler("Onclick_fairy3", &Room3_upcabinetManager::Onclick_fairy3)
      .handler("OnGetItem12", &Room3_upcabinetManager::OnGetItem12);
}

void Room3_upcabinetManager::Start() {
  Global* g = Global::Of(Room3_upcabinetManager::kType);
  if (g) {
    // Fairy 3 shows only while fairy_ok is set. The Destroy below comes second so that a fairy
    // already found goes whatever fairy_ok says.
    fairy3.SetActive(g->fairy_ok);
    if (g->fairy3_get) fairy3.Destroy();
    if (g->status[kItemSpanner] != "") Item12.Destroy();
  }
  item = FindInventory();
}

void Room3_upcabinetManager::Onclick_fairy3() {
  Global* g = Global::Of(Room3_upcabinetManager::kType);
  if (!g) return;
  PickUpFairy(fairy3, g->fairy3_get);
}

void Room3_upcabinetManager::OnGetItem12() { GetItemAndRemove(item, kItemSpanner, Item12); }
