// What the views of rooms 1 and 2, outside and items 7 and 15 restore from the game state,
// and the rules that decide when a close-up still opens.
#include "explore/Item15Manager.h"
#include "explore/Item7Manager.h"
#include "rooms/OutsideManager.h"
#include "rooms/Room1Manager.h"
#include "rooms/Room2Manager.h"
#include "rooms/Room2_2FManager.h"
#include "rooms/Room2_shelfManager.h"
#include "app_fixture.h"

namespace {

using ViewsTest = AppTest;

// Goes through all eight combinations of the three finds; the close-up stays shut only in the
// last, where nothing is left to find.
TEST_F(ViewsTest, FireplaceOpensWhileFairy7OrItem8OrItem10IsStillToFind) {
  for (int found = 0; found < 8; ++found) {
    // Each bit of the counter is one find: 5 is binary 101, so fairy 7 and item 10 are found and
    // item 8 is not.
    const bool fairy7 = found & 1, item8 = found & 2, item10 = found & 4;
    SCOPED_TRACE(::testing::Message() << "fairy7 " << fairy7 << " item8 " << item8 << " item10 " << item10);
    visit("room1", [&](Global& g) {
      g.fairy7_get = fairy7;
      g.status[8] = item8 ? "used" : "";
      g.status[10] = item10 ? "got" : "";
    });
    call<Room1Manager>("Fireplacebutton");
    EXPECT_EQ(shown(live<Room1Manager>()->fireplace), found == 7 ? 'n' : 'y');
    drop();
  }
}

TEST_F(ViewsTest, Room1DrawerIsRemovedOnceFairy7AndItem8AreBothFound) {
  struct Case {
    bool fairy7;
    const char* item8;
    char drawer;
  };
  // Having item 8 counts as found whether it is still held or already used, but fairy 7 has to be
  // found as well.
  const Case cases[] = {{false, "", 'n'}, {true, "", 'n'}, {false, "got", 'n'}, {true, "got", 'x'}, {true, "used", 'x'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fairy7 << " " << c.item8);
    visit("room1", [&](Global& g) {
      g.fireplacebutton = true;
      g.fairy7_get = c.fairy7;
      g.status[8] = c.item8;
    });
    Room1Manager* m = live<Room1Manager>();
    EXPECT_EQ(shown(m->drawer), c.drawer);
    EXPECT_EQ(shown(m->up_drawer), c.drawer);
    // Tapping the drawer shows its close-up, unless both have been removed; then the call must
    // leave things as they are.
    call<Room1Manager>("Onclick_drawer");
    EXPECT_EQ(shown(m->up_drawer), c.drawer == 'x' ? 'x' : 'y');
    drop();
  }
}

TEST_F(ViewsTest, Room1TradesItem9ForItem10OnlyWhileItem9IsSelected) {
  visit("room1", [&](Global&) {
    hold(3, 0);
    hold(9, 1);
  });
  Item* inventory = live<Item>();
  // Neither an empty selection (-1) nor another held item may make the trade.
  for (int selected : {-1, 3}) {
    inventory->selected = selected;
    call<Room1Manager>("OnGetItem10");
    EXPECT_EQ(state().status[10], "") << selected;
  }
  inventory->selected = 9;
  call<Room1Manager>("OnGetItem10");
  EXPECT_EQ(state().status[10], "got");
  EXPECT_EQ(state().status[9], "used");
  // Item 10 lands in slot 2, not in the slot item 9 leaves: it is placed while item 9 still fills
  // slot 1, which is emptied afterwards. Swapping these two steps would change the player's
  // inventory order.
  EXPECT_EQ(state().positions, (std::vector<int>{3, -1, 10, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(inventory->selected, -1);
}

TEST_F(ViewsTest, Room2RestoresLadderDoorLidFairy8AndDrawer) {
  struct Case {
    const char* what;
    std::function<void(Global&)> set;
    const char* expected;  // stairs, fairy8, closedoor, opendoor, lid, open_drawer, close_drawer, room2_com
  };
  // Each expected string has one letter per object: y active, n inactive, x removed. For a new
  // game, "nnynyny" "n" joins into eight letters, with the closed door, the lid and the closed
  // drawer showing. The lid goes when item 11 is used, not when it is merely held.
  const Case cases[] = {
      {"new game", [](Global&) {}, "nnynyny" "n"},
      {"ladder in place, drawer open", [](Global& g) { g.status[6] = "used", g.drawer_open = true; }, "ynynyyn" "n"},
      {"room 5's door open", [](Global& g) { g.room5door_ok = true; }, "nyynyny" "n"},
      {"fairy 8 found", [](Global& g) { g.room5door_ok = g.fairy8_get = true; }, "nxynyny" "n"},
      {"door to room 6 open, lid gone",
       [](Global& g) { g.room6door_ok = true, g.status[11] = "used", g.status[7] = "got", g.room5box_ok = true; },
       "nnxyxny" "x"},
      {"item 11 only held", [](Global& g) { g.status[11] = "got"; }, "nnynyny" "n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    visit("room2", c.set);
    Room2Manager* m = live<Room2Manager>();
    std::string got;
    // This order has to match the order of letters in the expected strings.
    for (const eng::Obj* o : {&m->stairs, &m->fairy8, &m->closedoor, &m->opendoor, &m->lid, &m->open_drawer,
                              &m->close_drawer, &m->room2_com})
      got += self(*o);
    EXPECT_EQ(got, c.expected);
    drop();
  }
}

TEST_F(ViewsTest, OutsideShowsTheHuntOnlyOnceTheFirstFairyHasSpoken) {
  struct Case {
    const char* what;
    std::function<void(Global&)> set;
    const char* expected;  // outside_com, fairy2, Item0, backbutton
  };
  // On the first visit just the message shows. Once the hunt has begun, the message is removed and
  // the fairy, the item and the back button appear; each find is then removed, while the button
  // stays.
  const Case cases[] = {
      {"first visit", [](Global&) {}, "ynnn"},
      {"hunt begun", [](Global& g) { g.fairyanima_ok = g.fairy_ok = true; }, "xyyy"},
      {"fairy 2 and item 0 found",
       [](Global& g) { g.fairyanima_ok = g.fairy_ok = g.fairy2_get = true, g.status[0] = "used"; }, "xxxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    visit("outside", c.set);
    OutsideManager* m = live<OutsideManager>();
    std::string got;
    for (const eng::Obj* o : {&m->outside_com, &m->fairy2, &m->Item0, &m->backbutton}) got += self(*o);
    EXPECT_EQ(got, c.expected);
    drop();
  }
}

TEST_F(ViewsTest, ShelfAndLoftShowTheDrawerAsItWasLeft) {
  struct Case {
    bool ok, open;
    char shelfOpen, loftOpen;  // the loft after a tap on the closed drawer, which opens it once solved
  };
  // The shelf shows an open drawer when it is both solved and open, while the loft looks at the
  // open flag alone, as the last case shows. In the second case the drawer is solved but shut, so
  // the tap on the shelf opens it and the loft sees it open.
  const Case cases[] = {{false, false, 'n', 'n'}, {true, false, 'n', 'y'}, {true, true, 'y', 'y'},
                        {false, true, 'n', 'y'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ok " << c.ok << " open " << c.open);
    visit("room2_shelf", [&](Global& g) {
      g.drawer_ok = c.ok;
      g.drawer_open = c.open;
    });
    Room2_shelfManager* shelf = live<Room2_shelfManager>();
    EXPECT_EQ(self(shelf->opendrawer), c.shelfOpen);
    EXPECT_EQ(self(shelf->closedrawer), c.shelfOpen == 'y' ? 'n' : 'y');
    call<Room2_shelfManager>("Onclick_closedrawer");
    // On an unsolved drawer the tap brings up the levers; on a solved one they stay hidden.
    EXPECT_EQ(self(shelf->input_num), c.ok ? 'n' : 'y');
    // The loft is visited in the same game, so it sees what the tap on the shelf has just changed.
    go("room2_2F");
    EXPECT_EQ(self(live<Room2_2FManager>()->opendrawer), c.loftOpen);
    drop();
  }
}

// Item 7 has two uses, the fairy and the door. This test finds the fairy last or leaves the door
// still to do: the item goes in the first case and stays in slot 0 in the second, since the door
// still needs it.
TEST_F(ViewsTest, Item7IsUsedUpByWhicheverOfFairy16AndTheDoorComesSecond) {
  for (bool doorFirst : {false, true}) {
    SCOPED_TRACE(doorFirst ? "door first" : "fairy first");
    visit("room1", [&](Global& g) {
      hold(7, 0);
      g.fairy_ok = true;
      g.room6door_ok = doorFirst;
    });
    live<Item>()->OnView(7);
    frames(1);
    call<Item7Manager>("Onclick_img1");
    call<Item7Manager>("Onclick_fairy16");
    EXPECT_TRUE(state().fairy16_get);
    EXPECT_EQ(state().status[7], doorFirst ? "used" : "got");
    EXPECT_EQ(state().positions[0], doorFirst ? -1 : 7);
    drop();
  }
}

TEST_F(ViewsTest, Items15And16MakeItem17InTheLowestSlotFreeBeforeTheyLeave) {
  struct Case {
    int slot15, slot16, slot17;
  };
  // With 15 and 16 in slots 0 and 1, item 17 goes to slot 2, because both are still in place when
  // it looks for room. With them in 3 and 1, slot 0 is free and is taken.
  const Case cases[] = {{0, 1, 2}, {3, 1, 0}, {0, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.slot15 << " " << c.slot16);
    visit("room1", [&](Global&) {
      hold(15, c.slot15);
      hold(16, c.slot16);
      for (int s = 0; s < c.slot17; ++s)
        if (s != c.slot15 && s != c.slot16) hold(s + 1, s);
    });
    live<Item>()->OnView(15);
    frames(1);
    Item* inventory = live<Item>();
    // Item 15 is the one being viewed, so selecting it is not enough: item 16 must be the one
    // selected.
    for (int selected : {-1, 15}) {
      inventory->selected = selected;
      call<Item15Manager>("Useitem16");
      EXPECT_EQ(state().status[17], "") << selected;
    }
    inventory->selected = 16;
    call<Item15Manager>("Useitem16");
    EXPECT_EQ(state().status[17], "got");
    EXPECT_EQ(state().status[15], "used");
    EXPECT_EQ(state().status[16], "used");
    EXPECT_EQ(state().positions[c.slot17], 17);
    EXPECT_EQ(state().positions[c.slot15], -1);
    EXPECT_EQ(state().positions[c.slot16], -1);
    // The view of item 15 closes within the same call, as the item it shows no longer exists.
    EXPECT_EQ(live<Item15Manager>(), nullptr);
    drop();
  }
}

}  // namespace
