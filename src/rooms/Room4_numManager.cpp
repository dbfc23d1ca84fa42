/*
 * Takes a number on a keypad and opens a drawer when it matches the answer field. The entry state
 * lives in this component, and each button builds a short-lived Keypad over it. A correct entry
 * sets and saves room4num_ok, from which Start shows the drawer again on a later visit, and uses
 * up item 17.
 */
#include "rooms/Room4_numManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"
#include "rooms/Keypad.h"

ENG_REGISTER(Room4_numManager);

void Room4_numManager::Register(eng::ClassBuilder<Room4_numManager>& b) {
  b.field("numText", &Room4_numManager::numText)
      .field("answer", &Room4_numManager::answer)
      .state("num_counter", &Room4_numManager::num_counter)
      .state("default_string", &Room4_numManager::default_string)
      .field("num_drawer", &Room4_numManager::num_drawer)
      .field("Item18", &Room4_numManager::Item18)
      .field("fairy18", &Room4_numManager::fairy18);
  b.handler("numBtn", &Room4_numManager::numBtn)
      .handler("btnC", &Room4_numManager::btnC)
      .handler("btnE", &Room4_numManager::btnE)
      .handler("OnGetItem18", &Room4_numManager::OnGetItem18)
      .handler("Onclick_fairy18", &Room4_numManager::Onclick_fairy18);
}

void Room4_numManager::Awake() {
  num_counter = 0;
  // The text the display holds at the outset is kept as the default for the keypad. It has to be
  // read before the first digit changes it, and numText must be assigned by then.
  default_string = numText->text;
}

void Room4_numManager::Start() {
  Global* g = Global::Of(Room4_numManager::kType);
  if (g) {
    // The drawer is shown or hidden by the saved flag alone; the pickups below are removed
    // separately once taken.
    num_drawer.SetActive(g->room4num_ok);
    if (g->fairy18_get) fairy18.Destroy();
    if (g->status[kItemSnowman] != "") Item18.Destroy();
  }
  item = FindInventory();
}

void Room4_numManager::numBtn(std::string num) { Keypad{numText, default_string, num_counter}.Digit(num); }

void Room4_numManager::btnC() { Keypad{numText, default_string, num_counter}.Clear(); }

void Room4_numManager::btnE() {
  // Enter decides whether the number is right; on false the drawer, the flag and item 17 are left
  // alone.
  if (!Keypad{numText, default_string, num_counter}.Enter(answer)) return;
  AudioManager::Effect(kSoundSuccess, Room4_numManager::kType);
  Global* g = Global::Of(Room4_numManager::kType);
  // Without Global the drawer still opens for this visit, but nothing is recorded.
  if (g) {
    g->room4num_ok = true;
    g->OnSave();
  }
  num_drawer.SetActive(true);
  // Item 17 is used up whether or not it is still held.
  if (item) item->OnUse(kItemJoinedPlates);
}

void Room4_numManager::OnGetItem18() { GetItemAndRemove(item, kItemSnowman, Item18); }

void Room4_numManager::Onclick_fairy18() {
  Global* g = Global::Of(Room4_numManager::kType);
  if (!g) return;
  PickUpFairy(fairy18, g->fairy18_get);
}
