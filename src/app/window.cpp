/*
 * Turns the window command's arguments into options for the SDL app, whose result becomes the exit
 * code; bad arguments or an unusable save directory end it with 2.
 */
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "app/options.h"
#include "platform/sdl/SdlApp.h"

// firtree window [--assets DIR] [--scene NAME] [--save-dir DIR] [--lang ja|en]
int runWindow(const Args& argsIn) {
  Args args = argsIn;
  eng::sdl::WindowOptions o;
  o.assetRoot = assetRootFrom(args);
  o.scene = takeOption(args, "--scene");
  o.language = takeOption(args, "--lang");
  const std::string saveDir = takeOption(args, "--save-dir");
  // Recognised options have been taken out of the copy, so whatever is left is unknown.
  if (!args.empty()) {
    std::cerr << "usage: firtree window [--assets DIR] [--scene NAME] [--save-dir DIR] [--lang ja|en]\n";
    return 2;
  }
  if (!saveDir.empty()) {
    if (!readySaveDir(saveDir, std::cerr)) return 2;
    o.storePath = (std::filesystem::path(saveDir) / "store.json").string();
  }
  return eng::sdl::runWindowApp(o);
}
