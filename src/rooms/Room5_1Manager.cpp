/*
 * Shows one side of room 5, which stays dark until the burning match has been used. That status is
 * the shared key: Room5_2Manager uses up the match at the candle, and this class reads the result
 * in Start and again when the tree is tapped. The tree close-up and the two faces of the picture
 * are switched by hiding and showing objects, while fairies already found are destroyed.
 */
#include "rooms/Room5_1Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room5_1Manager);

void Room5_1Manager::Register(eng::ClassBuilder<Room5_1Manager>& b) {
  b.field("room5_1dark", &Room5_1Manager::room5_1dark)
      .field("up_tree", &Room5_1Manager::up_tree)
      .field("picture1", &Room5_1Manager::picture1)
      .field("picture2", &Room5_1Manager::picture2)
      .field("fairy11", &Room5_1Manager::fairy11)
      .field("fairy12", &Room5_1Manager::fairy12);
  b.handler("Treebutton", &Room5_1Manager::Treebutton)
      .handler("Close_uptree", &Room5_1Manager::Close_uptree)
      .handler("Onclick_picture1", &Room5_1Manager::Onclick_picture1)
      .handler("Onclick_picture2", &Room5_1Manager::Onclick_picture2)
      .handler("Onclick_fairy11", &Room5_1Manager::Onclick_fairy11)
      .handler("Onclick_fairy12", &Room5_1Manager::Onclick_fairy12);
}

void Room5_1Manager::Start() {
  // These defaults are set before Global is fetched, so the close-up is hidden and the picture
  // shows its first side even when there is no Global.
  up_tree.SetActive(false);
  picture1.SetActive(true);
  picture2.SetActive(false);
  Global* g = Global::Of(Room5_1Manager::kType);
  if (!g) return;
  if (g->status[kItemBurningMatch] == "used")
    room5_1dark.Destroy();
  else
    room5_1dark.SetActive(true);
  if (g->fairy11_get) fairy11.Destroy();
  if (g->fairy12_get) fairy12.Destroy();
}

void Room5_1Manager::Treebutton() {
  Global* g = Global::Of(Room5_1Manager::kType);
  if (!g || g->status[kItemBurningMatch] != "used") return;
  // The close-up stops opening only when all three are done. With both fairies found but
  // room6door_ok still false, it opens as before.
  if (g->fairy11_get && g->fairy12_get && g->room6door_ok) return;
  up_tree.SetActive(true);
}

void Room5_1Manager::Close_uptree() { up_tree.SetActive(false); }

void Room5_1Manager::Onclick_picture1() {
  Global* g = Global::Of(Room5_1Manager::kType);
  // Once fairy 12 is found the picture no longer turns to its second side. Turning it back in
  // Onclick_picture2 has no such condition, so it cannot get stuck there.
  if (!g || g->fairy12_get) return;
  picture1.SetActive(false);
  picture2.SetActive(true);
  AudioManager::Effect(kSoundTap, Room5_1Manager::kType);
}

void Room5_1Manager::Onclick_picture2() {
  picture1.SetActive(true);
  picture2.SetActive(false);
  AudioManager::Effect(kSoundTap, Room5_1Manager::kType);
}

void Room5_1Manager::Onclick_fairy11() {
  Global* g = Global::Of(Room5_1Manager::kType);
  if (!g) return;
  PickUpFairy(fairy11, g->fairy11_get);
}

void Room5_1Manager::Onclick_fairy12() {
  Global* g = Global::Of(Room5_1Manager::kType);
  if (!g) return;
  PickUpFairy(fairy12, g->fairy12_get);
}
