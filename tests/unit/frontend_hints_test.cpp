// Which hint buttons the hint screen offers for a game state, and what they show.
#include <functional>

#include "core/Global.h"
#include "frontend/HintManager.h"
#include "app_fixture.h"

namespace {

// Runs HintManager in a small scene of its own. Global is created by the Boot scene and lives on
// when HintScene is loaded, so a test sets the state first and then opens the hints, which decide
// from it.
class HintsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    file("scenes/Boot", R"({"name": "Boot", "children": [{"name": "Global", "components": [{"type": "Global"}]}]})");
    std::string fields, buttons;
    // Each button is written twice: as a field of the manager and as an object of the same name.
    // For n = 3 these are "hint3button": "hint3button" and an object with "active": false. The
    // pieces begin with a comma because they are appended after existing entries. Hints 1 and 2
    // start active and the rest hidden, so an 'o' from the third place on means that HintManager
    // switched the button on.
    for (int n = 1; n <= 11; ++n) {
      const std::string name = "hint" + std::to_string(n) + "button";
      fields += ", \"" + name + "\": \"" + name + "\"";
      buttons += ", {\"name\": \"" + name + "\", \"active\": " + (n <= 2 ? "true" : "false") + "}";
    }
    // text1 sits inside obj1, so its text is out of sight until obj1 is activated.
    file("scenes/HintScene", R"({"name": "HintScene", "children": [
      {"name": "manager", "components": [{"type": "HintManager", "text0": "text0", "text1": "obj1/text1", "obj1": "obj1")" +
                                 fields + R"(}]},
      {"name": "text0", "components": [{"type": "Text"}]},
      {"name": "obj1", "children": [{"name": "text1", "components": [{"type": "Text"}]}]})" +
                                 buttons + "]}");
    ASSERT_NO_FATAL_FAILURE(launch("Boot"));
    frames(1);
  }
  Global& state() { return *Global::instance; }
  void openHints() {
    rt->loadScene("HintScene");
    frames(2);  // loaded at the end of the first frame, decided on the next
  }
  // One letter per hint: 'o' offered, '-' hidden, 'x' removed.
  std::string buttons() {
    HintManager* m = live<HintManager>();
    const eng::Obj* all[] = {&m->hint1button, &m->hint2button, &m->hint3button, &m->hint4button,
                             &m->hint5button, &m->hint6button, &m->hint7button, &m->hint8button,
                             &m->hint9button, &m->hint10button, &m->hint11button};
    std::string s;
    // The handle is tested first, because a removed object has no active state to ask for.
    for (const eng::Obj* b : all) s += !*b ? 'x' : b->activeSelf() ? 'o' : '-';
    return s;
  }
};

