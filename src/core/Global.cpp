/*
 * Keeps the player's progress in one long-lived component and copies it to and from PlayerPrefs.
 * Awake claims the static instance, gives the vectors their lengths and then loads, because
 * loading walks the vectors by size. One table of keys and members drives the registration,
 * loading and saving of the progress flags. A load ends in repairLoaded, which brings slots,
 * statuses and the all-fairies flag back into agreement before anything else reads them.
 */
#include "core/Global.h"

#include <array>

#include "core/AudioManager.h"

// Null until the first Awake claims it, and again once that object is destroyed.
Global* Global::instance = nullptr;

namespace {

// One row covers a flag's registration, load and save; a new flag needs its row here and a larger
// array size.
struct Flag {
  // Serves both as state name and as store key, so changing it orphans the value in existing
  // saves.
  const char* key;
  bool Global::*member;
};

// Declaration order: the store is read and written in this order.
const std::array<Flag, 37> kFlags = {{
    {"room4_keyok", &Global::room4_keyok},
    {"fairyanima_ok", &Global::fairyanima_ok},
    {"fairy_ok", &Global::fairy_ok},
    {"drawer_ok", &Global::drawer_ok},
    {"drawer_open", &Global::drawer_open},
    {"open_item1", &Global::open_item1},
    {"fairy1_get", &Global::fairy1_get},
    {"fairy2_get", &Global::fairy2_get},
    {"fairy3_get", &Global::fairy3_get},
    {"fairy4_get", &Global::fairy4_get},
    {"fairy5_get", &Global::fairy5_get},
    {"fairy6_get", &Global::fairy6_get},
    {"fairy7_get", &Global::fairy7_get},
    {"fairy8_get", &Global::fairy8_get},
    {"fairy9_get", &Global::fairy9_get},
    {"fairy10_get", &Global::fairy10_get},
    {"fairy11_get", &Global::fairy11_get},
    {"fairy12_get", &Global::fairy12_get},
    {"fairy13_get", &Global::fairy13_get},
    {"fairy14_get", &Global::fairy14_get},
    {"fairy15_get", &Global::fairy15_get},
    {"fairy16_get", &Global::fairy16_get},
    {"fairy17_get", &Global::fairy17_get},
    {"fairy18_get", &Global::fairy18_get},
    {"fairy19_get", &Global::fairy19_get},
    {"room2_2Fok", &Global::room2_2Fok},
    {"open_floor", &Global::open_floor},
    {"water_anima", &Global::water_anima},
    {"fireplacebutton", &Global::fireplacebutton},
    {"room5door_ok", &Global::room5door_ok},
    {"room6door_ok", &Global::room6door_ok},
    {"room5box_ok", &Global::room5box_ok},
    {"room6drawer_ok", &Global::room6drawer_ok},
    {"window_anima", &Global::window_anima},
    {"snowno_ok", &Global::snowno_ok},
    {"room4num_ok", &Global::room4num_ok},
    {"Allfairy", &Global::Allfairy},
}};

constexpr int kItems = 20;
constexpr int kHandedOutItems = 19;  // item 19 is never handed out
// Six flags come before it, so the fairies fill kFlags[6] to kFlags[24] without a gap. A row
// inserted ahead of them or among them breaks the check in repairLoaded.
constexpr size_t kFirstFairy = 6;    // fairy1_get in kFlags
constexpr size_t kFairies = 19;
// Item walks ten slots of `positions` by index, so this must not drop below its totalIcons.
constexpr int kSlots = 10;

}  // namespace

void Global::Register(eng::ClassBuilder<Global>& b) {
  // The language follows the system at start; the other state left out of the store lives
  // for one session.
  b.state("jpn", &Global::jpn)
      .notStored()
      .state("drawer_answer", &Global::drawer_answer)
      .notStored()
      .state("drawer_input", &Global::drawer_input)
      .notStored()
      .state("box_answer", &Global::box_answer)
      .notStored()
      .state("presentScene", &Global::presentScene)
      .state("load", &Global::load)
      .notStored()
      .state("status", &Global::status)
      .state("positions", &Global::positions)
      .state("totalItems", &Global::totalItems)
      .notStored();
  for (const Flag& f : kFlags) b.state(f.key, f.member);
  b.handler("OnSave", &Global::OnSave).handler("OnLoad", &Global::OnLoad).handler("SaveDataDelete", &Global::SaveDataDelete);
}

