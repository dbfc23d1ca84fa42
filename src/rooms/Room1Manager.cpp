/*
 * Runs room 1 from the lasting progress in Global and the lock codes held in the manager. Start
 * rebuilds the view from that progress and resets the lock. Taps on the lock pictures go through
 * Tap to kLock, and Enterbutton checks the result; a solved lock sets fireplacebutton, which
 * reveals the drawer. Picking up fairy 7 and the screwdriver empties the drawer, and Update then
 * removes it.
 */
#include "rooms/Room1Manager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(Room1Manager);

namespace {

// The first list is the tapping cycle, the second the answer for positions a to d. From the
// starting "a", position a needs four taps to reach "w", b three to reach "r", c one to reach "g"
// and d two to reach "p".
const CodeLock kLock({"a", "g", "p", "r", "w"}, {"w", "r", "g", "p"});

// Both fairy 7 and item 8 are out of the drawer.
bool DrawerEmpty(const Global& g) { return g.fairy7_get && g.status[kItemScrewdriver] != ""; }

}  // namespace

void Room1Manager::Register(eng::ClassBuilder<Room1Manager>& b) {
  b.field("fireplace", &Room1Manager::fireplace)
      .field("up_picture", &Room1Manager::up_picture)
      .field("up_button", &Room1Manager::up_button)
      .field("Item1", &Room1Manager::Item1)
      .field("drawer", &Room1Manager::drawer)
      .field("up_drawer", &Room1Manager::up_drawer)
      .field("Item8", &Room1Manager::Item8)
      .field("book1", &Room1Manager::book1)
      .field("book2", &Room1Manager::book2)
      .field("fairy7", &Room1Manager::fairy7)
      .field("room1_com", &Room1Manager::room1_com)
      .field("buttonpanel_open", &Room1Manager::buttonpanel_open)
      .field("a_a", &Room1Manager::a_a).field("a_g", &Room1Manager::a_g).field("a_p", &Room1Manager::a_p)
      .field("a_r", &Room1Manager::a_r).field("a_w", &Room1Manager::a_w)
      .field("b_a", &Room1Manager::b_a).field("b_g", &Room1Manager::b_g).field("b_p", &Room1Manager::b_p)
      .field("b_r", &Room1Manager::b_r).field("b_w", &Room1Manager::b_w)
      .field("c_a", &Room1Manager::c_a).field("c_g", &Room1Manager::c_g).field("c_p", &Room1Manager::c_p)
      .field("c_r", &Room1Manager::c_r).field("c_w", &Room1Manager::c_w)
      .field("d_a", &Room1Manager::d_a).field("d_g", &Room1Manager::d_g).field("d_p", &Room1Manager::d_p)
      .field("d_r", &Room1Manager::d_r).field("d_w", &Room1Manager::d_w)
      .state("a_answer", &Room1Manager::a_answer)
      .state("b_answer", &Room1Manager::b_answer)
      .state("c_answer", &Room1Manager::c_answer)
      .state("d_answer", &Room1Manager::d_answer);
  b.handler("Fireplacebutton", &Room1Manager::Fireplacebutton)
      .handler("Close_fireplace", &Room1Manager::Close_fireplace)
      .handler("Picturebutton", &Room1Manager::Picturebutton)
      .handler("Close_uppicture", &Room1Manager::Close_uppicture)
      .handler("Upbutton", &Room1Manager::Upbutton)
      .handler("Close_upbutton", &Room1Manager::Close_upbutton)
      .handler("Enterbutton", &Room1Manager::Enterbutton)
      .handler("Onclick_drawer", &Room1Manager::Onclick_drawer)
      .handler("Close_updrawer", &Room1Manager::Close_updrawer)
      .handler("OnGetItem1", &Room1Manager::OnGetItem1)
      .handler("OnGetItem8", &Room1Manager::OnGetItem8)
      .handler("OnGetItem10", &Room1Manager::OnGetItem10)
      .handler("Onclick_book1", &Room1Manager::Onclick_book1)
      .handler("Onclick_book2", &Room1Manager::Onclick_book2)
      .handler("Onclick_fairy7", &Room1Manager::Onclick_fairy7)
      .handler("Onclick_room1com", &Room1Manager::Onclick_room1com)
      .handler("Onclick_a_a", &Room1Manager::Onclick_a_a).handler("Onclick_a_g", &Room1Manager::Onclick_a_g)
      .handler("Onclick_a_p", &Room1Manager::Onclick_a_p).handler("Onclick_a_r", &Room1Manager::Onclick_a_r)
      .handler("Onclick_a_w", &Room1Manager::Onclick_a_w)
      .handler("Onclick_b_a", &Room1Manager::Onclick_b_a).handler("Onclick_b_g", &Room1Manager::Onclick_b_g)
      .handler("Onclick_b_p", &Room1Manager::Onclick_b_p).handler("Onclick_b_r", &Room1Manager::Onclick_b_r)
      .handler("Onclick_b_w", &Room1Manager::Onclick_b_w)
      .handler("Onclick_c_a", &Room1Manager::Onclick_c_a).handler("Onclick_c_g", &Room1Manager::Onclick_c_g)
      .handler("Onclick_c_p", &Room1Manager::Onclick_c_p).handler("Onclick_c_r", &Room1Manager::Onclick_c_r)
      .handler("Onclick_c_w", &Room1Manager::Onclick_c_w)
      .handler("Onclick_d_a", &Room1Manager::Onclick_d_a).handler("Onclick_d_g", &Room1Manager::Onclick_d_g)
      .handler("Onclick_d_p", &Room1Manager::Onclick_d_p).handler("Onclick_d_r", &Room1Manager::Onclick_d_r)
      .handler("Onclick_d_w", &Room1Manager::Onclick_d_w);
}

