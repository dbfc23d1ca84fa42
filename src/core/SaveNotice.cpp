/*
 * Checks for a failed save on each update, shows the notice once in the player's language, then
 * adds up frame time until it can be hidden. `told_` separates the two phases and is not reset
 * here, so later failures bring no second notice.
 */
#include "core/SaveNotice.h"

#include "core/Global.h"

ENG_REGISTER(SaveNotice);

namespace {
const char* kJapanese = "進行状況を保存できません";
const char* kEnglish = "Progress cannot be saved";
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
  if (!told_) {
    if (!eng::PlayerPrefs::SaveFailed()) return;
    told_ = true;
    const char* text = g->jpn ? kJapanese : kEnglish;
    if (message) message->text = text;
    notice.SetActive(true);
    eng::Debug::Log(std::string("notice shown: ") + text);
    return;
  }
  if (!notice.activeSelf()) return;
  // With `seconds` at 6 and 10 frames a second, this takes about 60 updates.
  shownFor_ += eng::Time::deltaTime();
  if (shownFor_ >= seconds) notice.SetActive(false);
}