void Global::Awake() {
  if (!instance) {
    instance = this;
    eng::DontDestroyOnLoad(gameObject());
  } else {
    eng::Destroy(gameObject());
  }
  // A duplicate runs the rest on itself only, which touches nothing of the survivor.
  drawer_answer.assign(4, 0);
  box_answer.assign(3, 0);
  totalItems = kItems;
  // Both lengths must be set before OnLoad, which fills existing entries and adds none.
  status.assign(kItems, "");
  positions.assign(kSlots, -1);
  // OnLoad below does not read "jpn", so the system language stands until the player switches or
  // Item::OnLoad runs.
  jpn = eng::Application::systemLanguage() == eng::SystemLanguage::Japanese;
  OnLoad();
  eng::QualitySettings::SetVSyncCount(0);
  eng::Application::SetTargetFrameRate(10);
}

void Global::Update() {
  // A duplicate must not answer the key and wipe the store a second time.
  if (instance != this) return;
  if (eng::Input::GetKey(eng::Key::LeftShift) && eng::Input::GetKeyDown(eng::Key::C)) SaveDataDelete();
}

void Global::OnDestroy() {
  // Only the owner clears the pointer; a dying duplicate would otherwise cut the game off from the
  // survivor.
  if (instance == this) instance = nullptr;
}

// The defaults describe a new game: no item held, slots at -1, room1, flags false. An empty store
// therefore loads as a fresh start.
void Global::OnLoad() {
  for (size_t i = 0; i < status.size(); ++i) status[i] = eng::PlayerPrefs::GetString("status" + std::to_string(i), "");
  for (size_t i = 0; i < positions.size(); ++i)
    positions[i] = eng::PlayerPrefs::GetInt("positions" + std::to_string(i), -1);
  presentScene = eng::PlayerPrefs::GetString("presentScene", "room1");
  for (const Flag& f : kFlags) this->*f.member = eng::PlayerPrefs::GetInt(f.key, 0) != 0;
  repairLoaded();
}

void Global::repairLoaded() {
  std::string mended;
  std::vector<bool> seen(status.size(), false);
  for (size_t i = 0; i < positions.size(); ++i) {
    const int n = positions[i];
    if (n == -1) continue;
    const bool handedOut = n >= 0 && n < kHandedOutItems;
    // The order matters: the range test comes first because it guards the indexing of `status` and
    // `seen`. With item 3 "got" and slots 0 and 2 both holding 3, slot 0 keeps it and slot 2 is
    // emptied as "in two slots".
    const char* why = !handedOut ? "never handed out" : status[n] != "got" ? "not held" : seen[n] ? "in two slots" : nullptr;
    if (handedOut) seen[n] = true;
    if (!why) continue;
    mended += " slot " + std::to_string(i) + " held " + std::to_string(n) + " (" + why + ");";
    positions[i] = -1;
  }
  // Allfairy is derived from the 19 fairy flags, whatever was stored: with 18 of them set it is
  // cleared.
  bool all = true;
  for (size_t i = kFirstFairy; i < kFirstFairy + kFairies; ++i) all = all && this->*kFlags[i].member;
  if (Allfairy != all) mended += std::string(" Allfairy ") + (all ? "set" : "cleared") + ";";
  Allfairy = all;
  // A duplicate (destroying itself) mends its own copy without a word.
  if (!mended.empty() && instance == this) eng::Debug::LogError("the saved game held a state no play reaches, mended:" + mended);
}

void Global::OnSave() {
  for (size_t i = 0; i < status.size(); ++i) eng::PlayerPrefs::SetString("status" + std::to_string(i), status[i]);
  for (size_t i = 0; i < positions.size(); ++i) eng::PlayerPrefs::SetInt("positions" + std::to_string(i), positions[i]);
  eng::PlayerPrefs::SetString("presentScene", presentScene);
  // The two sound switches live in AudioManager, so without it their stored values are left alone
  // rather than overwritten with a guess.
  if (AudioManager* audio = AudioManager::instance) {
    eng::PlayerPrefs::SetInt("se", audio->se ? 1 : 0);
    eng::PlayerPrefs::SetInt("bgm", audio->bgm ? 1 : 0);
  } else {
    eng::Debug::LogError("Global.OnSave: no audio service, \"se\" and \"bgm\" left as stored");
  }
  for (const Flag& f : kFlags) eng::PlayerPrefs::SetInt(f.key, this->*f.member ? 1 : 0);
  eng::PlayerPrefs::Save();
}

// Wipes the store, then reloads from it so that memory falls back to the defaults too. The lock
// answers and `jpn` are not part of OnLoad and keep their values.
void Global::SaveDataDelete() {
  eng::PlayerPrefs::DeleteAll();
  // Flushed at once, so that a new game survives the app being killed before its first save.
  eng::PlayerPrefs::Save();
  eng::Debug::Log("保存データ消去");
  OnLoad();
}

ENG_REGISTER(Global);

Global* Global::Of(const char* who) {
  if (!instance) eng::Debug::LogError(std::string(who) + ": no Global");
  return instance;
}
