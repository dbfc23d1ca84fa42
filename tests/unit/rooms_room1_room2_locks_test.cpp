// The locks of rooms 1 and 2, the shelf's levers and the red box: gates, cycles, answers.
#include "explore/Item1Manager.h"
#include "rooms/CodeCycle.h"
#include "rooms/Room1Manager.h"
#include "rooms/Room2Manager.h"
#include "rooms/Room2_shelfManager.h"
#include "app_fixture.h"

namespace {

// Plays the locks of rooms 1 and 2 through the handlers that their buttons call, and checks the
// codes, sounds, objects and saved state that result. Each case sets the state, visits a room,
// opens the close-up, taps, and then presses enter where the lock has one. NextCode gives the step
// the colour and symbol locks are checked against: the next code in the list, the first after the
// last, and the first again for an unknown code. Reading effects() also empties it, so each check
// hears just what played since the previous read.
TEST(CodeCycleTest, NextCodeWrapsAndRestartsFromAnUnknownCode) {
  const std::vector<std::string> colours = {"a", "g", "p", "r", "w"};
  const std::vector<std::string> symbols = {"t", "y", "k", "h"};
  struct Case {
    const std::vector<std::string>& codes;
    const char* from;
    const char* to;
  };
  const Case cases[] = {{colours, "a", "g"}, {colours, "r", "w"}, {colours, "w", "a"},
                        {symbols, "t", "y"}, {symbols, "h", "t"}, {symbols, "x", "t"}};
  for (const Case& c : cases) EXPECT_EQ(NextCode(c.codes, c.from), c.to) << c.from;
}

class LocksTest : public AppTest {
 protected:
  // Taps the picture each position shows, once per letter of `taps` ("aab": a twice, b once).
  template <class M>
  void tapPositions(const std::string& taps, const std::string& separator) {
    for (char p : taps) {
      M* m = live<M>();
      // The code is read again for every tap because a tap changes it and the handler's name
      // contains it. With all positions at "a" and "_" as separator, "aab" calls Onclick_a_a,
      // Onclick_a_g and Onclick_b_a.
      const std::string shown = p == 'a' ? m->a_answer : p == 'b' ? m->b_answer : p == 'c' ? m->c_answer : m->d_answer;
      call<M>("Onclick_" + std::string(1, p) + separator + shown);
    }
  }
  template <class M>
  std::string answers() {
    M* m = live<M>();
    return m->a_answer + m->b_answer + m->c_answer + m->d_answer;
  }
};

TEST_F(LocksTest, Room1ColourLockOpensOnWhiteRedGreenPinkOnlyOnceTheLoftIsReached) {
  struct Case {
    bool loft;
    const char* taps;
    const char* codes;
    bool opens;
  };
  // Each position starts at a and steps through a, g, p, r, w. Four taps bring the first to w,
  // three the second to r, one the third to g and two the fourth to p, which gives wrgp. Nine taps
  // on the first also end at w, since five go once round. The order of the taps across positions
  // does not matter.
  const Case cases[] = {
      {false, "abcd", "aaaa", false},
      {true, "", "aaaa", false},
      {true, "aaaabbbcdd", "wrgp", true},
      {true, "ddcbbbaaaa", "wrgp", true},
      {true, "aaaaaaaaabbbbbbbbccccccddddddd", "wrgp", true},  // once round the cycle and on
      {true, "aaaabbbcd", "wrgg", false},
      {true, "aaabbbcdd", "rrgp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    visit("room1", [&](Global& g) { g.room2_2Fok = c.loft; });
    Room1Manager* m = live<Room1Manager>();
    call<Room1Manager>("Upbutton");
    tapPositions<Room1Manager>(c.taps, "_");
    EXPECT_EQ(answers<Room1Manager>(), c.codes);
    const size_t steps = c.loft ? std::string(c.taps).size() : 0;
    // The sounds come joined by spaces, so ten steps give ten digits and nine spaces, 19
    // characters. Zero is handled apart because 0 * 2 - 1 would wrap round in size_t.
    EXPECT_EQ(effects().size(), steps ? steps * 2 - 1 : 0);  // one "1" per step
    // 'x' stands for an object that is gone, 'y' for one showing and 'n' for one hidden. The
    // message is gone once the loft is reached; before that it appears at the first tap.
    EXPECT_EQ(shown(m->room1_com), c.loft ? 'x' : *c.taps ? 'y' : 'n');
    call<Room1Manager>("Enterbutton");
    EXPECT_EQ(state().fireplacebutton, c.opens);
    EXPECT_EQ(effects(), c.opens ? "0" : "");
    EXPECT_EQ(shown(m->up_button), c.opens ? 'x' : 'y');
    EXPECT_EQ(self(m->drawer), c.opens ? 'y' : 'n');
    drop();
  }
}

TEST_F(LocksTest, Room2SymbolLockNeedsItem7AndTheDeskBoxAndOpensOnMoonStarSnowTree) {
  struct Gate {
    const char* item7;
    bool box;
    bool moves;
  };
  // Item 7 counts whether held or already used, but neither it nor the open box is enough alone.
  const Gate gates[] = {{"", false, false}, {"got", false, false}, {"", true, false},
                        {"got", true, true}, {"used", true, true}};
  for (const Gate& c : gates) {
    SCOPED_TRACE(std::string(c.item7) + (c.box ? " box open" : " box shut"));
    visit("room2", [&](Global& g) {
      g.status[7] = c.item7;
      g.room5box_ok = c.box;
    });
    Room2Manager* m = live<Room2Manager>();
    call<Room2Manager>("Onclick_closedoor");
    // The handler for position c while it shows t; a lock that moves goes on to y, and one that is
    // still shut leaves t and shows the message.
    call<Room2Manager>("Onclick_ct");
    EXPECT_EQ(m->c_answer, c.moves ? "y" : "t");
    EXPECT_EQ(effects(), c.moves ? "1" : "");
    EXPECT_EQ(shown(m->room2_com), c.moves ? 'x' : 'y');
    drop();
  }

  struct Case {
    const char* taps;
    bool opens;
  };
  // Through t, y, k, h, the taps bbbcdd leave a at t and bring b to h, c to y and d to k. Four
  // taps on a return it to t, so the second case opens too, while a single one spoils the answer.
  const Case cases[] = {{"bbbcdd", true}, {"aaaabbbcdd", true}, {"abbbcdd", false}, {"bbbcd", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    visit("room2", [](Global& g) {
      g.status[7] = "got";
      g.room5box_ok = true;
    });
    Room2Manager* m = live<Room2Manager>();
    call<Room2Manager>("Onclick_closedoor");
    tapPositions<Room2Manager>(c.taps, "");
    // Drops the sounds of the taps, so that the check below hears the enter button alone.
    effects();
    call<Room2Manager>("Enterbutton");
    EXPECT_EQ(state().room6door_ok, c.opens);
    EXPECT_EQ(effects(), c.opens ? "0" : "");
    EXPECT_EQ(shown(m->closedoor), c.opens ? 'x' : 'y');
    EXPECT_EQ(shown(m->opendoor), c.opens ? 'y' : 'n');
    drop();
  }
}

TEST_F(LocksTest, Room2DoorUsesItem7OnlyWhenFairy16IsFoundAlready) {
  for (bool fairy16 : {false, true}) {
    SCOPED_TRACE(fairy16);
    visit("room2", [&](Global& g) {
      hold(7, 0);
      g.room5box_ok = true;
      g.fairy16_get = fairy16;
    });
    call<Room2Manager>("Onclick_closedoor");
    tapPositions<Room2Manager>("bbbcdd", "");
    call<Room2Manager>("Enterbutton");
    EXPECT_EQ(state().status[7], fairy16 ? "used" : "got");
    // Slot 0 held item 7; -1 marks an empty slot, so using the item up also takes it out of the
    // inventory.
    EXPECT_EQ(state().positions[0], fairy16 ? -1 : 7);
    drop();
  }
}

TEST_F(LocksTest, RedBoxOpensOnThePressThatCompletesRightLeftLeftRightLeft) {
  struct Case {
    const char* presses;
    size_t opensAt;  // 1-based press; 0 for never
  };
  // The last five presses decide, whatever came before: rrllrl opens at its sixth press, because
  // its tail is rllrl. The case rllrlrllrl opens at the fifth and must stay open through the other
  // five.
  const Case cases[] = {{"rllrl", 5}, {"rrllrl", 6}, {"lrllrl", 6}, {"rllrrllrl", 9},
                        {"rllrlrllrl", 5}, {"rllr", 0}, {"rlrlrl", 0}, {"lrlrr", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    visit("room1", [&](Global&) { hold(1, 0); });
    live<Item>()->OnView(1);
    frames(1);
    Item1Manager* box = live<Item1Manager>();
    size_t opened = 0;
    for (size_t i = 0; c.presses[i]; ++i) {
      call<Item1Manager>(c.presses[i] == 'r' ? "Onclick_rbutton" : "Onclick_lbutton");
      const std::string heardNow = effects();
      // Just the first press that finds the box open is recorded; later ones would otherwise
      // overwrite it.
      if (!opened && state().open_item1) {
        opened = i + 1;
        EXPECT_EQ(heardNow, "1 0");
      }
    }
    EXPECT_EQ(opened, c.opensAt);
    // The record keeps growing after the box has opened, so it equals the whole string of presses
    // even in the ten-press case.
    EXPECT_EQ(box->redbox_answer, c.presses);
    EXPECT_EQ(shown(box->Item1_1), c.opensAt ? 'x' : 'y');
    EXPECT_EQ(shown(box->Item1_2), c.opensAt ? 'y' : 'n');
    drop();
  }
}

TEST_F(LocksTest, LeversMoveOnlyAfterTheRedBoxAndWrapAfterNine) {
  struct Case {
    bool boxOpen;
    bool inputBlocked;
    int lever;
    int presses;
    int digit;
  };
  // Ten digits make a round: nine presses show 9, ten show 0 and thirteen show 3. In the first two
  // cases the lever is locked and stays at 0.
  const Case cases[] = {{false, false, 0, 3, 0}, {true, true, 1, 3, 0}, {true, false, 2, 9, 9},
                        {true, false, 3, 10, 0}, {true, false, 1, 13, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lever " << c.lever << " x" << c.presses);
    visit("room2_shelf", [&](Global& g) {
      g.open_item1 = c.boxOpen;
      g.drawer_input = c.inputBlocked;
    });
    call<Room2_shelfManager>("Onclick_closedrawer");
    for (int i = 0; i < c.presses; ++i) call<Room2_shelfManager>("onLever_inputBtn", c.lever);
    EXPECT_EQ(state().drawer_answer[c.lever], c.digit);
    EXPECT_EQ(live<Room2_shelfManager>()->drawer_text[c.lever]->text, std::to_string(c.digit));
    const size_t steps = c.boxOpen && !c.inputBlocked ? c.presses : 0;
    EXPECT_EQ(effects().size(), steps ? steps * 2 - 1 : 0);
    drop();
  }
}

TEST_F(LocksTest, LeverEnterReadsTheDisplaysAndIgnoresLeversThatDoNotExist) {
  visit("room2_shelf", [&](Global& g) {
    hold(1, 0);
    g.open_item1 = true;
  });
  call<Room2_shelfManager>("Onclick_closedrawer");
  // Levers are numbered 0 to 3, so these are the nearest indexes on either side; they must change
  // no digit and make no sound.
  for (int bad : {-1, 4}) call<Room2_shelfManager>("onLever_inputBtn", bad);
  EXPECT_EQ(state().drawer_answer, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(effects(), "");
  // Digits written behind the displays' back do not open the drawer.
  state().drawer_answer = {3, 6, 4, 1};
  call<Room2_shelfManager>("onLever_enter");
  EXPECT_FALSE(state().drawer_ok);
  // Pressing each lever round once more brings the displays to 3, 6, 4, 1.
  for (int lever = 0; lever < 4; ++lever)
    for (int i = 0; i < 10; ++i) call<Room2_shelfManager>("onLever_inputBtn", lever);
  // Each press steps on from the stored digit and writes the display. Ten presses therefore take 3
  // through 9 and 0 back to 3, and enter now finds the right digits on show.
  call<Room2_shelfManager>("onLever_enter");
  EXPECT_TRUE(state().drawer_ok);
  EXPECT_TRUE(state().drawer_open);
  EXPECT_EQ(state().status[1], "used");
  EXPECT_EQ(state().positions[0], -1);
  EXPECT_EQ(shown(live<Room2_shelfManager>()->input_num), 'x');
}

}  // namespace
