// The game state and the save store format.
#include "core/AudioManager.h"
#include "core/Global.h"
#include "app_fixture.h"
#include "platform/driver.h"
#include "explore/Item.h"
#include "frontend/AdMobManager.h"

namespace {

using Save = AppTest;

TEST_F(Save, EmptyStoreGivesAFreshStateAndTheFirstMoveWritesAllSeventyKeys) {
  boot();
  Global* g = Global::instance;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->presentScene, "room1");
  EXPECT_EQ(g->status, std::vector<std::string>(20, ""));
  EXPECT_EQ(g->positions, std::vector<int>(10, -1));
  EXPECT_EQ(g->drawer_answer, std::vector<int>(4, 0));
  EXPECT_EQ(g->box_answer, std::vector<int>(3, 0));
  EXPECT_EQ(g->totalItems, 20);
  EXPECT_FALSE(g->load);
  for (const std::string& f : kFlagKeys) EXPECT_FALSE(field<bool>(*g, f)) << f;
  // The game's own pacing, as the frame loops read it: 10 frames a second, no vsync.
  eng::FramePacer pacer(*rt);
  pacer.restart(0);
  pacer.nextSlot(0);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 0.1);
  EXPECT_FALSE(pacer.vsync());

  eng::PrefStore disk = onDisk();
  EXPECT_EQ(disk.values().size(), 70u);  // 20 + 10 + presentScene + se + bgm + 37 flags; no "jpn"
  for (int i = 0; i < 20; ++i) EXPECT_EQ(disk.getString("status" + std::to_string(i), "absent"), "") << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(disk.getInt("positions" + std::to_string(i), 99), -1) << i;
  EXPECT_EQ(disk.getString("presentScene", ""), "room1");
  EXPECT_EQ(disk.getInt("se", 99), 1);
  EXPECT_EQ(disk.getInt("bgm", 99), 1);
  for (const std::string& f : kFlagKeys) EXPECT_EQ(disk.getInt(f, 99), 0) << f;
}

// Every field of the game state is saved under its own name (an array as name + index),
// or marked in the table as one the store leaves out: a new field cannot be forgotten.
TEST_F(Save, EveryStateFieldIsSavedUnlessItsTableLeavesItOut) {
  boot();
  const eng::PrefStore disk = onDisk();
  const eng::ClassInfo* info = eng::Registry::get().find(Global::kType);
  ASSERT_NE(info, nullptr);
  for (const auto& [name, f] : info->fields) {
    const std::string key = f.kind.array ? name + "0" : name;
    EXPECT_EQ(disk.values().count(key), f.notStored ? 0u : 1u) << name;
  }
}

TEST_F(Save, StoredValuesAreReadWithTheirEncoding) {
  // Any non-zero integer is a set flag; a key never written is clear.
  const std::vector<int> stored = {1, 2, -1, 0};
  for (size_t i = 0; i < kFlagKeys.size(); ++i)
    if (i % 5 != 4) store(kFlagKeys[i], stored[i % 5]);
  store("status7", std::string("used"));
  store("status12", std::string("got"));
  store("positions3", 12);
  store("presentScene", std::string("room2"));
  boot();
  Global* g = Global::instance;
  for (size_t i = 0; i < kFlagKeys.size(); ++i) {
    // Allfairy follows the fairy flags, not all of which are set here.
    const bool expected = kFlagKeys[i] != std::string("Allfairy") && i % 5 < 3;
    EXPECT_EQ(field<bool>(*g, kFlagKeys[i]), expected) << kFlagKeys[i];
  }
  EXPECT_EQ(g->status[7], "used");
  EXPECT_EQ(g->status[12], "got");
  EXPECT_EQ(g->positions[3], 12);
  EXPECT_EQ(g->presentScene, "room2");
}

TEST_F(Save, EachFlagIsSavedUnderItsOwnNameAsOneOrZero) {
  boot();
  Global* g = Global::instance;
  // Two rounds give each flag both values, and neighbours in the table always differ. A flag
  // written under its neighbour's key would therefore show up as a 1 where 0 is expected, or the
  // reverse.
  for (int parity = 0; parity < 2; ++parity) {
    for (size_t i = 0; i < kFlagKeys.size(); ++i) field<bool>(*g, kFlagKeys[i]) = i % 2 == static_cast<size_t>(parity);
    g->OnSave();
    eng::PrefStore disk = onDisk();
    for (size_t i = 0; i < kFlagKeys.size(); ++i)
      EXPECT_EQ(disk.getInt(kFlagKeys[i], 99), i % 2 == static_cast<size_t>(parity) ? 1 : 0) << kFlagKeys[i];
  }
}

