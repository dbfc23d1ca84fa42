/*
 * Runs the drawer lock, the snow picture and the pickup of items 13 and 14. Each tap on a closed
 * drawer adds its letter to room6_draweranswer, and a tap on D looks for kDrawerOrder in the
 * result. A match opens drawer C, sets room6drawer_ok and saves; from then on a tap on C opens it
 * directly. Start rebuilds the view from the item statuses in Global, with drawer C closed even
 * when the lock is solved.
 */
#include "rooms/Room6_2Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Room6_2Manager);

namespace {

// The order the red fruits give: drawer C, A, B, D.
const char* const kDrawerOrder = "cabd";

}  // namespace

void Room6_2Manager::Register(eng::ClassBuilder<Room6_2Manager>& b) {
  b.field("up_drawer", &Room6_2Manager::up_drawer)
      .field("c_close", &Room6_2Manager::c_close)
      .field("open_c", &Room6_2Manager::open_c)
      .field("Item13", &Room6_2Manager::Item13)
      .field("Item14", &Room6_2Manager::Item14)
      .field("snow1", &Room6_2Manager::snow1)
      .field("snow2", &Room6_2Manager::snow2)
      .field("room6_draweranswer", &Room6_2Manager::room6_draweranswer);
  b.handler("Drawer_button", &Room6_2Manager::Drawer_button)
      .handler("Close_updrawer", &Room6_2Manager::Close_updrawer)
      .handler("A_close", &Room6_2Manager::A_close)
      .handler("B_close", &Room6_2Manager::B_close)
      .handler("C_close", &Room6_2Manager::C_close)
      .handler("D_close", &Room6_2Manager::D_close)
      .handler("Onclick_openc", &Room6_2Manager::Onclick_openc)
      .handler("OnGetItem13", &Room6_2Manager::OnGetItem13)
      .handler("OnGetItem14", &Room6_2Manager::OnGetItem14);
}

void Room6_2Manager::Start() {
  up_drawer.SetActive(false);
  ShowDrawerC(false);
  Global* g = Global::Of(Room6_2Manager::kType);
  if (g) {
    if (g->status[kItemSnowman] == "used") {
      snow1.Destroy();
      snow2.SetActive(true);
    } else {
      snow1.SetActive(true);
      snow2.SetActive(false);
    }
    // A status of any kind, not just "used", means the item has left the drawer, so it is not
    // offered twice.
    if (g->status[kItemPhoto] != "") Item13.Destroy();
    if (g->status[kItemHandle] != "") Item14.Destroy();
  }
  item = FindInventory();
}

void Room6_2Manager::Drawer_button() { up_drawer.SetActive(true); }

void Room6_2Manager::Close_updrawer() { up_drawer.SetActive(false); }

void Room6_2Manager::A_close() { TapDrawer("a"); }

void Room6_2Manager::B_close() { TapDrawer("b"); }

void Room6_2Manager::C_close() {
  TapDrawer("c");
  Global* g = Global::Of(Room6_2Manager::kType);
  // Until the lock is solved, a tap on C only adds its letter.
  if (!g || !g->room6drawer_ok) return;
  ShowDrawerC(true);
  AudioManager::Effect(kSoundTap, Room6_2Manager::kType);
}

void Room6_2Manager::D_close() {
  TapDrawer("d");
  // The order may end a longer run of taps: a, c, a, b, d gives "acabd", which contains "cabd" and
  // passes, while "cabad" does not. No handler clears the letters, so a wrong start costs nothing.
  // The test sits in D_close alone because the order ends in d.
  if (room6_draweranswer.find(kDrawerOrder) == std::string::npos) return;
  Global* g = Global::Of(Room6_2Manager::kType);
  if (!g) return;
  ShowDrawerC(true);
  AudioManager::Effect(kSoundSuccess, Room6_2Manager::kType);
  g->room6drawer_ok = true;
  g->OnSave();
}

void Room6_2Manager::Onclick_openc() {
  ShowDrawerC(false);
  AudioManager::Effect(kSoundTap, Room6_2Manager::kType);
}

void Room6_2Manager::OnGetItem13() { GetItemAndRemove(item, kItemPhoto, Item13); }

void Room6_2Manager::OnGetItem14() { GetItemAndRemove(item, kItemHandle, Item14); }

void Room6_2Manager::TapDrawer(const char* letter) {
  room6_draweranswer += letter;
  AudioManager::Effect(kSoundTap, Room6_2Manager::kType);
}

void Room6_2Manager::ShowDrawerC(bool open) {
  c_close.SetActive(!open);
  open_c.SetActive(open);
}
