/*
 * Runs a two-door cabinet that needs a key, with an item, a fairy and a second fairy in a view
 * underneath. The key is spent on the right door, and its "used" status in Global then lets both
 * doors open on later taps. Door positions are not saved, so Start closes both, while taken things
 * stay gone through their own flags and statuses.
 */
#include "rooms/Room3_cabinetManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room3_cabinetManager);

namespace {

// Fairy 5 and item 6 are both out: the closed doors stay shut.
bool CabinetEmpty(const Global& g) { return g.fairy5_get && g.status[kItemLadder] != ""; }

}  // namespace

void Room3_cabinetManager::Register(eng::ClassBuilder<Room3_cabinetManager>& b) {
  b.field("r_close", &Room3_cabinetManager::r_close)
      .field("r_open", &Room3_cabinetManager::r_open)
      .field("l_close", &Room3_cabinetManager::l_close)
      .field("l_open", &Room3_cabinetManager::l_open)
      .field("under_cabnet", &Room3_cabinetManager::under_cabnet)
      .field("Item6", &Room3_cabinetManager::Item6)
      .field("fairy5", &Room3_cabinetManager::fairy5)
      .field("fairy19", &Room3_cabinetManager::fairy19);
  b.handler("Onlick_r_close", &Room3_cabinetManager::Onlick_r_close)
      .handler("Onclick_r_open", &Room3_cabinetManager::Onclick_r_open)
      .handler("Onlick_l_close", &Room3_cabinetManager::Onlick_l_close)
      .handler("Onclick_l_open", &Room3_cabinetManager::Onclick_l_open)
      .handler("OnGetItem6", &Room3_cabinetManager::OnGetItem6)
      .handler("Onclick_fairy5", &Room3_cabinetManager::Onclick_fairy5)
      .handler("Underbutton", &Room3_cabinetManager::Underbutton)
      .handler("Close_undercabinet", &Room3_cabinetManager::Close_undercabinet)
      .handler("Onclick_fairy19", &Room3_cabinetManager::Onclick_fairy19);
}

void Room3_cabinetManager::Start() {
  ShowRight(false);
  ShowLeft(false);
  under_cabnet.SetActive(false);
  Global* g = Global::Of(Room3_cabinetManager::kType);
  if (g) {
    if (g->fairy5_get) fairy5.Destroy();
    // fairy19 appears only once fairy_ok is set. The taken check comes afterwards, so a collected
    // fairy is destroyed even though this line has just activated it.
    fairy19.SetActive(g->fairy_ok);
    if (g->fairy19_get) fairy19.Destroy();
    if (g->status[kItemLadder] != "") Item6.Destroy();
  }
  item = FindInventory();
}

void Room3_cabinetManager::Onlick_r_close() {
  Global* g = Global::Of(Room3_cabinetManager::kType);
  if (!g || CabinetEmpty(*g)) return;
  // The key must be the selected item in the inventory; merely owning it does not open the door.
  if (item && item->selected == kItemKey) {
    ShowRight(true);
    AudioManager::Effect(kSoundSuccess, Room3_cabinetManager::kType);
    item->OnUse(kItemKey);
  }
  // Opens the door on later taps, when the key is already spent and no longer needs selecting.
  if (g->status[kItemKey] != "used") return;
  ShowRight(true);
  AudioManager::Effect(kSoundTap, Room3_cabinetManager::kType);
}

void Room3_cabinetManager::Onclick_r_open() {
  // Closing has no condition, so a door left open can still be shut after the cabinet is empty.
  ShowRight(false);
  AudioManager::Effect(kSoundTap, Room3_cabinetManager::kType);
}

void Room3_cabinetManager::Onlick_l_close() {
  Global* g = Global::Of(Room3_cabinetManager::kType);
  // The left door never takes the key itself; the right one has to be unlocked first.
  if (!g || CabinetEmpty(*g) || g->status[kItemKey] != "used") return;
  ShowLeft(true);
  AudioManager::Effect(kSoundTap, Room3_cabinetManager::kType);
}

void Room3_cabinetManager::Onclick_l_open() {
  ShowLeft(false);
  AudioManager::Effect(kSoundTap, Room3_cabinetManager::kType);
}

void Room3_cabinetManager::OnGetItem6() { GetItemAndRemove(item, kItemLadder, Item6); }

void Room3_cabinetManager::Onclick_fairy5() {
  Global* g = Global::Of(Room3_cabinetManager::kType);
  if (!g) return;
  PickUpFairy(fairy5, g->fairy5_get);
}

void Room3_cabinetManager::Underbutton() {
  Global* g = Global::Of(Room3_cabinetManager::kType);
  // Fairy 19 is the reason to look underneath, so the view no longer opens once it is taken.
  if (!g || g->fairy19_get) return;
  under_cabnet.SetActive(true);
}

void Room3_cabinetManager::Close_undercabinet() { under_cabnet.SetActive(false); }

void Room3_cabinetManager::Onclick_fairy19() {
  Global* g = Global::Of(Room3_cabinetManager::kType);
  if (!g) return;
  PickUpFairy(fairy19, g->fairy19_get);
}

// Sets both objects of the right door to opposite states, so it is never drawn open and closed at
// once; ShowLeft does the same for the left.
void Room3_cabinetManager::ShowRight(bool open) {
  r_open.SetActive(open);
  r_close.SetActive(!open);
}

void Room3_cabinetManager::ShowLeft(bool open) {
  l_open.SetActive(open);
  l_close.SetActive(!open);
}