TEST_F(HintsTest, OfferedButtonsFollowTheGameState) {
  struct Case {
    const char* what;
    std::function<void(Global&)> set;
    const char* expected;  // hints 1 to 11
  };
  // Hidden and removed are different results. A hint whose puzzle has not come up yet is '-', and
  // one whose puzzle is solved is 'x', even if it was never offered: drawer_ok alone removes hint
  // 3. With the room 6 door open the string is "oo-----xoo-": hint 8 is removed while 9 and 10 are
  // offered.
  const Case cases[] = {
      {"new game", [](Global&) {}, "oo---------"},
      {"first fairy met, front door open", [](Global& g) { g.fairy_ok = g.room4_keyok = true; }, "xx---------"},
      {"red box held", [](Global& g) { g.status[1] = "got"; }, "ooo--------"},
      {"red box held, drawer solved", [](Global& g) { g.status[1] = "got", g.drawer_ok = true; }, "oox--------"},
      {"drawer solved before the box was found", [](Global& g) { g.drawer_ok = true; }, "oox--------"},
      {"pot held", [](Global& g) { g.status[4] = "got"; }, "oo-o-------"},
      {"pot used, key not yet taken", [](Global& g) { g.status[4] = "used"; }, "oo---------"},
      {"pot held and key taken", [](Global& g) { g.status[4] = g.status[5] = "got"; }, "oo-x-------"},
      {"ladder climbed", [](Global& g) { g.status[6] = "used"; }, "oo--oo-----"},
      {"ladder climbed, fireplace solved",
       [](Global& g) { g.status[6] = "used", g.fireplacebutton = true; }, "oo--xo-----"},
      {"ladder climbed, room 5 door solved",
       [](Global& g) { g.status[6] = "used", g.room5door_ok = true; }, "oo--ox-----"},
      {"light brought", [](Global& g) { g.status[10] = "used"; }, "oo----o----"},
      {"light brought, desk box solved", [](Global& g) { g.status[10] = "used", g.room5box_ok = true; }, "oo----x----"},
      {"pictures hung", [](Global& g) { g.status[11] = "used"; }, "oo-----o---"},
      {"room 6 door open", [](Global& g) { g.status[11] = "used", g.room6door_ok = true; }, "oo-----xoo-"},
      {"room 6 drawers solved",
       [](Global& g) { g.room6door_ok = g.room6drawer_ok = true; }, "oo-----xxo-"},
      {"snow keypad solved", [](Global& g) { g.room6door_ok = g.snowno_ok = true; }, "oo-----xox-"},
      {"plate held", [](Global& g) { g.status[16] = "got"; }, "oo--------o"},
      {"plate joined", [](Global& g) { g.status[16] = "used"; }, "oo---------"},
      {"plate held, keypad solved", [](Global& g) { g.status[16] = "got", g.room4num_ok = true; }, "oo--------x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one Global, so without this reset the flags of earlier rows would pile up. It
    // has to come before set(), or it would wipe the row's own state.
    state().SaveDataDelete();
    c.set(state());
    // Loading the scene again for each row brings back the buttons that the previous row removed.
    openHints();
    EXPECT_EQ(buttons(), c.expected);
  }
}

TEST_F(HintsTest, IntroductionTakesTheLanguageOfCreationAndHintsTheLanguageOfTheTap) {
  state().jpn = false;
  openHints();
  HintManager* m = live<HintManager>();
  EXPECT_FALSE(m->obj1.activeSelf());
  // substr counts bytes, not characters: the English opening is 12 letters, and the four Japanese
  // characters compared below take 3 bytes each in UTF-8, also 12.
  EXPECT_EQ(m->text0->text.substr(0, 12), "You can get ");
  // Switched while the screen is open: the hint tapped next is in Japanese, while the
  // introduction, written at creation, is still English at the end of the test.
  state().jpn = true;
  m->Hint3button();
  EXPECT_TRUE(m->obj1.activeSelf());
  EXPECT_EQ(m->text1->text.substr(0, 12), "食器棚横");
  state().jpn = false;
  m->Hint3button();
  // Texts keep their quirks: the missing space after "cupboard.", the ideographic spaces.
  EXPECT_NE(m->text1->text.find("cupboard.The order"), std::string::npos);
  m->Hint6button();
  EXPECT_NE(m->text1->text.find("the loft. \n\u3000Press the buttons"), std::string::npos);
  state().jpn = true;
  m->Hint8button();
  EXPECT_NE(m->text1->text.find("並べます。\n\u3000並んだ"), std::string::npos);
  EXPECT_EQ(m->text0->text.substr(0, 12), "You can get ");
}

TEST_F(HintsTest, CloseMarksTheReturnAsAContinuedGame) {
  openHints();
  // Cleared first, so that the true seen below can only come from Closebutton.
  state().load = false;
  live<HintManager>()->Closebutton();
  EXPECT_TRUE(state().load);
  // Writing the file after the tap is early enough, since the requested scene is loaded only when
  // the next frame runs.
  file("scenes/GameScene", R"({"name": "GameScene", "children": []})");
  frames(1);
  EXPECT_EQ(rt->activeScene(), "GameScene");
}

}  // namespace
