/*
 * Shows the front door of room 4 open or closed, following the room4_keyok flag that the colour
 * lock sets.
 */
#include "rooms/Room4Manager.h"

#include "core/Global.h"

ENG_REGISTER(Room4Manager);

void Room4Manager::Register(eng::ClassBuilder<Room4Manager>& b) {
  b.field("closedoor", &Room4Manager::closedoor).field("opendoor", &Room4Manager::opendoor);
}

void Room4Manager::Start() {
  const Global* g = Global::Of(Room4Manager::kType);
  // Without the game state both doors stay as they were.
  if (!g) return;
  if (g->room4_keyok) {
    closedoor.Destroy();
    opendoor.SetActive(true);
  } else {
    closedoor.SetActive(true);
    opendoor.SetActive(false);
  }
}
