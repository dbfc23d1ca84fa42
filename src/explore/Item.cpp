/*
 * Runs the inventory bar: picking items up, selecting, viewing and using them. The truth about
 * slots lies in Global's `positions` and `status`; `list` and `images` hold the scene objects for
 * the same slot indexes and must be changed along with them. Awake finds those objects, and Start
 * then draws the saved slots and moves to the saved room. Global must have run its Awake before
 * this one, since the item count is taken from it once.
 */
#include "explore/Item.h"

#include <charconv>

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"

namespace {

// Callers must still return on null; this only adds the log line.
Global* state(const char* who) {
  if (!Global::instance) eng::Debug::LogError(std::string("Item.") + who + ": no game state");
  return Global::instance;
}

const std::string kOutOfRange = "アイテム番号が間違っています アイテム番号：";

struct ItemName {
  const char* jpn;
  const char* eng;
};

// Short names, as the detail views title them.
const ItemName kNames[] = {
    {"フック", "Hook"},          {"赤い箱", "Red box"},        {"はさみ", "Scissors"},
    {"空のポット", "Empty pot"},  {"水の入ったポット", "Pot of water"}, {"鍵", "Key"},
    {"はしご", "Ladder"},        {"カード", "Card"},           {"ドライバー", "Screwdriver"},
    {"マッチ", "Match"},         {"火のついたマッチ", "Burning match"}, {"コイン", "Coin"},
    {"スパナ", "Spanner"},       {"写真", "Photo"},            {"取っ手", "Handle"},
    {"上のプレート", "Upper plate"}, {"下のプレート", "Lower plate"}, {"合わさったプレート", "Joined plates"},
    {"雪だるま", "Snowman"},
};
// 19 names for items 0 to 18; item 19 has none, so its nameplate stays hidden.
constexpr int kNamedItems = sizeof(kNames) / sizeof(kNames[0]);

// An item's inventory icon; the red box shows open once it is.
std::string iconOf(int itemNumber) {
  const bool open = itemNumber == kItemRedBox && Global::instance && Global::instance->open_item1;
  // Item 1 gives "icons/icon1", or "icons/icon1_open" once open_item1 is set.
  return "icons/icon" + std::to_string(itemNumber) + (open ? "_open" : "");
}

}  // namespace

void Item::Register(eng::ClassBuilder<Item>& b) {
  b.field("notSelectedImage", &Item::notSelectedImage)
      .field("selectedImage", &Item::selectedImage)
      .field("getCounter", &Item::getCounter)
      .field("nameplate", &Item::nameplate)
      .field("nameText", &Item::nameText)
      .state("selected", &Item::selected)
      .state("totalItems", &Item::totalItems)
      .state("totalIcons", &Item::totalIcons)
      .state("getFlag", &Item::getFlag);
  b.handler("OnClickIcon", &Item::OnClickIcon)
      .handler("OnDeselect", &Item::OnDeselect)
      .handler("OnView", &Item::OnView)
      .handler("OnGet", &Item::OnGet)
      .handler("OnUse", &Item::OnUse)
      .handler("OnSave", &Item::OnSave)
      .handler("OnLoad", &Item::OnLoad)
      .handler("CreateItemlist", &Item::CreateItemlist);
}

void Item::Awake() {
  Global* g = state("Awake");
  totalItems = g ? g->totalItems : 0;
  selected = -1;
  totalIcons = 10;
  list.assign(totalIcons, {});
  images.assign(totalIcons, {});
  std::vector<eng::Obj> icons = eng::FindGameObjectsWithTag("icon");
  if (icons.size() > static_cast<size_t>(totalIcons)) icons.resize(totalIcons);
  // Icons are matched by name because the order of the tag search need not be the slot order.
  for (int a = 0; a < totalIcons; ++a)
    for (const eng::Obj& icon : icons)
      if (icon.name() == "icon" + std::to_string(a)) list[a] = icon;
  // Each icon has two images: the child "Image" shows the item, while the icon's own image is the
  // frame that selection swaps.
  for (int a = 0; a < totalIcons; ++a) images[a] = list[a].FindChild("Image").GetComponent<eng::Image>();
}

void Item::Start() {
  CreateItemlist();
  if (Global* g = Global::instance) g->load = false;
}

// Saves on pause as well, because a suspended app can be killed without a quit event.
void Item::OnApplicationPause(bool paused) {
  if (paused) OnSave();
}

void Item::OnApplicationQuit() { OnSave(); }

