#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "app/view_move.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/letterbox.h"
#include "platform/loader.h"
#include "platform/picture.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: firtree shot SCENE_OR_VIEW OUT.png [--assets DIR] [--save-dir DIR] [--lang ja|en] [--seconds S]\n"
    "                    [--screen WxH]\n";

// The screen of a window of W × H (any unit), round the canvas; false when malformed.
bool screenOf(const std::string& text, eng::ScreenArea& out) {
  float w = 0, h = 0;
  char x = 0, rest = 0;
  if (text.empty()) return true;
  if (std::sscanf(text.c_str(), "%f%c%f%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 || h <= 0) return false;
  const eng::Letterbox box = eng::fitCanvas(w, h);
  out = {box.screen, box.safe};
  return true;
}

void run(eng::HeadlessApp& app, float seconds) {
  app.frames(static_cast<int>(std::lround(seconds / eng::HeadlessApp::kFrameSeconds)));
}

// The game scene shows its saved view on its first frames; then the navigator moves on.
bool showView(eng::HeadlessApp& app, const std::string& view) {
  app.frames(2);
  if (moveToView(app.runtime(), view)) return true;
  std::cerr << "ERROR: GameScene cannot move to \"" << view << "\"\n";
  return false;
}

}  // namespace

// firtree shot SCENE_OR_VIEW OUT.png: a scene (scenes/NAME.json) after about a second, or
// the game scene moved to a room view (gameScenes/NAME.json).
int runShot(const Args& argsIn) {
  Args args = argsIn;
  const std::string root = assetRootFrom(args);
  std::string saveDir = takeOption(args, "--save-dir");
  const std::string lang = takeOption(args, "--lang", "ja");
  const float seconds = std::strtof(takeOption(args, "--seconds", "1").c_str(), nullptr);
  eng::ScreenArea screen;
  if (!screenOf(takeOption(args, "--screen"), screen) || args.size() != 2 || !eng::validResourceName(args[0])) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& name = args[0];
  const eng::Loader loader(root);
  const bool scene = loader.templateExists("scenes/" + name);
  if (!scene && !loader.templateExists("gameScenes/" + name)) {
    std::cerr << "ERROR: no scene or view named \"" << name << "\" in " << root << "\n";
    return 1;
  }
  // A fresh folder, so that a picture never touches the player's own save.
  if (saveDir.empty()) saveDir = makeTempDir("firtree-shot");
  if (saveDir.empty()) {
    std::cerr << "ERROR: cannot make a temporary save folder\n";
    return 2;
  }
  if (!readySaveDir(saveDir, std::cerr)) return 2;

  eng::HeadlessHost host;
  host.echo = true;
  host.lang = lang;
  eng::HeadlessApp app(eng::RuntimeOptions{root, (fs::path(saveDir) / "store.json").string()}, host);
  app.runtime().setScreen(screen);
  // The first scene makes the long-lived services, so every scene shows the language asked for.
  app.start();
  app.frames(1);
  app.runtime().loadScene(scene ? name : "GameScene");
  app.frames(1);
  if (!scene && !showView(app, name)) return 1;
  run(app, seconds);

  std::string error;
  if (!eng::TakePicture(app.runtime().drawList(), root, args[1], &error, screen.screen)) {
    std::cerr << "ERROR: " << error << "\n";
    return 1;
  }
  return 0;
}
