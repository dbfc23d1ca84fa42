/*
 * Drives the snow close-up from keypad to snowman, with the progress kept in Global. The right
 * number sets snowno_ok, and up_snow1 gives way to up_snow2, where item 16 and fairy 17 can be
 * taken. Once both are gone Useitem18 accepts item 18, and a later tap on up_snow2 leads to
 * up_snow3. Awake has to run before the first key press, since it stores the keypad's resting
 * text.
 */
#include "rooms/Room6_2_snowManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"
#include "rooms/Keypad.h"

ENG_REGISTER(Room6_2_snowManager);

namespace {

// Item 16 taken and fairy 17 found: the lid's contents are gone, the snowman may come.
bool LidEmpty(const Global& g) { return g.status[kItemOtherPlate] != "" && g.fairy17_get; }

}  // namespace

void Room6_2_snowManager::Register(eng::ClassBuilder<Room6_2_snowManager>& b) {
  b.field("numText", &Room6_2_snowManager::numText)
      .field("answer", &Room6_2_snowManager::answer)
      .state("num_counter", &Room6_2_snowManager::num_counter)
      .state("default_string", &Room6_2_snowManager::default_string)
      .field("up_num", &Room6_2_snowManager::up_num)
      .field("up_snow1", &Room6_2_snowManager::up_snow1)
      .field("up_snow2", &Room6_2_snowManager::up_snow2)
      .field("up_snow3", &Room6_2_snowManager::up_snow3)
      .field("fairy17", &Room6_2_snowManager::fairy17)
      .field("Item16", &Room6_2_snowManager::Item16)
      .field("use18button", &Room6_2_snowManager::use18button)
      .field("fairy1", &Room6_2_snowManager::fairy1)
      .field("snowbaby", &Room6_2_snowManager::snowbaby);
  b.handler("Upnum_button", &Room6_2_snowManager::Upnum_button)
      .handler("Close_upnum", &Room6_2_snowManager::Close_upnum)
      .handler("numBtn", &Room6_2_snowManager::numBtn)
      .handler("btnC", &Room6_2_snowManager::btnC)
      .handler("btnE", &Room6_2_snowManager::btnE)
      .handler("Onclick_upsnow1", &Room6_2_snowManager::Onclick_upsnow1)
      .handler("Onclick_upsnow2", &Room6_2_snowManager::Onclick_upsnow2)
      .handler("Useitem18", &Room6_2_snowManager::Useitem18)
      .handler("OnGetItem16", &Room6_2_snowManager::OnGetItem16)
      .handler("Onclick_fairy17", &Room6_2_snowManager::Onclick_fairy17)
      .handler("Onclick_fairy1", &Room6_2_snowManager::Onclick_fairy1);
}

void Room6_2_snowManager::Awake() {
  num_counter = 0;
  // Read before any digit is typed, so this is the text as the scene has it.
  default_string = numText->text;
}

void Room6_2_snowManager::Start() {
  up_snow1.SetActive(true);
  up_snow2.SetActive(false);
  item = FindInventory();
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g) return;
  if (g->snowno_ok)
    up_num.Destroy();
  else
    up_num.SetActive(false);
  if (g->fairy17_get) fairy17.Destroy();
  if (g->fairy1_get) fairy1.Destroy();
  // With the snowman placed, both earlier pictures are removed. Before that up_snow1 shows even
  // when snowno_ok is set, and a tap opens it again without the number.
  if (g->status[kItemSnowman] == "used") {
    up_snow3.SetActive(true);
    snowbaby.SetActive(true);
    up_snow1.Destroy();
    up_snow2.Destroy();
  } else {
    up_snow3.SetActive(false);
    snowbaby.SetActive(false);
  }
  // Shown only from a view created after both finds.
  use18button.SetActive(LidEmpty(*g));
  if (g->status[kItemOtherPlate] != "") Item16.Destroy();
}

void Room6_2_snowManager::Upnum_button() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (g && !g->snowno_ok) up_num.SetActive(true);
}

void Room6_2_snowManager::Close_upnum() { up_num.SetActive(false); }

// The Keypad is a temporary made for one press, so what was typed lasts between presses only
// through the members handed to it.
void Room6_2_snowManager::numBtn(std::string num) { Keypad{numText, default_string, num_counter}.Digit(num); }

void Room6_2_snowManager::btnC() { Keypad{numText, default_string, num_counter}.Clear(); }

void Room6_2_snowManager::btnE() {
  // A wrong number ends here: the panel stays and no flag changes.
  if (!Keypad{numText, default_string, num_counter}.Enter(answer)) return;
  AudioManager::Effect(kSoundSuccess, Room6_2_snowManager::kType);
  up_num.Destroy();
  up_snow1.SetActive(false);
  up_snow2.SetActive(true);
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g) return;
  g->snowno_ok = true;
  g->OnSave();
}

void Room6_2_snowManager::Onclick_upsnow1() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g || !g->snowno_ok) return;
  up_snow2.SetActive(true);
  up_snow1.SetActive(false);
  AudioManager::Effect(kSoundTap, Room6_2_snowManager::kType);
}

void Room6_2_snowManager::Onclick_upsnow2() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g) return;
  // With the snowman in place the tap moves on to up_snow3; otherwise it only shuts the lid, which
  // Onclick_upsnow1 can open again.
  if (g->status[kItemSnowman] == "used") {
    up_snow2.Destroy();
    up_snow1.Destroy();
    up_snow3.SetActive(true);
  } else {
    up_snow1.SetActive(true);
    up_snow2.SetActive(false);
  }
  AudioManager::Effect(kSoundTap, Room6_2_snowManager::kType);
}

void Room6_2_snowManager::Useitem18() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  // The keypad must be solved, item 18 selected and both finds made. With item 16 taken but fairy
  // 17 still there, LidEmpty is false and the snowman is not used up.
  if (!g || !item || !g->snowno_ok || item->selected != kItemSnowman || !LidEmpty(*g)) return;
  snowbaby.SetActive(true);
  AudioManager::Effect(kSoundSuccess, Room6_2_snowManager::kType);
  item->OnUse(kItemSnowman);
  // Item 13 goes with the snowman, held or not.
  item->OnUse(kItemPhoto);
  // up_snow2 is left for Onclick_upsnow2, which swaps it for up_snow3 at a later tap.
  up_snow1.Destroy();
}

void Room6_2_snowManager::OnGetItem16() { GetItemAndRemove(item, kItemOtherPlate, Item16); }

void Room6_2_snowManager::Onclick_fairy17() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g) return;
  // The flag passed is the one LidEmpty tests, and Start reads it to keep a found fairy from
  // coming back.
  PickUpFairy(fairy17, g->fairy17_get);
}

void Room6_2_snowManager::Onclick_fairy1() {
  Global* g = Global::Of(Room6_2_snowManager::kType);
  if (!g) return;
  PickUpFairy(fairy1, g->fairy1_get);
}
