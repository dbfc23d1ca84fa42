/*
 * Runs the title menu. Whether the store holds a saved scene decides both if the continue control
 * appears and if a new game asks first. Both ways into the game set the load flag on the shared
 * game state before asking for their scene: false for a new game, true for a continued one. A
 * missing game state is logged and the scene is loaded all the same.
 */
#include "frontend/TitleManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "frontend/AdMobManager.h"

ENG_REGISTER(TitleManager);

namespace {

// The store, not the game state, decides: the game state defaults to "room1" even
// when nothing was ever saved.
bool gameSaved() { return eng::PlayerPrefs::GetString("presentScene", "") != ""; }

}  // namespace

void TitleManager::Register(eng::ClassBuilder<TitleManager>& b) {
  b.loads("OpeningScene").loads("GameScene");
  b.field("ContinueBtn", &TitleManager::ContinueBtn)
      .field("confirm", &TitleManager::confirm)
      .field("confirmText", &TitleManager::confirmText)
      .field("yesText", &TitleManager::yesText)
      .field("noText", &TitleManager::noText)
      .handler("PushStartButton", &TitleManager::PushStartButton)
      .handler("OnLoadBtn", &TitleManager::OnLoadBtn)
      .handler("OnNewGame", &TitleManager::OnNewGame)
      .handler("OnNewGameCancel", &TitleManager::OnNewGameCancel);
}

void TitleManager::Awake() {
  ContinueBtn.SetActive(gameSaved());
  confirm.SetActive(false);
}

// A new game erases every saved step: one tap beside the continue control must not do that.
void TitleManager::OnNewGame() {
  if (!gameSaved()) {
    PushStartButton();
    return;
  }
  // A missing game state counts as not Japanese, so the question then appears in English.
  const bool japanese = Global::instance && Global::instance->jpn;
  if (confirmText)
    confirmText->text = japanese ? "はじめから遊びますか？\n今までの進み具合は消えます。"
                                 : "Start a new game?\nYour saved progress will be erased.";
  if (yesText) yesText->text = japanese ? "はい" : "Yes";
  if (noText) noText->text = japanese ? "いいえ" : "No";
  confirm.SetActive(true);
}

void TitleManager::OnNewGameCancel() { confirm.SetActive(false); }

// Erases without asking. OnNewGame calls it directly only when nothing is saved; any other caller
// must have the player's consent first.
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
  // Comes last, so a missing ad manager costs a log line and not the way into the game.
  if (AdMobManager* ads = AdMobManager::instance) ads->RequestBanner();
  else eng::Debug::LogError("TitleManager: no ad manager");
}
