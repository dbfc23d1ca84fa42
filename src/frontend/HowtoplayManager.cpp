/*
 * Opens and closes the how-to-play panel. The text is chosen at opening time from two built-in
 * versions, by the language flag of the game state; closing just hides the panel.
 */
#include "frontend/HowtoplayManager.h"

#include "core/Global.h"

ENG_REGISTER(HowtoplayManager);

namespace {
const char* const kHowtoJa =
    "気になる所や物ををタップで調べてください。\n左右下の「>>」マークで移動ができます。\nアイテム欄に入ったアイテムは、\n〇1回タップで選択した状態になります。（アイテムの使用が可能です。）\n〇選択した状態をもう一度タップすると拡大表示されます。\n〇アイテムからアイテムが取得できたり、アイテムにアイテムを使用することもあります。\nこのゲームはオートセーブですので、LoadGameからお入りいただきますと、続きからプレイできます。";
const char* const kHowtoEn =
    "Tap any areas or objects to search.\nYou can move using the “>>” mark on the bottom left or right.\nItems on the inventory:\n〇Tap once to select. (items can now be used.)\n〇Tap once more to enlarge.\n〇A new item can be spawned from an item, or an item can be used on another item.\nThis game has auto-save feature. \nResume from LoadGame to continue playing from your last autosave location.";
}  // namespace

void HowtoplayManager::Register(eng::ClassBuilder<HowtoplayManager>& b) {
  b.field("howtoplay", &HowtoplayManager::howtoplay)
      .field("comment", &HowtoplayManager::comment)
      .field("obj", &HowtoplayManager::obj)
      .handler("Howtobutton", &HowtoplayManager::Howtobutton)
      .handler("Howto_close", &HowtoplayManager::Howto_close);
}

// Writes the text at each opening, so a language change made in between shows the next time.
void HowtoplayManager::Howtobutton() {
  howtoplay.SetActive(true);
  Global* g = Global::instance;
  // The && binds tighter than the ?:, so a null game state gives the English text.
  comment->text = g && g->jpn ? kHowtoJa : kHowtoEn;
}

void HowtoplayManager::Howto_close() { howtoplay.SetActive(false); }
