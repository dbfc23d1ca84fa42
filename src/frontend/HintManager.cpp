/*
 * Decides which hint buttons the game state allows and shows the text for the one tapped, in
 * Japanese or English. Awake writes the introduction; Start hides the hint panel and runs the rule
 * table once over the eleven buttons. A tap goes through its numbered handler to ShowHint, which
 * picks the text from a second table. Closing marks the game state for loading and returns to the
 * game scene.
 */
#include "frontend/HintManager.h"

#include <string>

#include "core/Global.h"

ENG_REGISTER(HintManager);

namespace {

const char* const kIntroJa =
    "ヒントの項目ボタンをクリックするとヒントが出ます。\n項目ボタンのない時はヒントのない状態です。";
const char* const kIntroEn =
    "You can get a hint by tapping the hint button on the left.\nIf the hint button is not displayed, there is no hint to display.";

// Both languages sit in one entry, so that a hint keeps its number in either.
struct HintText {
  const char* ja;
  const char* en;
};

// Hint N is entry N - 1.
const HintText kHints[] = {
    {"外でフェアリーと会話しないと残りのフェアリーは出現しません。",
     "The rest of the fairies will not appear unless you talk to the first fairy outside."},
    {"食器棚一番上のカップの色を見て、ボタンの色を選択します。",
     "Look at the color of the cup at the top of the cupboard and choose the color of the button."},
    {"食器棚横のタペストリーの赤の方を押します。押す順番は赤い箱に。\n中の松ぼっくりは緑の棚の引き出しを開ける鍵です。",
     "Press the red side of the tapestry next to the cupboard.The order of pressing is on the lid of the red box.\nThe pine cone inside is the key to open the drawer on the green shelf."},
    {"ポットに水を汲んだら流しに流します。\n足元の排水口のワイヤーをアイテムで切り、流れて来た鍵を取得します。",
     "After drawing water into the pot, pour it into the sink. \n Cut the drain wire at your feet with an item and get the key."},
    {"食器棚の皿の絵と同じものを探します。\nその色を並び順に変えてください。",
     "Look for the same picture on the plate in the cupboard. \n Please change the color according to the arrangement of the picture."},
    {"緑の引き出しを開けたまま、ロフトに上り下を見ます。\nテーブルのローソクの数の順にボタンを押して下さい。\n三角の向きとロフト上から見た色をヒントに。",
     "With the green drawer open, look down from the loft. \n　Press the buttons in the order of the number of candles in the table. \n Consider the orientation of the triangle and the color seen from above the loft."},
    {"キャンドル前の壁の模様を見て、色ごとに文字を確認します。\n その文字を入力します。",
     "Look at the pattern on the wall in front of the candle and check the letters for each color. \n Enter that character."},
    {"両端のラインの色が違う４つの絵を、ラインの色を合わせて並べます。\n　並んだ中央のマークを表示します。",
     "Arrange the four pictures according to the color of the lines at both ends. \n Display the center mark lined up."},
    {"窓横の木を見て、赤い実の数を数えます。\n その数字の順に引き出しを開けてください。",
     "Look at the tree next to the window and count the number of red fruits. \n Open the drawers in that number order."},
    {"現れた数字を入力すると蓋が開きます。取得した写真で見た雪だるまを配置してあげてください。",
     "Enter the number that appears and the lid will open. Please place the snowman you saw in the acquired photo."},
    {"二つのプレートを合わせ、出てきた数字を玄関横の黒い箱ボタンに入力します。",
     "Put the two plates together and enter the numbers that come out into the black box button next to the entrance."}
};

using Condition = bool (*)(const Global&);

// A hint is offered once its puzzle is reached and withdrawn once it is solved.
struct HintRule {
  // A pointer to member, not to an object: the table is built once and works for whichever
  // HintManager runs Start.
  eng::Obj HintManager::*button;
  // Condition is a plain function pointer, so a lambda used here must capture nothing; what it
  // needs comes in through the Global argument.
  Condition offered;
  Condition withdrawn;
};

bool always(const Global&) { return true; }
// Tests for one exact status: an item that has moved on from "got" to "used" no longer matches
// "got". The number must be a valid index of status.
bool item(const Global& g, int number, const char* status) { return g.status[number] == status; }

// The order of the rows is free, since each names its own button; the texts in kHints are the ones
// tied to position. Rows can hand over to each other: room6door_ok withdraws hint 8 and at the
// same moment offers hints 9 and 10, which then go separately, on room6drawer_ok and snowno_ok.
// Hints 5 and 6 likewise share the used ladder as their offer but end on different flags.
const HintRule kRules[] = {
    {&HintManager::hint1button, always, [](const Global& g) { return g.fairy_ok; }},
    {&HintManager::hint2button, always, [](const Global& g) { return g.room4_keyok; }},
    {&HintManager::hint3button, [](const Global& g) { return item(g, kItemRedBox, "got"); }, [](const Global& g) { return g.drawer_ok; }},
    {&HintManager::hint4button, [](const Global& g) { return item(g, kItemPotOfWater, "got"); }, [](const Global& g) { return item(g, kItemKey, "got"); }},
    {&HintManager::hint5button, [](const Global& g) { return item(g, kItemLadder, "used"); }, [](const Global& g) { return g.fireplacebutton; }},
    {&HintManager::hint6button, [](const Global& g) { return item(g, kItemLadder, "used"); }, [](const Global& g) { return g.room5door_ok; }},
    {&HintManager::hint7button, [](const Global& g) { return item(g, kItemBurningMatch, "used"); }, [](const Global& g) { return g.room5box_ok; }},
    {&HintManager::hint8button, [](const Global& g) { return item(g, kItemCoin, "used"); }, [](const Global& g) { return g.room6door_ok; }},
    {&HintManager::hint9button, [](const Global& g) { return g.room6door_ok; }, [](const Global& g) { return g.room6drawer_ok; }},
    {&HintManager::hint10button, [](const Global& g) { return g.room6door_ok; }, [](const Global& g) { return g.snowno_ok; }},
    {&HintManager::hint11button, [](const Global& g) { return item(g, kItemOtherPlate, "got"); }, [](const Global& g) { return g.room4num_ok; }},
};

// Falls back to English when there is no game state.
bool japanese() {
  Global* g = Global::instance;
  return g && g->jpn;
}

}  // namespace

