#include "core/SaveNotice.h"

#include "core/Global.h"

ENG_REGISTER(SaveNotice);

namespace {
const char* kJapanese = "進行状況を保存できません";
const char* kEnglish = "Progress cannot be saved";
const char* kJapaneseAgain = "進行状況をまた保存できます";
const char* kEnglishAgain = "Progress can be saved again";
}  // namespace

void SaveNotice::Register(eng::ClassBuilder<SaveNotice>& b) {
  b.field("notice", &SaveNotice::notice)
      .field("message", &SaveNotice::message)
      .field("seconds", &SaveNotice::seconds)
      .state("shownFor", &SaveNotice::shownFor_)
      .state("told", &SaveNotice::told_);
}

void SaveNotice::Update() {
  // A copy brought by a later scene load goes with its game state's duplicate.
  Global* g = Global::instance;
  if (!g || g->gameObject() != gameObject()) return;
  // Told once when saving stops, and once when a later save gets through again.
  if (told_ != eng::PlayerPrefs::SaveFailed()) {
    told_ = !told_;
    const char* text = told_ ? (g->jpn ? kJapanese : kEnglish) : (g->jpn ? kJapaneseAgain : kEnglishAgain);
    if (message) message->text = text;
    notice.SetActive(true);
    shownFor_ = 0;
    eng::Debug::Log(std::string(told_ ? "notice shown: " : "notice: ") + text);
    return;
  }
  if (!notice.activeSelf()) return;
  shownFor_ += eng::Time::deltaTime();
  if (shownFor_ >= seconds) notice.SetActive(false);
}