void Room1Manager::Start() {
  Global* g = Global::Of(Room1Manager::kType);
  if (!g) return;
  fireplace.SetActive(false);
  up_picture.SetActive(false);
  up_button.SetActive(false);
  up_drawer.SetActive(false);
  book1.SetActive(true);
  book2.SetActive(false);
  // After room2_2Fok the first colour is no longer gated, so Tap never shows this message again
  // and it can go for good.
  if (g->room2_2Fok)
    room1_com.Destroy();
  else
    room1_com.SetActive(false);
  // A half-entered code doesn't survive a new Start. A solved lock does, because the drawer and
  // the panel below depend on fireplacebutton and not on the codes.
  kLock.Reset(Positions());
  drawer.SetActive(g->fireplacebutton);
  buttonpanel_open.SetActive(g->fireplacebutton);
  // Objects already collected are destroyed, so they can't be taken twice.
  if (g->fairy7_get) fairy7.Destroy();
  if (g->status[kItemScrewdriver] != "") Item8.Destroy();
  if (g->status[kItemRedBox] != "") Item1.Destroy();
  item = FindInventory();
}

// Polls each frame because the fairy and the screwdriver can be taken in either order; whichever
// goes last empties the drawer, and both the closed drawer and its open view disappear.
void Room1Manager::Update() {
  Global* g = Global::instance;
  if (!g || !DrawerEmpty(*g)) return;
  up_drawer.Destroy();
  drawer.Destroy();
}

void Room1Manager::Fireplacebutton() {
  Global* g = Global::Of(Room1Manager::kType);
  if (!g) return;
  // The close view opens as long as something is left to get: fairy 7, the screwdriver or the
  // burning match. Once all three are obtained, the tap does nothing.
  if (!g->fairy7_get || g->status[kItemScrewdriver] == "" || g->status[kItemBurningMatch] == "")
    fireplace.SetActive(true);
}

void Room1Manager::Close_fireplace() { fireplace.SetActive(false); }

void Room1Manager::Picturebutton() { up_picture.SetActive(true); }

void Room1Manager::Close_uppicture() { up_picture.SetActive(false); }

