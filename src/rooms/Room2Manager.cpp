/*
 * Runs the ground-floor view of room 2: Start sets each object from the game state in Global, and
 * the handlers react to clicks and to items used on the view. Close-ups such as up_ladder and
 * up_door are only switched on and off, while lasting progress goes into Global and the inventory,
 * where the next Start reads it. For the symbol lock, a click on a picture goes through Tap, which
 * steps one position, and Enterbutton tests all four and opens the door to room 6. Start must run
 * first, because it finds the item and move pointers that the handlers check.
 */
#include "rooms/Room2Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room2Manager);

namespace {

// The first list fixes the symbol order, and Positions must list the pictures of each position in
// that same order. The second list has one entry for each position, a to d. The lock itself is
// constant: the symbols reached so far are kept in the component's four answer strings.
const CodeLock kLock({"t", "y", "k", "h"}, {"t", "h", "y", "k"});

// The lock reacts once item 7 is found and the desk box of room 5 is open.
bool LockReady(const Global& g) { return g.status[kItemCard] != "" && g.room5box_ok; }

}  // namespace

void Room2Manager::Register(eng::ClassBuilder<Room2Manager>& b) {
  // The registered names are plain strings, so renaming a member does not change them. Object
  // references go in as fields, the four answer strings of the lock as state.
  b.field("up_ladder", &Room2Manager::up_ladder)
      .field("stairs", &Room2Manager::stairs)
      .field("close_drawer", &Room2Manager::close_drawer)
      .field("open_drawer", &Room2Manager::open_drawer)
      .field("up_wall", &Room2Manager::up_wall)
      .field("fairy8", &Room2Manager::fairy8)
      .field("closedoor", &Room2Manager::closedoor)
      .field("opendoor", &Room2Manager::opendoor)
      .field("lid", &Room2Manager::lid)
      .field("up_door", &Room2Manager::up_door)
      .field("room2_com", &Room2Manager::room2_com)
      .field("a_t", &Room2Manager::a_t).field("a_y", &Room2Manager::a_y)
      .field("a_k", &Room2Manager::a_k).field("a_h", &Room2Manager::a_h)
      .field("b_t", &Room2Manager::b_t).field("b_y", &Room2Manager::b_y)
      .field("b_k", &Room2Manager::b_k).field("b_h", &Room2Manager::b_h)
      .field("c_t", &Room2Manager::c_t).field("c_y", &Room2Manager::c_y)
      .field("c_k", &Room2Manager::c_k).field("c_h", &Room2Manager::c_h)
      .field("d_t", &Room2Manager::d_t).field("d_y", &Room2Manager::d_y)
      .field("d_k", &Room2Manager::d_k).field("d_h", &Room2Manager::d_h)
      .state("a_answer", &Room2Manager::a_answer)
      .state("b_answer", &Room2Manager::b_answer)
      .state("c_answer", &Room2Manager::c_answer)
      .state("d_answer", &Room2Manager::d_answer);
  b.handler("Ladderbutton", &Room2Manager::Ladderbutton)
      .handler("Close_upladder", &Room2Manager::Close_upladder)
      .handler("Useitem6", &Room2Manager::Useitem6)
      .handler("Wallbutton", &Room2Manager::Wallbutton)
      .handler("Close_upwall", &Room2Manager::Close_upwall)
      .handler("Onclick_fairy8", &Room2Manager::Onclick_fairy8)
      .handler("Onclick_closedoor", &Room2Manager::Onclick_closedoor)
      .handler("Close_updoor", &Room2Manager::Close_updoor)
      .handler("Onclick_opendoor", &Room2Manager::Onclick_opendoor)
      .handler("Useitem11", &Room2Manager::Useitem11)
      .handler("Enterbutton", &Room2Manager::Enterbutton)
      .handler("Onclick_room2com", &Room2Manager::Onclick_room2com)
      .handler("Onclick_at", &Room2Manager::Onclick_at).handler("Onclick_ay", &Room2Manager::Onclick_ay)
      .handler("Onclick_ak", &Room2Manager::Onclick_ak).handler("Onclick_ah", &Room2Manager::Onclick_ah)
      .handler("Onclick_bt", &Room2Manager::Onclick_bt).handler("Onclick_by", &Room2Manager::Onclick_by)
      .handler("Onclick_bk", &Room2Manager::Onclick_bk).handler("Onclick_bh", &Room2Manager::Onclick_bh)
      .handler("Onclick_ct", &Room2Manager::Onclick_ct).handler("Onclick_cy", &Room2Manager::Onclick_cy)
      .handler("Onclick_ck", &Room2Manager::Onclick_ck).handler("Onclick_ch", &Room2Manager::Onclick_ch)
      .handler("Onclick_dt", &Room2Manager::Onclick_dt).handler("Onclick_dy", &Room2Manager::Onclick_dy)
      .handler("Onclick_dk", &Room2Manager::Onclick_dk).handler("Onclick_dh", &Room2Manager::Onclick_dh);
}

