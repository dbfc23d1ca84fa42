/*
 * Runs the door of room 5. The screwdriver opens the panel, and the buttons behind Onclick_y and
 * Onclick_p add their letters to door_answer until it contains the right sequence. Then
 * room5door_ok is set and the view changes to "door_animation". Start restores the panel from the
 * screwdriver's status and removes everything once the door is open.
 */
#include "rooms/Room5_doorManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"

ENG_REGISTER(Room5_doorManager);

void Room5_doorManager::Register(eng::ClassBuilder<Room5_doorManager>& b) {
  b.field("door", &Room5_doorManager::door)
      .field("close_lid", &Room5_doorManager::close_lid)
      .field("open_lid", &Room5_doorManager::open_lid)
      .field("up_door", &Room5_doorManager::up_door)
      .field("up_closelid", &Room5_doorManager::up_closelid)
      .field("up_openlid", &Room5_doorManager::up_openlid)
      .field("door_answer", &Room5_doorManager::door_answer);
  b.handler("Onclick_lid", &Room5_doorManager::Onclick_lid)
      .handler("Close_updoor", &Room5_doorManager::Close_updoor)
      .handler("Useitem8", &Room5_doorManager::Useitem8)
      .handler("Onclick_y", &Room5_doorManager::Onclick_y)
      .handler("Onclick_p", &Room5_doorManager::Onclick_p);
}

void Room5_doorManager::Start() {
  up_door.SetActive(false);
  Global* g = Global::Of(Room5_doorManager::kType);
  // Without the game state the panel is shown closed.
  if (g && g->status[kItemScrewdriver] == "used") {
    close_lid.Destroy();
    up_closelid.Destroy();
    ShowPanel(true);
  } else {
    ShowPanel(false);
  }
  // Comes last because it overrides the panel state chosen above: with the door open, neither door
  // nor panel remains.
  if (g && g->room5door_ok) {
    for (const eng::Obj& o : {door, up_door, close_lid, open_lid, up_closelid, up_openlid}) o.Destroy();
  }
  item = FindInventory();
  move = FindNavigator(Room5_doorManager::kType);
}

void Room5_doorManager::Onclick_lid() { up_door.SetActive(true); }

void Room5_doorManager::Close_updoor() { up_door.SetActive(false); }

void Room5_doorManager::Useitem8() {
  // Only the selected screwdriver opens the panel; any other selection changes nothing.
  if (!item || item->selected != kItemScrewdriver) return;
  close_lid.Destroy();
  up_closelid.Destroy();
  ShowPanel(true);
  AudioManager::Effect(kSoundSuccess, Room5_doorManager::kType);
  item->OnUse(kItemScrewdriver);
}

void Room5_doorManager::Onclick_y() {
  AudioManager::Effect(kSoundTap, Room5_doorManager::kType);
  door_answer += "y";
  // The sequence may stand anywhere in the presses, so wrong ones before it do no harm and need no
  // reset: p, y, p, p, y, p, y gives "pyppypy", which matches from its second letter.
  if (door_answer.find("yppypy") == std::string::npos) return;
  Global* g = Global::Of(Room5_doorManager::kType);
  if (!g) return;
  // Tested before the flag is set, so the door does not count as open when no move can follow to
  // save it.
  if (!move) {
    eng::Debug::LogError("Room5_doorManager: no Move, door not opened");
    return;
  }
  g->room5door_ok = true;
  // The move saves the flag.
  move->OnMove("door_animation");
}

void Room5_doorManager::Onclick_p() {
  AudioManager::Effect(kSoundTap, Room5_doorManager::kType);
  // No test is needed here: the sequence ends in "y", so only a press of that button can complete
  // it.
  door_answer += "p";
}

void Room5_doorManager::ShowPanel(bool open) {
  close_lid.SetActive(!open);
  up_closelid.SetActive(!open);
  open_lid.SetActive(open);
  up_openlid.SetActive(open);
}
