/*
 * Keeps the displayed number of missing fairies in step with the game state. At the first frame
 * the count is rebuilt from the found flags if fairy_ok is set; after that FairyGet raises it by
 * one per pick-up, and the last one shows the end button and saves. Update follows fairy_ok just
 * to show or hide the icon. The end button leads to the ending animation.
 */
#include "fairies/Fairy.h"

#include "core/AudioManager.h"
#include "core/Global.h"

Fairy* Fairy::instance = nullptr;

namespace {

const char* const kAllFound = "全員揃いました！\nEveryone got together!";

std::string missingText(int missing) { return "あと" + std::to_string(missing) + "人"; }

}  // namespace

void Fairy::Register(eng::ClassBuilder<Fairy>& b) {
  b.loads("EndAnimation");
  b.field("countText", &Fairy::countText)
      .field("fairy_icon", &Fairy::fairy_icon)
      .field("about_fairy", &Fairy::about_fairy)
      .field("EndButton", &Fairy::EndButton)
      .state("count", &Fairy::count)
      .state("fairyAll", &Fairy::fairyAll)
      .state("before_fairyok", &Fairy::before_fairyok);
  b.handler("FairyGet", &Fairy::FairyGet)
      .handler("FairyCountLoad", &Fairy::FairyCountLoad)
      .handler("Onclick_fairyicon", &Fairy::Onclick_fairyicon)
      .handler("Close_aboutfairy", &Fairy::Close_aboutfairy)
      .handler("Onclick_EndButton", &Fairy::Onclick_EndButton);
}

void Fairy::Start() {
  fairy_icon.SetActive(false);
  // Comes before the all-found test: with all 19 flags set it writes a remainder of 0, which the
  // closing text below then replaces.
  FairyCountLoad();
  instance = this;
  Global* g = Global::instance;
  if (g && g->Allfairy) {
    EndButton.SetActive(true);
    countText->text = kAllFound;
  } else {
    EndButton.SetActive(false);
  }
}

void Fairy::Update() {
  Global* g = Global::instance;
  // before_fairyok starts false, matching the icon hidden in Start, so SetActive runs only on a
  // change.
  if (!g || g->fairy_ok == before_fairyok) return;
  fairy_icon.SetActive(g->fairy_ok);
  before_fairyok = g->fairy_ok;
}

void Fairy::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Fairy::FairyCountLoad() {
  Global* g = Global::instance;
  if (!g) {
    eng::Debug::LogError("Fairy.FairyCountLoad: no game state");
    return;
  }
  // Until fairy_ok is set the flags are not read and count stays as it is: from a fresh 0 the text
  // gives 19 missing.
  if (g->fairy_ok) {
    // Rebuilt from the flags, so a second call does not count the fairies twice.
    const bool found[] = {g->fairy1_get,  g->fairy2_get,  g->fairy3_get,  g->fairy4_get,  g->fairy5_get,
                          g->fairy6_get,  g->fairy7_get,  g->fairy8_get,  g->fairy9_get,  g->fairy10_get,
                          g->fairy11_get, g->fairy12_get, g->fairy13_get, g->fairy14_get, g->fairy15_get,
                          g->fairy16_get, g->fairy17_get, g->fairy18_get, g->fairy19_get};
    count = 0;
    for (bool f : found) count += f ? 1 : 0;
  }
  countText->text = missingText(fairyAll - count);
}

// Counts on without looking at the flags, so it must run once per fairy: from 18 the next call
// reaches 19 and skips the early return.
void Fairy::FairyGet() {
  ++count;
  if (count != fairyAll) {
    countText->text = missingText(fairyAll - count);
    return;
  }
  countText->text = kAllFound;
  EndButton.SetActive(true);
  if (Global* g = Global::instance) {
    g->Allfairy = true;
    g->OnSave();
  }
}

void Fairy::Onclick_fairyicon() { about_fairy.SetActive(true); }

void Fairy::Close_aboutfairy() { about_fairy.SetActive(false); }

void Fairy::Onclick_EndButton() {
  eng::SceneManager::LoadScene("EndAnimation");
  if (AudioManager* audio = AudioManager::Of(kType)) {
    audio->PlaySE(kSoundSuccess);
    // Whatever the switch, so that the ending can start its own music.
    audio->AudioSource_BGM->Stop();
  }
  // The ad owner's folder sits above this one: reached by name.
  if (eng::Component* ads = eng::FindComponent("AdMobManager")) eng::SendMessage(*ads, "DestroyBanner");
}

ENG_REGISTER(Fairy);
