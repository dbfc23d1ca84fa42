/*
 * Runs the validator over fixture trees and the game's own assets, and checks its results at two
 * levels. The lower level calls functions that hand back problems or handler names as data; the
 * upper one calls run() with two string streams and checks the exit status and the printed text.
 * An empty second argument to run() asks for validation, while a class name there asks for that
 * class's unbound handlers. Expected statuses are 0 for success, 1 for faults or no scene files,
 * and 2 for an unknown class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/validate/shield_check.h"
#include "app/validate/validate.h"

namespace {

const std::string kFixtures = FIRTREE_TEST_FIXTURES;

// path comes last and has a default, so a row names it only when the fault is on another object,
// as undeclared_close does with shelf/close.
struct Expected {
  std::string file;  // under broken/gameScenes
  std::string key;
  std::string message;  // part of it
  std::string path = "shelf/box";
};

// One fault per file, on the object shelf/box (or as named): every message names file, path and key.
TEST(ToolsValidate, NamesFileObjectPathAndKeyOfEachFault) {
  // Rows are compared with the report by index, so they must stand in the order the problems are
  // reported. A new broken file needs its row at the matching place, here alphabetical by file
  // name.
  const std::vector<Expected> cases = {
      {"bad_path", "Button.onClick[0].target", "no object at nowhere/knob"},
      {"bad_sprite", "Image.sprite", "no sprite icons/missing"},
      {"empty_back", "Button.back", "a back control presses nothing: it binds no onClick"},
      {"endless_cutscene", "Door_animation", "never finishes: no Animator on this object raises AnimationEnd"},
      {"leaky_closeup", "Button", "under the panel closeup, which blocks taps, but a tap at (20, 20) still reaches it (with closeup shown)"},
      {"missing_scene", "OpeningManager", "loads the scene GameScene by name, but there is no scenes/GameScene.json"},
      {"undeclared_close", "Button.back", "a control named close is what back presses: declare it \"back\"",
       "shelf/close"},
      {"unknown_component", "components[0].type", "unknown component NoSuchWidget"},
      {"unknown_field", "Image.colour", "unknown field of Image"},
      {"unknown_handler", "Button.onClick[0].handler", "no handler Move.Open"},
      {"wrong_kind", "Image.tappable", "expected true or false"},
      {"zero_duration", "FadeInScreen.speed", "must be more than 0 (the code divides by it), got 0"},
  };
  const validate::Report report = validate::checkAll(kFixtures + "/broken");
  EXPECT_EQ(report.files, static_cast<int>(cases.size()));
  // Stops the test on a mismatch, since the loop below would otherwise index past the end of a
  // shorter report.
  ASSERT_EQ(report.problems.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    const eng::Problem& p = report.problems[i];
    EXPECT_EQ(p.file, kFixtures + "/broken/gameScenes/" + cases[i].file + ".json");
    EXPECT_EQ(p.path, cases[i].path);
    EXPECT_EQ(p.key, cases[i].key);
    EXPECT_NE(p.message.find(cases[i].message), std::string::npos) << p.message;
  }

  std::ostringstream out, err;
  EXPECT_EQ(validate::run(kFixtures + "/broken", "", out, err), 1);
  // rfind with position 0 can match only at the very start, so this requires the output to begin
  // with the first problem's line.
  EXPECT_EQ(out.str().rfind(report.problems[0].text() + "\n", 0), 0u) << out.str();
  EXPECT_EQ(out.str().find("ok:"), std::string::npos);
}

TEST(ToolsValidate, ACleanTreeIsOk) {
  std::ostringstream out, err;
  EXPECT_EQ(validate::run(kFixtures + "/assets", "", out, err), 0);
  EXPECT_EQ(out.str(), "ok: 4 files\n");
}

TEST(ToolsValidate, AnEmptyTreeIsAnError) {
  std::ostringstream out, err;
  EXPECT_EQ(validate::run(kFixtures + "/no-such-folder", "", out, err), 1);
  EXPECT_NE(err.str().find("no scene files"), std::string::npos);
}

// Every room view and item view, as built and with each hidden part shown (every close-up
// open): no tap reaches a control that a panel is drawn over.
TEST(ToolsValidate, NoViewLeavesAControlLiveUnderAPanel) {
  int views = 0;
  for (const auto& name : validate::resourceNames(FIRTREE_ASSETS)) {
    if (!validate::isViewTemplate(name)) continue;
    ++views;
    // ADD_FAILURE doesn't end the test, so one run lists the problems of every view.
    for (const auto& p : validate::shieldProblems(FIRTREE_ASSETS, name)) ADD_FAILURE() << p.text();
  }
  // Without this floor the test would pass having checked nothing, for instance if no name counted
  // as a view.
  EXPECT_GT(views, 40);
}

// Handlers called only by code (Delayed, DropPanel) are listed; one bound only by an
// animation event on its own object (AnimationMark) is not.
TEST(ToolsValidate, ListsHandlersThatNoFileBinds) {
  std::ostringstream out, err;
  EXPECT_EQ(validate::run(kFixtures + "/assets", "FixtureProbe", out, err), 0);
  EXPECT_EQ(out.str(), "DropPanel\nDelayed\n");

  std::vector<std::string> unbound;
  ASSERT_TRUE(validate::unboundHandlers(kFixtures + "/assets", "MoveMethod", unbound));
  EXPECT_EQ(std::count(unbound.begin(), unbound.end(), "Gotoroom1"), 0);
  EXPECT_EQ(std::count(unbound.begin(), unbound.end(), "Gotoroom3"), 0);
  // Expecting one here also shows the list isn't empty, which the two zero counts above couldn't
  // tell.
  EXPECT_EQ(std::count(unbound.begin(), unbound.end(), "Gotoroom5_door"), 1);

  EXPECT_EQ(validate::run(kFixtures + "/assets", "NoSuchClass", out, err), 2);
  EXPECT_NE(err.str().find("no registered class NoSuchClass"), std::string::npos);
}

}  // namespace
