// "Get item N and remove its picture", shared by every OnGetItem handler.
#pragma once

#include "platform/engine.h"

class Item;

// Hands the item to the inventory, then removes the picture that offered it.
void GetItemAndRemove(Item* inventory, int itemNumber, const eng::Obj& picture);
// The inventory component of the scene object named "Item", or null.
Item* FindInventory();