TEST_F(Save, SavesWriteTheSoundSwitchesAndLoadsLeaveLanguageAndLocksAlone) {
  host.lang = "en";
  // The stored value contradicts the system language set above, so a flag read from the store
  // would come out true.
  store("jpn", 1);
  boot();
  Global* g = Global::instance;
  EXPECT_FALSE(g->jpn);  // the language follows the system, never the store
  AudioManager::instance->se = false;
  // The 7 lives only in memory, as no key is kept for it. It must survive OnLoad(), which
  // therefore may not reset the lock answers to 0.
  g->drawer_answer[2] = 7;
  g->OnSave();
  EXPECT_EQ(onDisk().getInt("se", 99), 0);
  EXPECT_EQ(onDisk().getInt("bgm", 99), 1);
  g->OnLoad();
  EXPECT_EQ(g->drawer_answer[2], 7);
  EXPECT_FALSE(g->jpn);
}

struct LanguageCase {
  const char* system;
  bool jpn;
};

TEST_F(Save, LanguageFlagFollowsTheSystemLanguage) {
  for (const LanguageCase c : {LanguageCase{"ja", true}, {"ja-JP", true}, {"en", false}, {"fr", false}}) {
    host.lang = c.system;
    boot();
    // The instance is fetched again after each boot, since a pointer kept from an earlier round
    // would belong to the previous start.
    EXPECT_EQ(Global::instance->jpn, c.jpn) << c.system;
  }
}

struct KeyCase {
  std::vector<eng::Key> held;
  bool resets;
};

TEST_F(Save, DeveloperResetTakesLeftShiftAndCAndKeepsTheViewOnScreen) {
  const std::vector<KeyCase> cases = {{{eng::Key::C}, false},
                                      {{eng::Key::RightShift, eng::Key::C}, false},
                                      {{eng::Key::LeftShift}, false},
                                      {{eng::Key::LeftShift, eng::Key::C}, true}};
  for (const KeyCase& c : cases) {
    store("presentScene", std::string("room2"));
    store("room4_keyok", 1);
    store("status3", std::string("used"));
    boot();
    for (eng::Key k : c.held) rt->keyDown(k);
    frames(1);
    for (eng::Key k : c.held) rt->keyUp(k);
    frames(1);
    Global* g = Global::instance;
    EXPECT_EQ(logged("保存データ消去"), c.resets);
    EXPECT_EQ(onDisk().values().empty(), c.resets);
    EXPECT_EQ(g->room4_keyok, !c.resets);
    EXPECT_EQ(g->presentScene, c.resets ? "room1" : "room2");
    EXPECT_EQ(view(), "room2");
    host.lines.clear();
  }
  // The next save writes a complete fresh state.
  Global::instance->OnSave();
  eng::PrefStore disk = onDisk();
  EXPECT_EQ(disk.values().size(), 70u);
  EXPECT_EQ(disk.getString("presentScene", ""), "room1");
  EXPECT_EQ(disk.getString("status3", "absent"), "");
  EXPECT_EQ(disk.getInt("room4_keyok", 99), 0);
}

TEST_F(Save, ServicesInALaterSceneRemoveThemselvesAndChangeNothing) {
  boot();
  Global* g = Global::instance;
  AudioManager* a = AudioManager::instance;
  AdMobManager* ads = AdMobManager::instance;
  // These values differ from a fresh state, so a service that was replaced or initialised again
  // would be noticed below.
  g->status[2] = "got";
  g->fairy_ok = true;
  g->presentScene = "room3";
  a->se = false;
  eng::SceneManager::LoadScene("EndScene");
  // The scene change and the removal of surplus services take effect over frames, so the counts
  // are only meaningful after these have run.
  frames(3);
  ASSERT_EQ(rt->activeScene(), "EndScene");
  // An unchanged pointer together with a count of one shows that the first service stayed and no
  // second one lives beside it.
  EXPECT_EQ(Global::instance, g);
  EXPECT_EQ(AudioManager::instance, a);
  EXPECT_EQ(AdMobManager::instance, ads);
  EXPECT_EQ(count<Global>(), 1u);
  EXPECT_EQ(count<AudioManager>(), 1u);
  EXPECT_EQ(count<AdMobManager>(), 1u);
  EXPECT_EQ(g->status[2], "got");
  EXPECT_TRUE(g->fairy_ok);
  EXPECT_EQ(g->presentScene, "room3");
  EXPECT_FALSE(a->se);
}

}  // namespace

