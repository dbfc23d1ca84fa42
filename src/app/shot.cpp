#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "app/view_move.h"
#include "platform/headless/headless.h"
#include "platform/loader.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/picture.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrameTime = 0.1f;  // the game's own 10 frames a second

const char* kUsage =
    "usage: firtree shot SCENE_OR_VIEW OUT.png [--assets DIR] [--save-dir DIR] [--lang ja|en] [--seconds S]\n";

void run(eng::Runtime& rt, float seconds) {
  for (long n = std::lround(seconds / kFrameTime); n > 0; --n) rt.frame(kFrameTime);
}

// The game scene shows its saved view on its first frames; then the navigator moves on.
bool showView(eng::Runtime& rt, const std::string& view) {
  run(rt, 2 * kFrameTime);
  if (moveToView(rt, view)) return true;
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
  if (args.size() != 2 || !eng::validResourceName(args[0])) {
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

  eng::HeadlessAudio audio;
  eng::HeadlessHost host;
  host.echo = true;
  host.lang = lang;
  eng::Runtime rt(eng::RuntimeOptions{root, (fs::path(saveDir) / "store.json").string()}, audio, host);
  // The first scene makes the long-lived services, so every scene shows the language asked for.
  rt.start();
  rt.frame(kFrameTime);
  rt.loadScene(scene ? name : "GameScene");
  rt.frame(kFrameTime);
  if (!scene && !showView(rt, name)) return 1;
  run(rt, seconds);

  std::string error;
  if (!eng::TakePicture(rt.drawList(), root, args[1], &error)) {
    std::cerr << "ERROR: " << error << "\n";
    return 1;
  }
  return 0;
}
