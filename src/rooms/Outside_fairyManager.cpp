/*
 * Shows the first fairy's speech in the player's language, English when there is no Global, and
 * starts the hunt when the player leaves. Backbutton does that work: it plays the sound, triggers
 * the fairy icon, raises fairy_ok and navigates back outside.
 */
#include "rooms/Outside_fairyManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"
#include "fairies/Fairy.h"

ENG_REGISTER(Outside_fairyManager);

namespace {

const char* const kSpeechJa =
    "この木に飾りつけをしたいのね？\n私の仲間があと19人どこかに隠れているから、全員探してくれたらみんなで協力するわよ。\n"
    "そろそろみんな出てくるはずよ。じゃあ、私は待機してますね。";
const char* const kSpeechEn =
    "You want to decorate this tree, don't you?\nIf you find all my friends, we'll decorate them together.\n"
    "There should be 19 friends hiding, so look for it.\nIt's about time everyone shows up.Come on, I'm waiting here.";

}  // namespace

void Outside_fairyManager::Register(eng::ClassBuilder<Outside_fairyManager>& b) {
  b.field("fairy_text", &Outside_fairyManager::fairy_text).field("com_fairy", &Outside_fairyManager::com_fairy);
  b.handler("Backbutton", &Outside_fairyManager::Backbutton);
}

void Outside_fairyManager::Awake() {
  Global* g = Global::Of(Outside_fairyManager::kType);
  fairy_text->text = g && g->jpn ? kSpeechJa : kSpeechEn;
}

void Outside_fairyManager::Start() {
  move = FindNavigator(Outside_fairyManager::kType);
}

void Outside_fairyManager::Backbutton() {
  AudioManager::Effect(kSoundSuccess, Outside_fairyManager::kType);
  // A missing Fairy is logged but doesn't stop the hunt from starting.
  if (Fairy::instance)
    Fairy::instance->Onclick_fairyicon();
  else
    eng::Debug::LogError("Outside_fairyManager: no Fairy");
  Global* g = Global::Of(Outside_fairyManager::kType);
  if (!g) return;
  // Must be set before the move, because OutsideManager::Start reads it to decide whether fairy 2,
  // item 0 and the back button appear.
  g->fairy_ok = true;
  if (move) move->OnMove("outside");
}
