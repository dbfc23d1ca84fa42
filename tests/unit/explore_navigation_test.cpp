// The navigator and the navigation handlers with their conditions.
#include <functional>

#include "core/Global.h"
#include "app_fixture.h"
#include "explore/Move.h"
#include "explore/MoveMethod.h"

namespace {

using Navigation = AppTest;

// One row of the table: `given` changes the live Global after the boot, so the condition is met in
// memory only, and the handler named by `handler` is then called by its name. The expected view is
// checked in three places: on screen, in presentScene and on disk.
struct MoveCase {
  const char* handler;
  std::function<void(Global&)> given;
  const char* shown;  // the view afterwards; "start" when the tap is refused
};

const auto none = [](Global&) {};

TEST_F(Navigation, HandlersMoveOnlyWhileTheirConditionHolds) {
  // Conditional handlers get rows on both sides of their condition. For example Gotoroom5_1_desk
  // needs status[10] to be "used", and "got" is not enough. It then stays open with fairy13_get or
  // room6door_ok alone, and is refused once both are set.
  const std::vector<MoveCase> cases = {
      {"Gotoroom1", none, "room1"},
      {"Gotoroom2", none, "room2"},
      {"Gotoroom2_shelf", none, "room2_shelf"},
      {"Gotoroom2_shelf", [](Global& g) { g.room6door_ok = true; }, "start"},
      {"Gotoroom3", none, "room3"},
      {"Gotoroom3_cabinet", none, "room3_cabinet"},
      {"Gotoroom3_upcabinet", none, "room3_upcabinet"},
      {"Gotoroom3_sink", none, "room3_sink"},
      {"Gotoroom3_table", none, "room3_table"},
      {"Gotounder_sink", none, "under_sink"},
      {"Gotounder_sink", [](Global& g) { g.status[5] = "got"; }, "start"},
      {"Gotounder_sink", [](Global& g) { g.status[5] = "used"; }, "start"},
      {"Gotoroom4", none, "room4"},
      {"Gotoroom4_key", none, "room4_key"},
      {"Gotoroom4_key", [](Global& g) { g.room4_keyok = true; }, "start"},
      {"Gotoroom4_floor", [](Global& g) { g.status[4] = "got"; }, "room4_floor"},
      {"Gotoroom4_floor", [](Global& g) { g.fairy4_get = true; }, "room4_floor"},
      {"Gotoroom4_floor", [](Global& g) { g.status[4] = "used", g.fairy4_get = true; }, "start"},
      {"Gotoroom4_num", [](Global& g) { g.status[18] = "got"; }, "room4_num"},
      {"Gotoroom4_num", [](Global& g) { g.fairy18_get = true; }, "room4_num"},
      {"Gotoroom4_num", [](Global& g) { g.status[18] = "got", g.fairy18_get = true; }, "start"},
      {"Gotooutside", none, "start"},
      {"Gotooutside", [](Global& g) { g.room4_keyok = true; }, "outside"},
      {"Gotoroom5_door", none, "room5_door"},
      {"Gotoroom5_1", none, "room5_1"},
      {"Gotoroom5_1_desk", none, "start"},
      {"Gotoroom5_1_desk", [](Global& g) { g.status[10] = "got"; }, "start"},
      {"Gotoroom5_1_desk", [](Global& g) { g.status[10] = "used"; }, "room5_1_desk"},
      {"Gotoroom5_1_desk", [](Global& g) { g.status[10] = "used", g.fairy13_get = true; }, "room5_1_desk"},
      {"Gotoroom5_1_desk", [](Global& g) { g.status[10] = "used", g.room6door_ok = true; }, "room5_1_desk"},
      {"Gotoroom5_1_desk", [](Global& g) { g.status[10] = "used", g.fairy13_get = g.room6door_ok = true; }, "start"},
      {"Gotoroom5_2", none, "room5_2"},
      {"Gotoroom5_step", none, "room5_step"},
      {"Gotoroom6_1", none, "room6_1"},
      {"Gotoroom6_1_bed", none, "room6_1_bed"},
      {"Gotoroom6_1_bed", [](Global& g) { g.window_anima = true; }, "start"},
      {"Gotoroom6_2", none, "room6_2"},
      {"Gotoroom6_2_snow", none, "room6_2_snow"},
  };
  for (const MoveCase& c : cases) {
    // A move saves the state, so without this the save of one row would be the starting point of
    // the next.
    clearStore();
    // No handler in the table leads to "start", so finding it afterwards proves that nothing
    // moved.
    store("presentScene", std::string("start"));
    boot();
    ASSERT_EQ(view(), "start");
    c.given(*Global::instance);
    // True is required for refused taps as well, so the result tells that the handler was called,
    // not that a move took place. No frame runs before the checks below: the move has to be
    // complete when the call returns.
    ASSERT_TRUE(rt->invoke(*live<MoveMethod>(), c.handler, {})) << c.handler;
    EXPECT_EQ(view(), c.shown) << c.handler;
    EXPECT_EQ(Global::instance->presentScene, c.shown) << c.handler;
    EXPECT_EQ(onDisk().getString("presentScene", ""), c.shown) << c.handler;
    EXPECT_TRUE(sounds().empty()) << c.handler;
  }
}

TEST_F(Navigation, MovingToTheViewShownBuildsAFreshCopyAndSaves) {
  boot();
  // Kept only as an address to compare with. It must not be dereferenced after the move, when the
  // object may be gone.
  eng::GameObject* first = rt->find("room1").get();
  // Changed in memory alone, so finding it on disk at the end shows that OnMove writes the whole
  // state, even when the target is the view already shown.
  Global::instance->status[0] = "got";  // not saved yet
  live<Move>()->OnMove("room1");
  frames(1);
  EXPECT_EQ(view(), "room1");
  EXPECT_NE(rt->find("room1").get(), first);
  EXPECT_EQ(rt->find("stage").get()->children().size(), 1u);
  EXPECT_EQ(onDisk().getString("status0", ""), "got");
}

// The ending is on screen while presentScene stays at room3 in memory and on disk. That is why the
// second boot, which reads the stored name, comes back to room3 and not to the ending.
TEST_F(Navigation, EndingIsShownAndSavedButNeverRecorded) {
  store("presentScene", std::string("room3"));
  boot();
  live<Move>()->OnMove("ending");
  frames(1);
  EXPECT_EQ(view(), "ending");
  EXPECT_EQ(Global::instance->presentScene, "room3");
  EXPECT_EQ(onDisk().getString("presentScene", ""), "room3");
  boot();
  EXPECT_EQ(view(), "room3");
}

TEST_F(Navigation, AStoredViewNameWithoutATemplateOpensRoomOneAndKeepsTheRestOfTheSave) {
  // A readable template outside the asset folder must never be reached.
  std::ofstream(dir / "outside_assets.json") << R"({"name": "outside_assets", "rect": [0, 0, 1080, 1240]})";
  // The list mixes unknown names, paths that climb out of the asset folder, an absolute path, the
  // empty name, and room1 with a space, a folder or an extension added. A name has to match a view
  // exactly; nothing is trimmed or resolved.
  for (const char* name : {"nowhere", "../outside_assets", "../../outside_assets", "/etc/passwd", "room1/../room2",
                           "room1 ", "", "gameScenes/room1", "room1.json", "ルーム"}) {
    store("presentScene", std::string(name));
    // These three values are witnesses: falling back to room1 must replace the view name only and
    // not start a new game.
    store("room4_keyok", 1);
    store("status3", std::string("got"));
    store("positions0", 3);
    // The message expected for the empty name is also the tail of the messages for the other
    // names, so lines left from an earlier pass could satisfy the check.
    host.lines.clear();
    boot();
    EXPECT_EQ(view(), "room1") << name;
    EXPECT_TRUE(logged(std::string(name) + " : ゲームシーンのプレハブが見つかりません")) << name;
    EXPECT_EQ(Global::instance->presentScene, "room1");
    EXPECT_EQ(onDisk().getString("presentScene", "?"), "room1");
    EXPECT_EQ(onDisk().getInt("room4_keyok", 0), 1) << name;
    EXPECT_EQ(onDisk().getString("status3", ""), "got") << name;
    EXPECT_EQ(onDisk().getInt("positions0", -1), 3) << name;
    EXPECT_FALSE(rt->find("outside_assets")) << name;
    clearStore();
  }
}

TEST_F(Navigation, AFailedMoveLeavesTheCurrentViewInPlace) {
  boot();
  live<Move>()->OnMove("room9");
  frames(1);
  EXPECT_EQ(view(), "room1");
  EXPECT_EQ(Global::instance->presentScene, "room1");
  EXPECT_TRUE(logged("room9 : ゲームシーンのプレハブが見つかりません"));
}

// A view file the loader refuses is a missing view, whether saved as the current view or
// moved to; the log names the file and the key.
TEST_F(Navigation, AViewThatFailsToLoadIsAMissingView) {
  stubGame();
  // The child's name is a number where the loader wants a string, so the whole view is refused
  // although its own name is valid.
  file("gameScenes/room9", R"({"name": "room9", "children": [{"name": 9}]})");
  store("presentScene", std::string("room9"));
  boot();
  EXPECT_EQ(view(), "room1");
  EXPECT_TRUE(logged("room9.json: ?: name: missing or not a string"));
  live<Move>()->OnMove("room2");
  // Both moves happen before a frame runs. The second one fails and must leave room2, the result
  // of the first, and not go back to room1 where the boot had landed.
  live<Move>()->OnMove("room9");
  frames(1);
  EXPECT_EQ(view(), "room2");
  EXPECT_EQ(Global::instance->presentScene, "room2");
}

}  // namespace
