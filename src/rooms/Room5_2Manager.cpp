/*
 * Handles the side of room 5 with the candle and the wall pattern. Using the burning match on the
 * candle calls Light, which removes the dark objects for good and brings out the flames and fairy
 * 15. There is no separate flag for a lit room: Start derives it from the status of the match and
 * calls Light again on later visits.
 */
#include "rooms/Room5_2Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room5_2Manager);

void Room5_2Manager::Register(eng::ClassBuilder<Room5_2Manager>& b) {
  b.field("up_candle", &Room5_2Manager::up_candle)
      .field("up_pattern", &Room5_2Manager::up_pattern)
      .field("room5_2dark", &Room5_2Manager::room5_2dark)
      .field("candle_dark", &Room5_2Manager::candle_dark)
      .field("candlefire", &Room5_2Manager::candlefire)
      .field("fire", &Room5_2Manager::fire)
      .field("fairy15", &Room5_2Manager::fairy15);
  b.handler("Candlebutton", &Room5_2Manager::Candlebutton)
      .handler("Close_upcandle", &Room5_2Manager::Close_upcandle)
      .handler("Useitem10", &Room5_2Manager::Useitem10)
      .handler("Patternbutton", &Room5_2Manager::Patternbutton)
      .handler("Close_uppattern", &Room5_2Manager::Close_uppattern)
      .handler("Onclick_fairy15", &Room5_2Manager::Onclick_fairy15);
}

void Room5_2Manager::Start() {
  up_candle.SetActive(false);
  up_pattern.SetActive(false);
  Global* g = Global::Of(Room5_2Manager::kType);
  if (g && g->status[kItemBurningMatch] == "used") {
    Light();
  } else {
    room5_2dark.SetActive(true);
    candle_dark.SetActive(true);
    for (const eng::Obj& o : {candlefire, fire, fairy15}) o.SetActive(false);
  }
  // This has to follow the branch above, because Light activates fairy 15 without asking whether
  // it has been found.
  if (g && g->fairy15_get) fairy15.Destroy();
  item = FindInventory();
}

void Room5_2Manager::Candlebutton() {
  Global* g = Global::Of(Room5_2Manager::kType);
  // The candle close-up works in the dark too, unlike the pattern, and is closed off only when
  // fairy 15 has been found.
  if (!g || g->fairy15_get) return;
  up_candle.SetActive(true);
}

void Room5_2Manager::Close_upcandle() { up_candle.SetActive(false); }

void Room5_2Manager::Useitem10() {
  // The match must be selected at the moment of the tap; having it in the inventory is not enough.
  if (!item || item->selected != kItemBurningMatch) return;
  AudioManager::Effect(kSoundSuccess, Room5_2Manager::kType);
  Light();
  item->OnUse(kItemBurningMatch);
}

void Room5_2Manager::Patternbutton() {
  Global* g = Global::Of(Room5_2Manager::kType);
  // The pattern can be viewed only in a lit room, and only until the desk box is solved:
  // Room5_1_deskManager sets room5box_ok.
  if (!g || g->status[kItemBurningMatch] != "used" || g->room5box_ok) return;
  up_pattern.SetActive(true);
}

void Room5_2Manager::Close_uppattern() { up_pattern.SetActive(false); }

void Room5_2Manager::Onclick_fairy15() {
  Global* g = Global::Of(Room5_2Manager::kType);
  if (!g) return;
  PickUpFairy(fairy15, g->fairy15_get);
}

// Shared by Start and Useitem10, so a restored room and a freshly lit one look the same. The dark
// objects are destroyed rather than hidden, so the room cannot be darkened again within this
// visit.
void Room5_2Manager::Light() {
  room5_2dark.Destroy();
  candle_dark.Destroy();
  for (const eng::Obj& o : {candlefire, fire, fairy15}) o.SetActive(true);
}
