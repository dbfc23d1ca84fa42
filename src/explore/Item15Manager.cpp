#include "explore/Item15Manager.h"

#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Item15Manager);

void Item15Manager::Register(eng::ClassBuilder<Item15Manager>& b) {
  b.handler("Useitem16", &Item15Manager::Useitem16);
}

void Item15Manager::Start() { item = FindInventory(); }

void Item15Manager::Useitem16() {
  if (!item || item->selected != kItemOtherPlate) return;
  eng::Destroy(gameObject());
  // Item 17 is handed in first, so it takes the lowest slot free before 15 and 16 leave.
  item->OnGet(kItemJoinedPlates);
  item->OnUse(kItemPlate);
  item->OnUse(kItemOtherPlate);
}
