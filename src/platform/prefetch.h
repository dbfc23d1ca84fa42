// Which pictures to decode ahead: those of the views a player can reach with one tap from
// the one just shown, so that the first visit to a view does not wait for its pictures.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/loader.h"

namespace eng {

// The pictures a template shows when it is created: the sprites of its active objects.
std::vector<AheadPicture> picturesOf(const Template& t);
// `more` added to `into`: new pictures at the end, new sizes to the pictures known.
void addPictures(std::vector<AheadPicture>& into, const std::vector<AheadPicture>& more);

// The templates beside `t` in its folder that its controls lead to, by name: a control
// bound to a handler whose name ends with a template's name ("Gotoroom2" and
// "gameScenes/room2"), the longest such name. A guess: a wrong one costs a few decodes.
std::vector<std::string> templatesNamedByControls(const Template& t, const std::string& assetRoot);

}  // namespace eng
