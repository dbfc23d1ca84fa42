// The locks of rooms 3 to 6: the shared keypad model, the front door's colours, the door
// sequence of room 5, the desk's dials, the drawer order of room 6 and the snowman.
#include <sstream>

#include "platform/engine.h"
#include "rooms/Keypad.h"
#include "rooms/Room4_keyManager.h"
#include "rooms/Room5_1_deskManager.h"
#include "rooms/Room5_doorManager.h"
#include "rooms/Room6_2Manager.h"
#include "rooms/Room6_2_snowManager.h"
#include "app_fixture.h"

namespace {

// Checks the keypad by itself, then the locks of rooms 3 to 6 inside the running game. The room
// tests set the state, visit the view, call its handlers by name and read the outcome from the
// saved state, the scene or the objects shown. Two locks listen for a sequence and open on the
// press that completes it. The front door waits for its OK button, and the desk test looks at how
// a dial steps and what it stores.
TEST(KeypadTest, DigitClearAndEnterSteps) {
  struct Case {
    const char* presses;  // digits, "C" (clear), "E" (enter), or anything else as a bad digit
    const char* display;
    int counter;
    int solved;  // enters that matched
  };
  const Case cases[] = {
      {"", "____", 0, 0},
      {"3 9", "39__", 2, 0},
      {"3 9 2 7 1", "3927", 4, 0},       // beyond the last place: ignored
      {"3 9 E", "ERROR", 0, 0},          // a short number never matches
      {"E", "ERROR", 0, 0},
      {"3 9 E 5", "5___", 1, 0},         // the next digit leaves "ERROR" and fills place 0
      {"3 9 C", "____", 0, 0},
      {"3 E C", "____", 0, 0},
      {"3 9 2 7 E", "CLEAR", 4, 1},
      {"3 9 2 7 E 1 C E", "CLEAR", 4, 1},  // "CLEAR" ignores every later press
      {"3 9 2 8 E 3 9 2 7 E", "CLEAR", 4, 1},
      {"x 12 3", "3___", 1, 0},          // not one digit: refused
  };
  // The keypad sounds and logs through the engine, which wants an app even with no scene.
  eng::HeadlessHost host;
  eng::HeadlessApp app({}, host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    auto owner = std::make_shared<eng::GameObject>();
    auto text = std::make_shared<eng::Text>();
    owner->addComponent(text);
    text->text = "____";
    const eng::Ref<eng::Text> display = text;
    const std::string blank = "____";
    int counter = 0;
    int solved = 0;
    // The pad works on the caller's text and counter, which is why the checks below can read the
    // results from the locals.
    Keypad pad{display, blank, counter};
    std::istringstream in(c.presses);
    // Splitting at spaces lets "12" arrive as one press, which the pad must refuse whole rather
    // than take as 1 and 2.
    for (std::string p; in >> p;) {
      if (p == "C")
        pad.Clear();
      else if (p == "E")
        solved += pad.Enter("3927");
      else
        pad.Digit(p);
    }
    EXPECT_EQ(text->text, c.display);
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(solved, c.solved);
  }
}

class Rooms3To6LocksTest : public AppTest {};

TEST_F(Rooms3To6LocksTest, FrontDoorOpensOnPinkGreenBlueWhateverTheTapsThatLedThere) {
  struct Case {
    const char* taps;  // one tap on position a, b or c per letter
    bool opens;
  };
  // Three taps on a, two on b and one on c are right in any order. Four more on a and on b come
  // round to the same codes, so seven and six open the door too, while one tap too few or too many
  // does not.
  const Case cases[] = {{"aaabbc", true},      {"cbbaaa", true}, {"aaaaaaabbbbbbc", true},
                        {"", false},           {"aabbc", false}, {"aaabbcc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    visit("room4_key");
    for (char p : std::string(c.taps)) {
      Room4_keyManager* m = live<Room4_keyManager>();
      // The handler's name carries the code now on show, so it is read afresh before each tap.
      const std::string shown = p == 'a' ? m->a_answer : p == 'b' ? m->b_answer : m->c_answer;
      call<Room4_keyManager>("Onclick_" + std::string(1, p) + shown);
    }
    effects();
    call<Room4_keyManager>("Okbutton");
    EXPECT_EQ(state().room4_keyok, c.opens);
    // The right colours lead straight into room 4; wrong ones leave the player at the lock, with
    // no sound.
    EXPECT_EQ(state().presentScene, c.opens ? "room4" : "room4_key");
    EXPECT_EQ(effects(), c.opens ? "0" : "");
  }
}

TEST_F(Rooms3To6LocksTest, Room5DoorOpensOnTheYThatEndsYppypy) {
  struct Case {
    const char* presses;
    int opensAt;  // 1-based press that opens the door, 0 for never
  };
  // A wrong press must not throw away a useful tail. In yppyppypy the sixth press breaks the first
  // try, but the y at the fourth already begins the sequence that ends at the ninth.
  const Case cases[] = {{"yppypy", 6}, {"pyyppypy", 8}, {"yppypp", 0}, {"yppyppypy", 9}, {"yppyp", 0},
                        {"ypyppypyp", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    visit("room5_door", [](Global& g) { g.status[8] = "used"; });
    int openedAt = 0;
    const std::string presses = c.presses;
    for (size_t i = 0; i < presses.size() && !openedAt; ++i) {
      call<Room5_doorManager>(presses[i] == 'y' ? "Onclick_y" : "Onclick_p");
      // The opening door changes the scene at once, which marks the press that did it and ends the
      // loop before another is sent to a view that has been left.
      if (state().presentScene == "door_animation") openedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(openedAt, c.opensAt);
    EXPECT_EQ(state().room5door_ok, c.opensAt != 0);
  }
}

TEST_F(Rooms3To6LocksTest, DeskDialStepsThroughTheSixteenLetters) {
  struct Case {
    const char* from;
    int steps;
    const char* to;
    int stored;
  };
  // A to P are stored as 0 to 15, so four steps from A show E and store 4. P wraps to A, and Z,
  // which is not among the sixteen, goes to A as well.
  const Case cases[] = {{"A", 4, "E", 4},   {"A", 11, "L", 11}, {"A", 14, "O", 14},
                        {"P", 1, "A", 0},   {"Z", 1, "A", 0},   {"", 1, "B", 1}};  // "" is found at 0
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " +" + std::to_string(c.steps));
    visit("room5_1_desk", [](Global& g) { g.status[10] = "used"; });
    Room5_1_deskManager* desk = live<Room5_1_deskManager>();
    // The button turns the dial that target points at. Only the display is preset here, so the
    // step has to start from the letter shown and not from the stored number.
    desk->target = 2;
    desk->alphabet_text[2]->text = c.from;
    for (int i = 0; i < c.steps; ++i) call<Room5_1_deskManager>("AlphabetBtnClick");
    EXPECT_EQ(desk->alphabet_text[2]->text, c.to);
    EXPECT_EQ(state().box_answer[2], c.stored);
  }
}

TEST_F(Rooms3To6LocksTest, DrawerCOpensOnTheDThatEndsCabdInOneVisit) {
  struct Case {
    const char* taps;
    int opensAt;  // 1-based tap, 0 for never
  };
  // The last four taps count: cabcabd fails at its fourth tap, but its second "cab" followed by d
  // opens the drawer at the seventh.
  const Case cases[] = {{"cabd", 4}, {"dcabd", 5}, {"cabcabd", 7}, {"cadb", 0}, {"abcd", 0}, {"dcba", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    visit("room6_2");
    int openedAt = 0;
    const std::string taps = c.taps;
    for (size_t i = 0; i < taps.size() && !openedAt; ++i) {
      // Turns the letter into a handler name: 'c' becomes "C_close".
      call<Room6_2Manager>(std::string(1, static_cast<char>(taps[i] - 'a' + 'A')) + "_close");
      if (state().room6drawer_ok) openedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(openedAt, c.opensAt);
    EXPECT_EQ(self(live<Room6_2Manager>()->open_c), c.opensAt ? 'y' : 'n');
  }
}

TEST_F(Rooms3To6LocksTest, SnowmanNeedsAllFourConditions) {
  struct Case {
    bool keypad, selected18, item16, fairy17;
  };
  // The first case meets all four conditions, and each of the others drops exactly one, so a
  // condition that was no longer checked would show up in its own case.
  const Case cases[] = {{true, true, true, true},   {false, true, true, true}, {true, false, true, true},
                        {true, true, false, true},  {true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keypad << c.selected18 << c.item16 << c.fairy17);
    visit("room6_2_snow", [&](Global& g) {
      g.snowno_ok = c.keypad;
      g.status[16] = c.item16 ? "got" : "";
      g.fairy17_get = c.fairy17;
      g.status[13] = "got";
      g.status[18] = "got";
      g.positions[0] = 18;
    });
    // The selection belongs to the inventory object and not to the saved state, so it is set after
    // the visit has made that object available.
    if (c.selected18) live<Item>()->selected = 18;
    call<Room6_2_snowManager>("Useitem18");
    const bool placed = c.keypad && c.selected18 && c.item16 && c.fairy17;
    EXPECT_EQ(state().status[18], placed ? "used" : "got");
    // Items 13 and 18 are used up together; a refused attempt must leave both held, show no
    // snowman and make no sound.
    EXPECT_EQ(state().status[13], placed ? "used" : "got");
    EXPECT_EQ(shown(live<Room6_2_snowManager>()->snowbaby), placed ? 'y' : 'n');
    EXPECT_EQ(effects(), placed ? "0" : "");
  }
}

}  // namespace
