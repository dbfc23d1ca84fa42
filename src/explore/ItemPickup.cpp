#include "explore/ItemPickup.h"

#include "explore/Item.h"
#include "explore/Move.h"

void GetItemAndRemove(Item* inventory, int itemNumber, const eng::Obj& picture) {
  // A view made late in a frame can be tapped before its manager's first frame took the inventory.
  if (!inventory) inventory = FindInventory();
  if (!inventory) {
    eng::Debug::LogError("no inventory: item " + std::to_string(itemNumber) + " left in place");
    return;
  }
  inventory->OnGet(itemNumber);
  picture.Destroy();
}

Item* FindInventory() { return eng::Find("Item").GetComponent<Item>().get(); }

Move* FindNavigator() { return eng::Find("Move").GetComponent<Move>().get(); }

Move* FindNavigator(const char* who) {
  Move* move = FindNavigator();
  if (!move) eng::Debug::LogError(std::string(who) + ": no Move");
  return move;
}
