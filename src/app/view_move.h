// Moving the game scene to a room view, as a debug jump: for pictures of views.
#pragma once

#include <string>

#include "platform/runtime.h"

// The newest navigator (the game scene's) moves to `view`; false when no navigator is live
// or the move fails.
bool moveToView(eng::Runtime& rt, const std::string& view);
