// The inventory: slots, selection, detail views, pick-ups and uses, its own save and load.
#include "core/AudioManager.h"
#include "core/Global.h"
#include "app_fixture.h"
#include "explore/Item.h"
#include "explore/Item1Manager.h"

namespace {

// Fixture for tests that drive the inventory through its own methods. They check three places: the
// sprites and views on the screen, the state in Global, and the store on disk. The helpers look
// their objects up at each call and keep no pointers, so they also serve tests that boot more than
// once.
class Inventory : public AppTest {
 protected:
  Item* item() { return live<Item>(); }
  Global& g() { return *Global::instance; }
  // A child lookup also finds inactive children, so an empty slot's icon still yields a handle
  // whose activeSelf() can be read.
  eng::Obj icon(int slot) { return rt->find("Item").FindChild("icon" + std::to_string(slot)); }
  std::string frame(int slot) { return icon(slot).GetComponent<eng::Image>()->sprite.name; }
  std::string picture(int slot) {
    return icon(slot).FindChild("Image").GetComponent<eng::Image>()->sprite.name;
  }
  // The detail views open under "About", oldest first.
  std::vector<std::string> detailViews() {
    std::vector<std::string> out;
    // Destruction waits for the end of the frame, so a view that was just replaced can still be
    // among the children here and must not be counted.
    for (const auto& c : rt->find("About").get()->children())
      if (!c->destroyed() && !c->pendingDestroy()) out.push_back(c->name);
    return out;
  }
  void closeDetailViews() {
    for (const auto& c : rt->find("About").get()->children()) eng::Destroy(c->handle());
    // The views only go at the end of a frame; without this one they would linger as pending.
    frames(1);
  }
};

TEST_F(Inventory, SlotsRestoreFromTheStoreAndEmptyOnesCannotBeTapped) {
  store("status4", std::string("got"));
  // Slot 2 holds item 4. The two numbers differ so that a mix-up of slot and item would show.
  store("positions2", 4);
  boot();
  EXPECT_FALSE(g().load);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(icon(s).activeSelf(), s == 2) << s;
  EXPECT_EQ(picture(2), "icons/icon4");
  EXPECT_EQ(view(), "room1");
}

TEST_F(Inventory, EachIconNameMapsToItsSlot) {
  boot();
  // Items 11 and 17 stand in for 1 and 7, so slot 1 holds 11 and slot 7 holds 17.
  for (int n = 0; n < 10; ++n) item()->OnGet(n == 1 || n == 7 ? 10 + n : n);  // 1 and 7 have puzzles of their own
  for (int s = 0; s < 10; ++s) {
    item()->OnClickIcon(icon(s));
    EXPECT_EQ(item()->selected, g().positions[s]) << s;
    EXPECT_EQ(frame(s), "icons/frame_selected") << s;
  }
}

TEST_F(Inventory, FirstTapSelectsSecondOpensTheViewAnotherMovesTheSelection) {
  boot();
  item()->OnGet(3);
  item()->OnGet(5);
  // Each pick-up opened a view of its own; with those gone, the views seen below come from taps
  // alone.
  closeDetailViews();
  item()->OnClickIcon(icon(0));
  EXPECT_EQ(item()->selected, 3);
  EXPECT_EQ(frame(0), "icons/frame_selected");
  EXPECT_TRUE(detailViews().empty());
  item()->OnClickIcon(icon(1));
  EXPECT_EQ(item()->selected, 5);
  EXPECT_EQ(frame(0), "icons/frame");
  EXPECT_EQ(frame(1), "icons/frame_selected");
  EXPECT_TRUE(detailViews().empty());
  item()->OnClickIcon(icon(1));
  EXPECT_EQ(item()->selected, -1);
  EXPECT_EQ(frame(1), "icons/frame");
  EXPECT_EQ(detailViews(), std::vector<std::string>{"Item5"});
  // A second view opened by a tap replaces the one the inventory opened last.
  item()->OnClickIcon(icon(0));
  // The first of these two taps selects item 3, the second opens it. No frame runs since Item5
  // opened, so the replacement shows at once.
  item()->OnClickIcon(icon(0));
  EXPECT_EQ(detailViews(), std::vector<std::string>{"Item3"});
}

TEST_F(Inventory, APickUpClearsTheSelectionAndOpensItsViewOnTopOfAnOpenOne) {
  boot();
  item()->OnGet(3);
  item()->OnClickIcon(icon(0));
  item()->OnGet(5);
  EXPECT_EQ(item()->selected, -1);
  EXPECT_EQ(frame(0), "icons/frame");
  // Unlike a tap, a pick-up leaves the open view in place and adds its own after it.
  EXPECT_EQ((std::vector<std::string>{"Item3", "Item5"}), detailViews());
  EXPECT_EQ(sounds(), (std::vector<std::string>{"audio/se0", "audio/se0"}));
  // The pick-up itself saves: there is no pause or quit before this read.
  EXPECT_EQ(onDisk().getString("status5", ""), "got");
  EXPECT_EQ(onDisk().getInt("positions1", 0), 5);
}

TEST_F(Inventory, TheRedBoxIconShowsItOpenOnceOpenedAndAfterALoad) {
  boot();
  item()->OnGet(3);
  item()->OnGet(kItemRedBox);
  frames(1);
  EXPECT_EQ(picture(1), "icons/icon1");
  // With the answer preset, one press of the button is enough to open the box.
  live<Item1Manager>()->redbox_answer = "rllr";
  live<Item1Manager>()->Onclick_lbutton();
  ASSERT_TRUE(g().open_item1);
  EXPECT_EQ(picture(1), "icons/icon1_open");
  EXPECT_EQ(picture(0), "icons/icon3");

  store("status1", std::string("got"));
  // This time the box lies in slot 0, so the open picture has to follow the item and not the slot.
  store("positions0", kItemRedBox);
  store("open_item1", 1);
  boot();
  EXPECT_EQ(picture(0), "icons/icon1_open");
}

TEST_F(Inventory, TheSelectedItemsNameTellsThePlateHalvesApart) {
  boot();
  item()->OnGet(kItemPlate);
  item()->OnGet(kItemOtherPlate);
  closeDetailViews();
  std::vector<std::string> names;
  for (int s : {0, 1}) {
    item()->OnClickIcon(icon(s));
    names.push_back(item()->nameText->text);
  }
  EXPECT_NE(names[0], names[1]);
}

TEST_F(Inventory, APickUpTakesTheLowestFreeSlot) {
  boot();
  for (int n : {2, 3, 4}) item()->OnGet(n);
  item()->OnUse(3);
  EXPECT_EQ(g().positions[1], -1);
  EXPECT_FALSE(icon(1).activeSelf());
  // Slots 0 and 2 are taken and 1 was just freed, so item 6 goes into 1 and not into 3.
  item()->OnGet(6);
  EXPECT_EQ(g().positions, (std::vector<int>{2, 6, 4, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(icon(1).activeSelf());
  EXPECT_EQ(picture(1), "icons/icon6");
}

TEST_F(Inventory, AFullInventoryStillTakesTheItemWithoutASlot) {
  boot();
  // Ten items fill slots 0 to 9.
  for (int n : {0, 2, 3, 4, 5, 6, 8, 9, 10, 11}) item()->OnGet(n);
  closeDetailViews();
  // Reading the sounds also empties the record, so only the next pick-up is heard below.
  sounds();
  item()->OnGet(12);
  EXPECT_EQ(g().status[12], "got");
  EXPECT_EQ(std::count(g().positions.begin(), g().positions.end(), 12), 0);
  EXPECT_EQ(sounds(), std::vector<std::string>{"audio/se0"});
  EXPECT_EQ(detailViews(), std::vector<std::string>{"Item12"});
  EXPECT_EQ(onDisk().getString("status12", ""), "got");
}

// A call that must change nothing: the handler's name, its argument and the log line expected.
struct RefusedCase {
  const char* op;
  int number;
  const char* line;
};

TEST_F(Inventory, RefusedPickUpsAndUsesOnlyLog) {
  const std::vector<RefusedCase> cases = {
      {"OnGet", 20, "20アイテム番号が間違っています アイテム番号：20"},
      {"OnGet", -1, "20アイテム番号が間違っています アイテム番号：-1"},
      {"OnUse", 25, "アイテム番号が間違っています アイテム番号：25"},
      {"OnUse", -3, "アイテム番号が間違っています アイテム番号：-3"},
      {"OnGet", 3, "アイテム3は、既に取得済みです。"},
  };
  store("status3", std::string("got"));
  store("positions0", 3);
  for (const RefusedCase& c : cases) {
    boot();
    const std::vector<std::string> before = g().status;
    const std::vector<int> slots = g().positions;
    // Selects item 3 first: an accepted pick-up or use would clear the selection, a refused one
    // must keep it.
    item()->OnClickIcon(icon(0));
    sounds();
    host.lines.clear();
    rt->invoke(*item(), c.op, eng::Arg(c.number));
    EXPECT_TRUE(logged(c.line)) << c.op << " " << c.number;
    EXPECT_EQ(g().status, before) << c.op << " " << c.number;
    EXPECT_EQ(g().positions, slots);
    EXPECT_EQ(item()->selected, 3);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(detailViews().empty());
  }
}

TEST_F(Inventory, UsingAnItemInNoSlotMarksItUsedClearsTheSelectionAndSaves) {
  boot();
  item()->OnGet(3);
  item()->OnClickIcon(icon(0));
  // Item 17 was never picked up, yet its use is accepted. Item 3 loses the selection but keeps its
  // slot.
  item()->OnUse(17);
  EXPECT_EQ(g().status[17], "used");
  EXPECT_EQ(item()->selected, -1);
  EXPECT_EQ(g().positions[0], 3);
  EXPECT_EQ(onDisk().getString("status17", ""), "used");
}

TEST_F(Inventory, GetCounterSilencesTheNextPickUps) {
  for (int start : {1, 3}) {
    // Pick-ups are saved at once, so without this the second round would find items 2, 3 and 4
    // already got and refuse them.
    clearStore();
    boot();
    item()->getCounter = start;
    sounds();
    std::vector<size_t> heardPerPickUp;
    for (int n : {2, 3, 4}) {
      item()->OnGet(n);
      heardPerPickUp.push_back(sounds().size());
    }
    // From 3, two pick-ups are silent and the third is heard; from 1, each is heard. Both end at
    // 1.
    EXPECT_EQ(heardPerPickUp, start == 1 ? (std::vector<size_t>{1, 1, 1}) : (std::vector<size_t>{0, 0, 1})) << start;
    EXPECT_EQ(item()->getCounter, 1);
  }
}

TEST_F(Inventory, SlotValuesOutsideTheItemNumbersCountAsEmptyAndAreTakenByThePickUp) {
  for (int bad : {-7, -2, 20, 99, 2147483647}) {
    clearStore();
    store("positions0", bad);
    store("positions1", 4);
    boot();
    EXPECT_FALSE(icon(0).activeSelf()) << bad;
    item()->OnClickIcon(icon(0));
    EXPECT_EQ(item()->selected, -1) << bad;
    EXPECT_TRUE(detailViews().empty());
    // The fallback is 0, itself an item number, so -1 can only come from a stored value.
    EXPECT_EQ(onDisk().getInt("positions0", 0), -1);  // mended at load
    item()->OnGet(5);  // the lowest slot that counts as empty
    EXPECT_EQ(g().positions[0], 5) << bad;
    EXPECT_TRUE(icon(0).activeSelf()) << bad;
    // Item 5 went into slot 0 alone; item 4 still holds slot 1.
    EXPECT_EQ(g().positions[2], -1);
    EXPECT_EQ(onDisk().getInt("positions0", 0), 5);
  }
}

TEST_F(Inventory, PauseAndQuitSaveTheInventoryKeysResumeSavesNothing) {
  boot();
  // Set directly, since OnGet would save by itself and hide whether the pause does.
  g().status[8] = "got";
  g().positions[4] = 8;
  g().presentScene = "room6_1";
  g().jpn = false;
  AudioManager::instance->bgm = false;
  rt->pause(true);
  eng::PrefStore disk = onDisk();
  EXPECT_EQ(disk.getString("status8", ""), "got");
  EXPECT_EQ(disk.getInt("positions4", 0), 8);
  EXPECT_EQ(disk.getString("presentScene", ""), "room6_1");
  // The fallback 99 is neither on nor off, so a key that was not saved fails the check.
  EXPECT_EQ(disk.getInt("jpn", 99), 0);
  EXPECT_EQ(disk.getInt("se", 99), 1);
  EXPECT_EQ(disk.getInt("bgm", 99), 0);
  g().status[9] = "got";
  rt->pause(false);
  // Item 9 changed after the pause had saved; it reaches the disk only with the quit below.
  EXPECT_EQ(onDisk().getString("status9", ""), "");
  rt->quit();
  EXPECT_EQ(onDisk().getString("status9", ""), "got");
}

TEST_F(Inventory, OwnLoadOnAnEmptyStoreSwitchesSoundOffAndFailsToMove) {
  boot();
  // The store is emptied under a running game, so OnLoad meets missing keys and reads the switches
  // as off.
  eng::PlayerPrefs::DeleteAll();
  item()->OnLoad();
  EXPECT_FALSE(AudioManager::instance->se);
  EXPECT_FALSE(AudioManager::instance->bgm);
  EXPECT_FALSE(g().jpn);
  EXPECT_EQ(g().presentScene, "");
  EXPECT_TRUE(logged(" : ゲームシーンのプレハブが見つかりません"));
  frames(1);
  // The failed move leaves the old room on the screen, though presentScene no longer names it.
  EXPECT_EQ(view(), "room1");
}

}  // namespace
