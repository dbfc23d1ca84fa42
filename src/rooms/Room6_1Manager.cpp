/*
 * Sets the tree close-up and the window picture from two Global flags on Start, then opens and
 * closes the close-up on taps until the drawer flag is set.
 */
#include "rooms/Room6_1Manager.h"

#include "core/Global.h"

ENG_REGISTER(Room6_1Manager);

void Room6_1Manager::Register(eng::ClassBuilder<Room6_1Manager>& b) {
  b.field("up_tree", &Room6_1Manager::up_tree)
      .field("image1", &Room6_1Manager::image1)
      .field("image2", &Room6_1Manager::image2);
  b.handler("Treebutton", &Room6_1Manager::Treebutton).handler("Close_uptree", &Room6_1Manager::Close_uptree);
}

void Room6_1Manager::Start() {
  const Global* g = Global::Of(Room6_1Manager::kType);
  if (!g) return;
  if (g->room6drawer_ok)
    up_tree.Destroy();
  else
    up_tree.SetActive(false);
  if (g->window_anima) {
    image1.Destroy();
    image2.SetActive(true);
  } else {
    image1.SetActive(true);
    image2.SetActive(false);
  }
}

void Room6_1Manager::Treebutton() {
  const Global* g = Global::Of(Room6_1Manager::kType);
  // The flag is read again at each tap, so a close-up that Start only hid stays shut if the flag
  // was set since.
  if (g && !g->room6drawer_ok) up_tree.SetActive(true);
}

void Room6_1Manager::Close_uptree() { up_tree.SetActive(false); }
