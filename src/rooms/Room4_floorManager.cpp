/*
 * Controls the floor lid, what lies under it and the exchange of an empty pot for a pot of water.
 * The hook opens the lid the first time and sets open_floor, which is saved; from then on a plain
 * tap is enough. The inventory found in Start decides, through its selected item, what a tap does.
 */
#include "rooms/Room4_floorManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room4_floorManager);

void Room4_floorManager::Register(eng::ClassBuilder<Room4_floorManager>& b) {
  b.field("close_lid", &Room4_floorManager::close_lid)
      .field("open_lid", &Room4_floorManager::open_lid)
      .field("fairy4", &Room4_floorManager::fairy4)
      .field("room4_com", &Room4_floorManager::room4_com);
  b.handler("Onclick_closelid", &Room4_floorManager::Onclick_closelid)
      .handler("Onclick_room4com", &Room4_floorManager::Onclick_room4com)
      .handler("Useitem3", &Room4_floorManager::Useitem3)
      .handler("Onclick_fairy4", &Room4_floorManager::Onclick_fairy4);
}

void Room4_floorManager::Start() {
  Global* g = Global::Of(Room4_floorManager::kType);
  if (g && g->fairy4_get)
    fairy4.Destroy();
  else
    fairy4.SetActive(true);
  // The lid starts closed even once it has been opened.
  close_lid.SetActive(true);
  open_lid.SetActive(false);
  // room4_com appears when the closed lid is tapped without the hook, so it starts hidden.
  room4_com.SetActive(false);
  item = FindInventory();
}

void Room4_floorManager::Onclick_closelid() {
  Global* g = Global::Of(Room4_floorManager::kType);
  if (!g) return;
  if (item && item->selected == kItemHook) {
    OpenLid();
    AudioManager::Effect(kSoundSuccess, Room4_floorManager::kType);
    g->open_floor = true;
    g->OnSave();
  } else if (!g->open_floor) {
    // Reached only while the lid has never been opened and the hook is not selected; the method
    // then returns at the next check with the lid still closed.
    room4_com.SetActive(true);
  }
  // Lets a lid opened earlier open again without the hook: with open_floor true and nothing
  // selected, both branches above are skipped and the lid opens here.
  if (!g->open_floor) return;
  OpenLid();
  AudioManager::Effect(kSoundTap, Room4_floorManager::kType);
}

void Room4_floorManager::Onclick_room4com() { room4_com.SetActive(false); }

void Room4_floorManager::Useitem3() {
  // The empty pot must be the selected item, not just held, before it is used up and the full one
  // given.
  if (!item || item->selected != kItemEmptyPot) return;
  item->OnUse(kItemEmptyPot);
  item->OnGet(kItemPotOfWater);
}

void Room4_floorManager::Onclick_fairy4() {
  Global* g = Global::Of(Room4_floorManager::kType);
  if (!g) return;
  PickUpFairy(fairy4, g->fairy4_get);
}

void Room4_floorManager::OpenLid() {
  close_lid.SetActive(false);
  open_lid.SetActive(true);
}
