/*
 * Swaps two pillow pictures on taps and opens a lid with the handle, either in play or from the
 * item's status on Start. Both routes go through OpenLid, so the lid ends up the same. The
 * pillow's position lives only in the two objects' active flags, so Start puts it back to pillow1.
 */
#include "rooms/Room6_1_bedManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"

ENG_REGISTER(Room6_1_bedManager);

void Room6_1_bedManager::Register(eng::ClassBuilder<Room6_1_bedManager>& b) {
  b.field("close_lid", &Room6_1_bedManager::close_lid)
      .field("open_lid", &Room6_1_bedManager::open_lid)
      .field("pillow1", &Room6_1_bedManager::pillow1)
      .field("pillow2", &Room6_1_bedManager::pillow2);
  b.handler("Onclick_pillow1", &Room6_1_bedManager::Onclick_pillow1)
      .handler("Onclick_pillow2", &Room6_1_bedManager::Onclick_pillow2)
      .handler("Useitem14", &Room6_1_bedManager::Useitem14)
      .handler("Onclick_redbutton", &Room6_1_bedManager::Onclick_redbutton);
}

void Room6_1_bedManager::Start() {
  pillow1.SetActive(true);
  pillow2.SetActive(false);
  const Global* g = Global::Of(Room6_1_bedManager::kType);
  if (g && g->status[kItemHandle] == "used") OpenLid();
  item = FindInventory();
  move = FindNavigator(Room6_1_bedManager::kType);
}

void Room6_1_bedManager::Onclick_pillow1() {
  pillow1.SetActive(false);
  pillow2.SetActive(true);
}

void Room6_1_bedManager::Onclick_pillow2() {
  pillow1.SetActive(true);
  pillow2.SetActive(false);
}

void Room6_1_bedManager::Useitem14() {
  // Without the inventory, or with another item selected, the tap does nothing, not even a sound.
  if (!item || item->selected != kItemHandle) return;
  AudioManager::Effect(kSoundTap, Room6_1_bedManager::kType);
  OpenLid();
  item->OnUse(kItemHandle);
}

void Room6_1_bedManager::Onclick_redbutton() {
  if (move) move->OnMove("window_animation");
}

void Room6_1_bedManager::OpenLid() {
  // Destroying the closed lid makes the opening final for this view.
  close_lid.Destroy();
  open_lid.SetActive(true);
}
