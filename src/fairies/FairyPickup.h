// The one pick-up every hidden fairy shares.
#pragma once

#include "platform/engine.h"

// Removes the fairy, counts it, opens the about-fairy panel, records `foundFlag`, saves
// and plays the success sound.
void PickUpFairy(const eng::Obj& fairy, bool& foundFlag);