void HintManager::Register(eng::ClassBuilder<HintManager>& b) {
  b.loads("GameScene");
  b.field("text0", &HintManager::text0)
      .field("obj0", &HintManager::obj0)
      .field("text1", &HintManager::text1)
      .field("obj1", &HintManager::obj1)
      .field("hint1button", &HintManager::hint1button)
      .field("hint2button", &HintManager::hint2button)
      .field("hint3button", &HintManager::hint3button)
      .field("hint4button", &HintManager::hint4button)
      .field("hint5button", &HintManager::hint5button)
      .field("hint6button", &HintManager::hint6button)
      .field("hint7button", &HintManager::hint7button)
      .field("hint8button", &HintManager::hint8button)
      .field("hint9button", &HintManager::hint9button)
      .field("hint10button", &HintManager::hint10button)
      .field("hint11button", &HintManager::hint11button)
      .handler("Hint1button", &HintManager::Hint1button)
      .handler("Hin2button", &HintManager::Hin2button)
      .handler("Hint3button", &HintManager::Hint3button)
      .handler("Hint4button", &HintManager::Hint4button)
      .handler("Hint5button", &HintManager::Hint5button)
      .handler("Hint6button", &HintManager::Hint6button)
      .handler("Hint7button", &HintManager::Hint7button)
      .handler("Hint8button", &HintManager::Hint8button)
      .handler("Hint9button", &HintManager::Hint9button)
      .handler("Hint10button", &HintManager::Hint10button)
      .handler("Hint11button", &HintManager::Hint11button)
      .handler("Closebutton", &HintManager::Closebutton);
}

// Needs no game state, so the introduction appears even when Start gives up below.
void HintManager::Awake() { text0->text = japanese() ? kIntroJa : kIntroEn; }

// A withdrawn button is destroyed without being shown, whatever its offer says.
void HintManager::Start() {
  // Hidden ahead of the null check, so the hint panel starts closed in either case. Without a game
  // state the buttons keep whatever visibility the scene gave them.
  obj1.SetActive(false);
  const Global* g = Global::instance;
  if (!g) {
    eng::Debug::LogError("HintManager: no game state");
    return;
  }
  // Runs once per screen: a flag that changed while the screen was open would not alter the
  // buttons. With drawer_ok set, hint 3 is destroyed even if the red box still reads "got"; with
  // neither true, its button stays but is inactive.
  for (const HintRule& rule : kRules) {
    const eng::Obj& button = this->*rule.button;
    if (rule.withdrawn(*g)) button.Destroy();
    else button.SetActive(rule.offered(*g));
  }
}

// Takes the number on the button, from 1 to 11; anything else would index outside kHints. Hint 3
// reads kHints[2]. The language is looked up at each tap, and a new hint replaces the text of the
// one before, so the panel need not be closed in between.
void HintManager::ShowHint(int number) {
  obj1.SetActive(true);
  const HintText& hint = kHints[number - 1];
  text1->text = japanese() ? hint.ja : hint.en;
}

void HintManager::Hint1button() { ShowHint(1); }
// The registered handler name has this same spelling, so whatever calls it by name must use it
// too.
void HintManager::Hin2button() { ShowHint(2); }
void HintManager::Hint3button() { ShowHint(3); }
void HintManager::Hint4button() { ShowHint(4); }
void HintManager::Hint5button() { ShowHint(5); }
void HintManager::Hint6button() { ShowHint(6); }
void HintManager::Hint7button() { ShowHint(7); }
void HintManager::Hint8button() { ShowHint(8); }
void HintManager::Hint9button() { ShowHint(9); }
void HintManager::Hint10button() { ShowHint(10); }
void HintManager::Hint11button() { ShowHint(11); }

void HintManager::Closebutton() {
  // Set before the scene change is requested, so the flag already holds when the game scene
  // starts. A missing game state is logged, but the player still gets back to the game.
  if (Global* g = Global::instance) g->load = true;
  else eng::Debug::LogError("HintManager: no game state");
  eng::SceneManager::LoadScene("GameScene");
}
