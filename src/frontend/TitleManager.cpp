#include "frontend/TitleManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "frontend/AdMobManager.h"

ENG_REGISTER(TitleManager);

void TitleManager::Register(eng::ClassBuilder<TitleManager>& b) {
  b.field("ContinueBtn", &TitleManager::ContinueBtn)
      .handler("PushStartButton", &TitleManager::PushStartButton)
      .handler("OnLoadBtn", &TitleManager::OnLoadBtn);
}

// The store, not the game state, decides: the game state defaults to "room1" even
// when nothing was ever saved.
void TitleManager::Awake() { ContinueBtn.SetActive(eng::PlayerPrefs::GetString("presentScene", "") != ""); }

void TitleManager::PushStartButton() {
  if (Global* g = Global::instance) {
    g->SaveDataDelete();
    g->load = false;
  } else {
    eng::Debug::LogError("TitleManager: no game state");
  }
  eng::SceneManager::LoadScene("OpeningScene");
}

void TitleManager::OnLoadBtn() {
  if (Global* g = Global::instance) g->load = true;
  else eng::Debug::LogError("TitleManager: no game state");
  AudioManager::Music(kMusicGame, kType);
  eng::SceneManager::LoadScene("GameScene");
  if (AdMobManager* ads = AdMobManager::instance) ads->RequestBanner();
  else eng::Debug::LogError("TitleManager: no ad manager");
}
