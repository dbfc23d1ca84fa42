#include "explore/Move.h"

#include "core/Global.h"

void Move::Register(eng::ClassBuilder<Move>& b) { b.handler("OnMove", &Move::OnMove); }

void Move::Awake() { stage = eng::Find("stage"); }

namespace {
const std::string kFirstView = "room1";
}

void Move::OnMove(std::string sceneName) {
  eng::TemplatePtr view = eng::Resources::LoadTemplate("gameScenes/" + sceneName);
  if (!view) {
    eng::Debug::LogError(sceneName + " : ゲームシーンのプレハブが見つかりません");
    // With no view on screen yet (a damaged save), the game opens in the first room
    // rather than on a black stage; the rest of the save is kept.
    if (now || sceneName == kFirstView) return;
    sceneName = kFirstView;
    view = eng::Resources::LoadTemplate("gameScenes/" + sceneName);
    if (!view) return;
  }
  now.Destroy();
  now = eng::Instantiate(view);
  now.SetParent(stage);
  now.SetLocalPosition({0, 0});
  now.SetLocalScale({1, 1});
  Global* g = Global::instance;
  if (!g) {
    eng::Debug::LogError("Move.OnMove: no game state, " + sceneName + " not recorded");
    return;
  }
  // "ending" is shown but never becomes the view a later game resumes in.
  if (sceneName != "ending") g->presentScene = sceneName;
  g->OnSave();
}

ENG_REGISTER(Move);