namespace {

struct Unreachable {
  const char* name;
  std::vector<std::pair<std::string, eng::PrefStore::Value>> stored;
  std::vector<int> positions;  // slots 0 to 3 after the load
  bool allfairy;
};

std::vector<std::pair<std::string, eng::PrefStore::Value>> allFairies(bool withAllfairy) {
  std::vector<std::pair<std::string, eng::PrefStore::Value>> out;
  for (int n = 1; n <= 19; ++n) out.emplace_back("fairy" + std::to_string(n) + "_get", 1);
  if (withAllfairy) out.emplace_back("Allfairy", 1);
  return out;
}

}  // namespace

TEST_F(Save, AStoreNoPlayCanReachIsMendedAtLoadWithOneLineAndTheRestKept) {
  const std::vector<Unreachable> cases = {
      {"a slot holding a used item", {{"status3", "used"}, {"positions0", 3}}, {-1, -1, -1, -1}, false},
      {"a slot holding an item never found", {{"positions1", 8}}, {-1, -1, -1, -1}, false},
      {"one item in two slots", {{"status4", "got"}, {"positions0", 4}, {"positions2", 4}}, {4, -1, -1, -1}, false},
      {"slot values never handed out",
       {{"status5", "got"}, {"positions0", 25}, {"positions1", -7}, {"positions2", 2147483647}, {"positions3", 19},
        {"status19", "got"}},
       {-1, -1, -1, -1},
       false},
      {"Allfairy with no fairy found", {{"Allfairy", 1}}, {-1, -1, -1, -1}, false},
      {"all 19 fairies without Allfairy", allFairies(false), {-1, -1, -1, -1}, true},
      {"all 19 fairies with Allfairy (reachable)", allFairies(true), {-1, -1, -1, -1}, true},
  };
  for (const Unreachable& c : cases) {
    clearStore();
    for (const auto& [key, v] : c.stored) store(key, v);
    store("room4_keyok", 1);
    store("presentScene", std::string("room2"));
    boot();
    Global* g = Global::instance;
    EXPECT_EQ(std::vector<int>(g->positions.begin(), g->positions.begin() + 4), c.positions) << c.name;
    EXPECT_EQ(g->Allfairy, c.allfairy) << c.name;
    EXPECT_TRUE(g->room4_keyok) << c.name;
    EXPECT_EQ(g->presentScene, "room2") << c.name;
    const auto mended = std::count_if(host.lines.begin(), host.lines.end(),
                                      [](const std::string& l) { return l.find("no play reaches") != std::string::npos; });
    EXPECT_EQ(mended, std::string(c.name).find("reachable") == std::string::npos ? 1 : 0) << c.name;
    EXPECT_EQ(onDisk().getInt("Allfairy", 99), c.allfairy ? 1 : 0) << c.name;
    host.lines.clear();
  }
}

TEST_F(Save, TheSavesOfOneFrameAreOneWriteSoTheBackupIsNeverHalfAnAction) {
  store("status3", std::string("got"));
  store("positions0", 3);
  boot();  // the first move saves: status3 got, status4 ""
  // One player action that saves twice: the empty pot used, then the pot of water taken.
  live<Item>()->OnUse(3);
  live<Item>()->OnGet(4);
  frames(1);
  eng::PrefStore disk = onDisk();
  EXPECT_EQ(disk.getString("status3", ""), "used");
  EXPECT_EQ(disk.getString("status4", ""), "got");
  eng::PrefStore backup(storePath() + ".bak");
  {
    const eng::LogTo quiet(nullptr);
    backup.open();
  }
  EXPECT_EQ(backup.getString("status3", ""), "got");
  EXPECT_EQ(backup.getString("status4", "absent"), "");
}