// With 20 items this accepts 0 to 19. Without a game state at Awake the count is 0 and no value
// passes.
bool Item::holdsItem(int slotValue) const { return slotValue >= 0 && slotValue < totalItems; }

// A slot holding anything but an item number (a damaged store) counts as free, so that it
// is not lost for good.
int Item::freeSlot() const {
  Global* g = Global::instance;
  if (!g) return -1;
  for (int i = 0; i < totalIcons; ++i)
    if (!holdsItem(g->positions[i])) return i;
  return -1;
}

// Returns -1 when the item is in no slot. Asking for -1 would match the first empty slot, which is
// why OnDeselect rules that value out first.
int Item::slotOf(int itemNumber) const {
  Global* g = Global::instance;
  if (!g) return -1;
  for (int i = 0; i < totalIcons; ++i)
    if (g->positions[i] == itemNumber) return i;
  return -1;
}

// Besides drawing the slots this moves the navigator to presentScene, so calling it also changes
// the room. The icons are drawn even when there is no navigator.
void Item::CreateItemlist() {
  Global* g = state("CreateItemlist");
  if (!g) return;
  for (int i = 0; i < totalIcons; ++i) {
    const int n = g->positions[i];
    // Anything but an item number (a damaged store) shows as an empty slot.
    if (!holdsItem(n)) {
      list[i].SetActive(false);
      continue;
    }
    images[i]->sprite = eng::Resources::LoadSprite(iconOf(n));
  }
  Move* move = FindNavigator();
  if (!move) {
    eng::Debug::LogError("Item.CreateItemlist: no navigator");
    return;
  }
  move->OnMove(g->presentScene);
}

void Item::OnClickIcon(eng::Obj selectIcon) {
  Global* g = state("OnClickIcon");
  if (!g) return;
  const std::string name = selectIcon.name();
  int slot = -1;
  if (name.size() > 4 && name.compare(0, 4, "icon") == 0) {
    const char* end = name.data() + name.size();
    // The number must reach the end of the name: "icon7" gives slot 7, while "icon7b" stops early
    // and is refused.
    if (std::from_chars(name.data() + 4, end, slot).ptr != end) slot = -1;
  }
  if (slot < 0 || slot >= totalIcons) {
    eng::Debug::LogError("Item.OnClickIcon: not an inventory icon: " + name);
    return;
  }
  const int itemInSlot = g->positions[slot];
  if (!holdsItem(itemInSlot)) return;
  if (selected != -1) {
    // A second tap on the selected item opens its view. OnView comes first because OnDeselect
    // resets `selected` to -1.
    if (selected == itemInSlot) {
      OnView(selected);
      OnDeselect();
      return;
    }
    // Must run before `selected` is overwritten, as it finds the old frame through that value.
    OnDeselect();
  }
  selectIcon.GetComponent<eng::Image>()->sprite = selectedImage;
  selected = itemInSlot;
  showSelectedName();
}

void Item::OnDeselect() {
  if (selected == -1) return;
  const int slot = slotOf(selected);
  // An item that is in no slot has no frame to restore, and the selection is then left as it is.
  if (slot < 0) return;
  list[slot].GetComponent<eng::Image>()->sprite = notSelectedImage;
  selected = -1;
  showSelectedName();
}

void Item::showSelectedName() {
  const bool named = selected >= 0 && selected < kNamedItems;
  nameplate.SetActive(named);
  if (!named || !nameText) return;
  const bool japanese = Global::instance && Global::instance->jpn;
  nameText->text = japanese ? kNames[selected].jpn : kNames[selected].eng;
}

// getFlag works for one call only: OnGet sets it just before calling, and it is cleared here. Any
// other call first removes the view held in `about`.
void Item::OnView(int itemNumber) {
  if (getFlag) {
    // A pick-up opens its view on top of whatever detail view is open.
    getFlag = false;
  } else {
    about.Destroy();
  }
  eng::TemplatePtr view = eng::Resources::LoadTemplate("about/Item" + std::to_string(itemNumber));
  // Without a template nothing new opens, though the previous view may already be gone.
  if (!view) return;
  about = eng::Instantiate(view);
  // Parent first: the scale and position set next are relative to it.
  about.SetParent(eng::Find("About"));
  about.SetLocalScale({1, 1});
  about.SetLocalPosition({0, 0});
}