void Room2Manager::Start() {
  Global* g = Global::Of(Room2Manager::kType);
  // Without the game state nothing is set up, and item and move stay null, so the handlers that
  // need them do nothing.
  if (!g) return;
  up_ladder.SetActive(false);
  up_wall.SetActive(false);
  up_door.SetActive(false);
  room2_com.SetActive(false);
  // The two drawer pictures are exact opposites, so one of them shows at any time.
  open_drawer.SetActive(g->drawer_open);
  close_drawer.SetActive(!g->drawer_open);
  stairs.SetActive(g->status[kItemLadder] == "used");
  fairy8.SetActive(g->room5door_ok);
  // This comes after the line that may show the fairy, so a fairy already taken is removed even
  // though room5door_ok is still true.
  if (g->fairy8_get) fairy8.Destroy();
  // With the lock already solved the close-up goes together with the closed door, leaving just the
  // open one. Enterbutton makes the same change when the lock is solved in this view.
  if (g->room6door_ok) {
    closedoor.Destroy();
    up_door.Destroy();
    opendoor.SetActive(true);
  } else {
    closedoor.SetActive(true);
    opendoor.SetActive(false);
  }
  if (g->status[kItemCoin] == "used")
    lid.Destroy();
  else
    lid.SetActive(true);
  // Tap shows this object only while the lock is not ready, so it has no further use from here on.
  // A "used" item 7 still counts as found, because LockReady only asks for a status that is not
  // empty.
  if (LockReady(*g)) room2_com.Destroy();
  kLock.Reset(Positions());
  item = FindInventory();
  move = FindNavigator(Room2Manager::kType);
}

void Room2Manager::Ladderbutton() {
  Global* g = Global::Of(Room2Manager::kType);
  if (!g) return;
  // The same button has two jobs: until the ladder is used it opens the close-up where Useitem6
  // can place it, afterwards it leads up to the loft.
  if (g->status[kItemLadder] != "used") {
    up_ladder.SetActive(true);
    return;
  }
  // Set before the move, so the flag is already in the game state when OnMove runs.
  g->room2_2Fok = true;
  if (move) move->OnMove("room2_2F");
}

void Room2Manager::Close_upladder() { up_ladder.SetActive(false); }

void Room2Manager::Useitem6() {
  // The click counts only while the ladder is the selected item; with another selection or no
  // inventory the view stays unchanged.
  if (!item || item->selected != kItemLadder) return;
  up_ladder.Destroy();
  stairs.SetActive(true);
  item->OnUse(kItemLadder);
  AudioManager::Effect(kSoundSuccess, Room2Manager::kType);
}

void Room2Manager::Wallbutton() {
  Global* g = Global::Of(Room2Manager::kType);
  // Once fairy 8 has been taken the close-up of the wall no longer opens.
  if (!g || g->fairy8_get) return;
  up_wall.SetActive(true);
}

void Room2Manager::Close_upwall() { up_wall.SetActive(false); }

void Room2Manager::Onclick_fairy8() {
  Global* g = Global::Of(Room2Manager::kType);
  if (!g) return;
  PickUpFairy(fairy8, g->fairy8_get);
}

void Room2Manager::Onclick_closedoor() { up_door.SetActive(true); }

void Room2Manager::Close_updoor() { up_door.SetActive(false); }

void Room2Manager::Onclick_opendoor() {
  Global* g = Global::Of(Room2Manager::kType);
  if (!g || !g->room6door_ok || !move) return;
  move->OnMove("room6_1");
}

void Room2Manager::Useitem11() {
  if (!item || item->selected != kItemCoin) return;
  AudioManager::Effect(kSoundTap, Room2Manager::kType);
  lid.Destroy();
  item->OnUse(kItemCoin);
}

void Room2Manager::Enterbutton() {
  // A wrong combination returns silently: no sound, and the symbols stay as set.
  if (!kLock.Solved(Positions())) return;
  Global* g = Global::Of(Room2Manager::kType);
  if (!g) return;
  AudioManager::Effect(kSoundSuccess, Room2Manager::kType);
  g->room6door_ok = true;
  // Saved here directly, because the player stays in this view and no move follows. The flag has
  // to be set first to be part of the save.
  g->OnSave();
  up_door.Destroy();
  closedoor.Destroy();
  opendoor.SetActive(true);
  // Item 7 has done both its jobs once fairy 16 is found too.
  if (g->fairy16_get && item) item->OnUse(kItemCard);
}

void Room2Manager::Onclick_room2com() { room2_com.SetActive(false); }

void Room2Manager::Tap(char position, const std::string& shown) {
  Global* g = Global::Of(Room2Manager::kType);
  if (!g) return;
  // Only a tap on a picture showing the lock's first symbol is held back while the lock is not
  // ready; it shows room2_com instead of stepping. Other symbols step regardless.
  if (shown == kLock.first() && !LockReady(*g)) {
    room2_com.SetActive(true);
    return;
  }
  // The letter becomes an index, so 'a' gives 0 and 'd' gives 3; a letter outside that range would
  // read past the vector. The vector is a temporary, but its entry points at the answer string in
  // this component, so a change made through it lasts.
  kLock.Step(Positions()[position - 'a'], shown);
}

std::vector<CodeLock::Position> Room2Manager::Positions() {
  // Built anew on each call. Entries run from a to d, as the index in Tap expects, and the
  // pictures follow the symbol order t, y, k, h of kLock.
  return {{&a_answer, {a_t, a_y, a_k, a_h}},
          {&b_answer, {b_t, b_y, b_k, b_h}},
          {&c_answer, {c_t, c_y, c_k, c_h}},
          {&d_answer, {d_t, d_y, d_k, d_h}}};
}
