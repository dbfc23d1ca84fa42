// The game scene's room views: which one is shown, and moving to one as a debug jump (for
// pictures of views).
#pragma once

#include <optional>
#include <string>

#include "platform/runtime.h"

// The object of that name, preferring one that is shown; null when there is none.
eng::GameObject* findObject(const eng::Runtime& rt, const std::string& name);

// The newest navigator (the game scene's) moves to `view`; false when no navigator is live
// or the move fails.
bool moveToView(eng::Runtime& rt, const std::string& view);

// The room view on the game scene's stage: its last child still live; "" on a stage
// without one, none without a stage.
std::optional<std::string> viewOnStage(const eng::Runtime& rt);