void Room1Manager::Upbutton() {
  Global* g = Global::Of(Room1Manager::kType);
  // Enterbutton destroys up_button when the lock is solved, so the panel must not be opened after
  // that.
  if (!g || g->fireplacebutton) return;
  up_button.SetActive(true);
}

void Room1Manager::Close_upbutton() { up_button.SetActive(false); }

// A wrong code leaves everything as it is, without a sound or message, and the player can go on
// tapping.
void Room1Manager::Enterbutton() {
  if (!kLock.Solved(Positions())) return;
  Global* g = Global::Of(Room1Manager::kType);
  if (!g) return;
  up_button.Destroy();
  AudioManager::Effect(kSoundSuccess, Room1Manager::kType);
  // The flag is raised before OnSave runs, so a save taken there already sees the lock as solved.
  g->fireplacebutton = true;
  g->OnSave();
  drawer.SetActive(true);
  buttonpanel_open.SetActive(true);
}

void Room1Manager::Onclick_drawer() {
  Global* g = Global::Of(Room1Manager::kType);
  // An empty drawer no longer opens, which matches Update removing it.
  if (!g || DrawerEmpty(*g)) return;
  up_drawer.SetActive(true);
  AudioManager::Effect(kSoundTap, Room1Manager::kType);
}

void Room1Manager::Close_updrawer() { up_drawer.SetActive(false); }

void Room1Manager::OnGetItem1() { GetItemAndRemove(item, kItemRedBox, Item1); }

void Room1Manager::OnGetItem8() { GetItemAndRemove(item, kItemScrewdriver, Item8); }

// Trades the selected match for a burning one. With another item selected, or without an
// inventory, nothing happens.
void Room1Manager::OnGetItem10() {
  if (!item || item->selected != kItemMatch) return;
  item->OnGet(kItemBurningMatch);
  item->OnUse(kItemMatch);
}

// Onclick_book2 is the reverse step; Start shows book1, and from then on the two handlers keep
// exactly one of the pair active.
void Room1Manager::Onclick_book1() {
  book1.SetActive(false);
  book2.SetActive(true);
  AudioManager::Effect(kSoundTap, Room1Manager::kType);
}

void Room1Manager::Onclick_book2() {
  book1.SetActive(true);
  book2.SetActive(false);
  AudioManager::Effect(kSoundTap, Room1Manager::kType);
}

void Room1Manager::Onclick_fairy7() {
  Global* g = Global::Of(Room1Manager::kType);
  if (!g) return;
  PickUpFairy(fairy7, g->fairy7_get);
}

// Hides the message without destroying it, since Tap may have to show it again.
void Room1Manager::Onclick_room1com() { room1_com.SetActive(false); }

// `position` must be a letter from 'a' to 'd', as it becomes an index without a check: 'c' - 'a'
// is 2, the entry for c_answer. The gate tests the colour tapped, so before room2_2Fok is set a
// position showing "a" brings up the message and stays at "a".
void Room1Manager::Tap(char position, const std::string& shown) {
  Global* g = Global::Of(Room1Manager::kType);
  if (!g) return;
  // Only the first colour is gated: no position can leave it before the loft is reached.
  if (shown == kLock.first() && !g->room2_2Fok) {
    room1_com.SetActive(true);
    return;
  }
  kLock.Step(Positions()[position - 'a'], shown);
}

// The entries must follow the order of kLock's answer, and each picture list the order of its
// cycle (a, g, p, r, w), because CodeLock matches both by index. The list is built anew on each
// call, but its code pointers lead to the manager's own fields, so a step changes those.
std::vector<CodeLock::Position> Room1Manager::Positions() {
  return {{&a_answer, {a_a, a_g, a_p, a_r, a_w}},
          {&b_answer, {b_a, b_g, b_p, b_r, b_w}},
          {&c_answer, {c_a, c_g, c_p, c_r, c_w}},
          {&d_answer, {d_a, d_g, d_p, d_r, d_w}}};
}
