/*
 * Runs the loft view, where a hat on a table and a view below hold one fairy each. Start resets
 * the close-ups and the hat and removes fairies already taken according to Global; the handlers
 * then open and close the views and pass each fairy's flag to PickUpFairy.
 */
#include "rooms/Room2_2FManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room2_2FManager);

void Room2_2FManager::Register(eng::ClassBuilder<Room2_2FManager>& b) {
  b.field("up_table", &Room2_2FManager::up_table)
      .field("under", &Room2_2FManager::under)
      .field("hat1", &Room2_2FManager::hat1)
      .field("hat2", &Room2_2FManager::hat2)
      .field("fairy6", &Room2_2FManager::fairy6)
      .field("fairy9", &Room2_2FManager::fairy9)
      .field("opendrawer", &Room2_2FManager::opendrawer);
  b.handler("Tablebutton", &Room2_2FManager::Tablebutton)
      .handler("Close_uptable", &Room2_2FManager::Close_uptable)
      .handler("Onclick_hat1", &Room2_2FManager::Onclick_hat1)
      .handler("Onclick_fairy6", &Room2_2FManager::Onclick_fairy6)
      .handler("Underbutton", &Room2_2FManager::Underbutton)
      .handler("Close_under", &Room2_2FManager::Close_under)
      .handler("Onclick_fairy9", &Room2_2FManager::Onclick_fairy9);
}

void Room2_2FManager::Start() {
  Global* g = Global::Of(Room2_2FManager::kType);
  if (!g) return;
  up_table.SetActive(false);
  under.SetActive(false);
  hat1.SetActive(true);
  hat2.SetActive(false);
  // The drawer is just displayed here; Room2_shelfManager changes drawer_open.
  opendrawer.SetActive(g->drawer_open);
  if (g->fairy6_get) fairy6.Destroy();
  if (g->fairy9_get) fairy9.Destroy();
}

void Room2_2FManager::Tablebutton() {
  Global* g = Global::Of(Room2_2FManager::kType);
  // With fairy 6 taken the table close-up stays closed, as it has nothing left to give.
  if (!g || g->fairy6_get) return;
  up_table.SetActive(true);
}

void Room2_2FManager::Close_uptable() { up_table.SetActive(false); }

void Room2_2FManager::Onclick_hat1() {
  Global* g = Global::Of(Room2_2FManager::kType);
  if (!g || g->fairy6_get) return;
  // No handler puts hat1 back, so the hat stays in its second state until Start runs again.
  hat1.SetActive(false);
  hat2.SetActive(true);
  AudioManager::Effect(kSoundTap, Room2_2FManager::kType);
}

void Room2_2FManager::Onclick_fairy6() {
  Global* g = Global::Of(Room2_2FManager::kType);
  if (!g) return;
  PickUpFairy(fairy6, g->fairy6_get);
}

void Room2_2FManager::Underbutton() { under.SetActive(true); }

void Room2_2FManager::Close_under() { under.SetActive(false); }

void Room2_2FManager::Onclick_fairy9() {
  Global* g = Global::Of(Room2_2FManager::kType);
  if (!g) return;
  // Start and this handler use the same flag, so a fairy recorded as taken is removed on the next
  // visit.
  PickUpFairy(fairy9, g->fairy9_get);
}
