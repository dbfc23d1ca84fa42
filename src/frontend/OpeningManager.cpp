/*
 * Shows the opening story in the player's language, starts the game music and, on the start
 * button, moves on to the game scene with a banner requested.
 */
#include "frontend/OpeningManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "frontend/AdMobManager.h"

ENG_REGISTER(OpeningManager);

namespace {
const char* const kStoryJa =
    "今日はクリスマスイブ…\nこんな山奥の僕の家なんて、今年もサンタさんは気が付かないんだろうな。";
const char* const kStoryEn =
    "Today is Christmas Eve…\nMy house in the back of the mountain. I wonder if Santa will find my house.";
}  // namespace

void OpeningManager::Register(eng::ClassBuilder<OpeningManager>& b) {
  b.loads("GameScene");
  b.field("comment", &OpeningManager::comment).field("obj", &OpeningManager::obj).handler("Startbutton", &OpeningManager::Startbutton);
}

void OpeningManager::Awake() {
  Global* g = Global::instance;
  // Only logged: the screen goes on with the English story.
  if (!g) eng::Debug::LogError("OpeningManager: no game state");
  comment->text = g && g->jpn ? kStoryJa : kStoryEn;
}

// Music starts here after a new game and goes on into the game scene.
void OpeningManager::Start() {
  AudioManager::Music(kMusicGame, kType);
}

void OpeningManager::Startbutton() {
  eng::SceneManager::LoadScene("GameScene");
  AudioManager::Effect(kSoundSuccess, kType);
  // Asked for after the scene load, so a missing ad manager costs the banner but does not keep the
  // game from starting.
  if (AdMobManager* ads = AdMobManager::instance) ads->RequestBanner();
  else eng::Debug::LogError("OpeningManager: no ad manager");
}
