// The firtree subcommands. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int runWindow(const Args& args);    // the game in a window (default)
int runPlay(const Args& args);      // scripted headless play-testing
int runValidate(const Args& args);  // checks every scene file
int runShot(const Args& args);      // a picture of a scene or room view
int runMonkey(const Args& args);    // seeded random input with the game's invariants checked

// The built assets folder: --assets DIR, else $FIRTREE_ASSETS, else "assets" beside the binary.
std::string assetRootFrom(Args& args);