void Item::OnGet(int itemNumber) {
  Global* g = state("OnGet");
  if (!g) return;
  if (itemNumber < 0 || itemNumber >= totalItems) {
    eng::Debug::LogError(std::to_string(totalItems) + kOutOfRange + std::to_string(itemNumber));
    return;
  }
  // Only "got" blocks a pick-up; an item marked "used" can be picked up again and takes a new
  // slot.
  if (g->status[itemNumber] == "got") {
    eng::Debug::Log("アイテム" + std::to_string(itemNumber) + "は、既に取得済みです。");
    return;
  }
  g->status[itemNumber] = "got";
  // A full inventory leaves the item without a slot; the rest still happens.
  if (const int slot = freeSlot(); slot >= 0) {
    g->positions[slot] = itemNumber;
    images[slot]->sprite = eng::Resources::LoadSprite(iconOf(itemNumber));
    list[slot].SetActive(true);
  }
  // Counts silent pick-ups: starting at 3, the first two make no sound, and the third and later
  // ones do, since the counter then stays at 1.
  if (getCounter == 1) {
    AudioManager::Effect(kSoundSuccess, kType);
  } else {
    --getCounter;
  }
  OnDeselect();
  getFlag = true;
  OnView(itemNumber);
  g->OnSave();
}

void Item::OnUse(int itemNumber) {
  Global* g = state("OnUse");
  if (!g) return;
  if (itemNumber < 0 || itemNumber >= totalItems) {
    eng::Debug::LogError(kOutOfRange + std::to_string(itemNumber));
    return;
  }
  g->status[itemNumber] = "used";
  // Must come before the slot is freed: OnDeselect looks the item up by slot, and with the slot at
  // -1 it would find nothing and leave the item selected.
  OnDeselect();
  if (const int slot = slotOf(itemNumber); slot >= 0) {
    g->positions[slot] = -1;
    list[slot].SetActive(false);
  }
  g->OnSave();
}

// Changes only the picture on screen and stores nothing; the next CreateItemlist draws what iconOf
// chooses.
void Item::OnChangeIconImage(int itemNumber, const std::string& imageName) {
  if (const int slot = slotOf(itemNumber); slot >= 0)
    images[slot]->sprite = eng::Resources::LoadSprite("icons/" + imageName);
}

// Unlike Global::OnSave this also writes the language but not the progress flags, which reach the
// store only through Global.
void Item::OnSave() {
  Global* g = state("OnSave");
  if (!g) return;
  for (size_t i = 0; i < g->status.size(); ++i) eng::PlayerPrefs::SetString("status" + std::to_string(i), g->status[i]);
  for (size_t i = 0; i < g->positions.size(); ++i)
    eng::PlayerPrefs::SetInt("positions" + std::to_string(i), g->positions[i]);
  if (AudioManager* audio = AudioManager::instance) {
    eng::PlayerPrefs::SetInt("se", audio->se ? 1 : 0);
    eng::PlayerPrefs::SetInt("bgm", audio->bgm ? 1 : 0);
  } else {
    eng::Debug::LogError("Item.OnSave: no audio service, \"se\" and \"bgm\" left as stored");
  }
  eng::PlayerPrefs::SetString("presentScene", g->presentScene);
  eng::PlayerPrefs::SetInt("jpn", g->jpn ? 1 : 0);
  eng::PlayerPrefs::Save();
}

void Item::OnLoad() {
  Global* g = state("OnLoad");
  if (!g) return;
  for (size_t i = 0; i < g->status.size(); ++i) g->status[i] = eng::PlayerPrefs::GetString("status" + std::to_string(i), "");
  for (size_t i = 0; i < g->positions.size(); ++i) {
    const std::string key = "positions" + std::to_string(i);
    eng::Debug::Log(std::to_string(eng::PlayerPrefs::GetInt(key, 0)));
    g->positions[i] = eng::PlayerPrefs::GetInt(key, -1);
  }
  // A switch missing from the store reads as 0 and so turns off.
  if (AudioManager* audio = AudioManager::instance) {
    audio->se = eng::PlayerPrefs::GetInt("se", 0) != 0;
    audio->bgm = eng::PlayerPrefs::GetInt("bgm", 0) != 0;
  }
  g->presentScene = eng::PlayerPrefs::GetString("presentScene", "");
  g->jpn = eng::PlayerPrefs::GetInt("jpn", 0) != 0;
  g->load = false;
  // Mending comes before drawing, so that the bar never shows a slot that is about to be emptied.
  g->repairLoaded();
  CreateItemlist();
}

ENG_REGISTER(Item);
