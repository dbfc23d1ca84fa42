#include "frontend/HintbuttonManager.h"

#include "core/AudioManager.h"
#include "frontend/AdMobManager.h"

ENG_REGISTER(HintbuttonManager);

void HintbuttonManager::Register(eng::ClassBuilder<HintbuttonManager>& b) {
  b.loads("HintScene");
  b.handler("Onclick_hintbutton", &HintbuttonManager::Onclick_hintbutton);
}

// The hint screen is reached whether or not a video is ready; a reward loads it again.
void HintbuttonManager::Onclick_hintbutton() {
  eng::SceneManager::LoadScene("HintScene");
  if (AudioManager* audio = AudioManager::Of(kType)) audio->StopSE();
  AdMobManager* ads = AdMobManager::instance;
  if (!ads || !ads->rewardBasedVideo) {
    eng::Debug::LogError("HintbuttonManager: no rewarded video");
    return;
  }
  ads->rewardBasedVideo->Show();
}
