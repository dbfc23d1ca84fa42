/*
 * Turns a detail view between its two faces and lets the fairy on it be picked up. Start sets the
 * first face and uses Global's flags to decide whether the fairy is there; once it has been found,
 * the view no longer turns to the second face.
 */
#include "explore/Item7Manager.h"

#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Item7Manager);

void Item7Manager::Register(eng::ClassBuilder<Item7Manager>& b) {
  b.field("img1", &Item7Manager::img1).field("img2", &Item7Manager::img2).field("fairy16", &Item7Manager::fairy16);
  b.handler("Onclick_img1", &Item7Manager::Onclick_img1)
      .handler("Onclick_img2", &Item7Manager::Onclick_img2)
      .handler("Onclick_fairy16", &Item7Manager::Onclick_fairy16);
}

void Item7Manager::Start() {
  img1.SetActive(true);
  img2.SetActive(false);
  item = FindInventory();
  Global* g = Global::Of(Item7Manager::kType);
  if (!g) return;
  fairy16.SetActive(g->fairy_ok);
  // Until it is found, `fairy_ok` alone decides whether the fairy shows.
  if (g->fairy16_get) fairy16.Destroy();
}

void Item7Manager::Onclick_img1() {
  Global* g = Global::Of(Item7Manager::kType);
  if (!g || g->fairy16_get) return;
  img1.SetActive(false);
  img2.SetActive(true);
}

void Item7Manager::Onclick_img2() {
  // Turning back has no condition, so the view cannot get stuck on the second face.
  img1.SetActive(true);
  img2.SetActive(false);
}

void Item7Manager::Onclick_fairy16() {
  Global* g = Global::Of(Item7Manager::kType);
  if (!g) return;
  PickUpFairy(fairy16, g->fairy16_get);
  // Item 7 has done both its jobs once the door to room 6 is open too.
  if (g->room6door_ok && item) item->OnUse(kItemCard);
}
