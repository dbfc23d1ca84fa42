// A check of `firtree validate`: no control may be reached by a tap while a panel that blocks
// taps is drawn over it (a close-up that leaves a strip of the room's controls live).
#pragma once

#include <string>
#include <vector>

#include "platform/loader.h"

namespace validate {

// True for the templates that the game shows over the stage: room views and item views.
bool isViewTemplate(const std::string& name);

// The controls of that template that lie partly under a tap-blocking panel and are still
// reached by a tap somewhere: in the template as built, and with each of its hidden
// objects shown in turn (every close-up open, every alternative picture shown).
std::vector<eng::Problem> shieldProblems(const std::string& assetRoot, const std::string& name);

}  // namespace validate
