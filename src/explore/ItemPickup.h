// "Get item N and remove its picture", shared by every OnGetItem handler, and the
// lookups of the game scene's inventory and navigator.
#pragma once

#include "platform/engine.h"

class Item;
class Move;

// Hands the item to the inventory, then removes the picture that offered it.
void GetItemAndRemove(Item* inventory, int itemNumber, const eng::Obj& picture);
// The inventory component of the scene object named "Item", or null.
Item* FindInventory();
// The navigator component of the scene object named "Move", or null.
Move* FindNavigator();
// The same, or null with an error line naming `who`.
Move* FindNavigator(const char* who);
