#include "frontend/SystemWindow.h"

#include "core/AudioManager.h"
#include "core/Global.h"

ENG_REGISTER(SystemWindow);

namespace {

constexpr float kChosen = 1;
constexpr float kNotChosen = 0.3f;

// Only the object's own picture dims; its label stays as it is. The choice in force takes
// no tap, so a tap switches only when it lands on the other choice.
void showChoice(const eng::Obj& o, bool chosen) {
  eng::Ref<eng::Image> image = o.GetComponent<eng::Image>();
  image->color.a = chosen ? kChosen : kNotChosen;
  if (eng::Ref<eng::Button> button = o.GetComponent<eng::Button>()) button->interactable = !chosen;
}

}  // namespace

void SystemWindow::Register(eng::ClassBuilder<SystemWindow>& b) {
  b.field("system", &SystemWindow::system)
      .field("se_bg", &SystemWindow::se_bg)
      .field("se_on", &SystemWindow::se_on)
      .field("se_off", &SystemWindow::se_off)
      .field("bgm_bg", &SystemWindow::bgm_bg)
      .field("bgm_on", &SystemWindow::bgm_on)
      .field("bgm_off", &SystemWindow::bgm_off)
      .field("slider", &SystemWindow::slider)
      .field("wt_btn", &SystemWindow::wt_btn)
      .field("jpn", &SystemWindow::jpn)
      .field("eng", &SystemWindow::eng)
      .field("privacypolicy", &SystemWindow::privacypolicy)
      .handler("OnOpen", &SystemWindow::OnOpen)
      .handler("OnClose", &SystemWindow::OnClose)
      .handler("click_Language", &SystemWindow::click_Language)
      .handler("OnSE", &SystemWindow::OnSE)
      .handler("OnBGM", &SystemWindow::OnBGM)
      .handler("OnVolumeBGM", &SystemWindow::OnVolumeBGM)
      .handler("PrivacypolicyButton", &SystemWindow::PrivacypolicyButton)
      .handler("Closebutton", &SystemWindow::Closebutton);
}

// The switch pictures show the switches in memory, not what the store holds.
void SystemWindow::Start() {
  AudioManager* audio = AudioManager::Of(kType);
  if (!audio) return;
  se_bg->sprite = audio->se ? se_on : se_off;
  bgm_bg->sprite = audio->bgm ? bgm_on : bgm_off;
  slider->value = audio->AudioSource_BGM->volume;
}

void SystemWindow::Update() {
  const bool japanese = Global::instance && Global::instance->jpn;
  if (shownJapanese_ == japanese) return;
  shownJapanese_ = japanese;
  showChoice(jpn, japanese);
  showChoice(eng, !japanese);
}

void SystemWindow::OnOpen() { system.SetActive(true); }

// Flushed at once, so that a switch survives the app being killed before its next save.
void SystemWindow::OnClose() {
  system.SetActive(false);
  AudioManager* audio = AudioManager::Of(kType);
  if (!audio) return;
  eng::PlayerPrefs::SetInt("se", audio->se ? 1 : 0);
  eng::PlayerPrefs::SetInt("bgm", audio->bgm ? 1 : 0);
  eng::PlayerPrefs::Save();
}

void SystemWindow::click_Language() {
  Global* g = Global::instance;
  if (!g) {
    eng::Debug::LogError("SystemWindow: no game state");
    return;
  }
  g->jpn = !g->jpn;
}

void SystemWindow::OnSE() {
  AudioManager* audio = AudioManager::Of(kType);
  if (!audio) return;
  audio->se = !audio->se;
  se_bg->sprite = audio->se ? se_on : se_off;
}

// Music switched on starts only in the game scene; elsewhere the next screen starts it.
void SystemWindow::OnBGM() {
  AudioManager* audio = AudioManager::Of(kType);
  if (!audio) return;
  if (audio->bgm) {
    audio->bgm = false;
    audio->AudioSource_BGM->Stop();
    bgm_bg->sprite = bgm_off;
    return;
  }
  audio->bgm = true;
  bgm_bg->sprite = bgm_on;
  if (eng::SceneManager::ActiveSceneName() == "GameScene") audio->PlayBGM(kMusicGame);
}

void SystemWindow::OnVolumeBGM() {
  if (AudioManager* audio = AudioManager::Of(kType)) audio->AudioSource_BGM->volume = slider->value;
}

void SystemWindow::PrivacypolicyButton() { privacypolicy.SetActive(true); }

void SystemWindow::Closebutton() { privacypolicy.SetActive(false); }
