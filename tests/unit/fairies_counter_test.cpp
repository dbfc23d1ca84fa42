// The fairy counter, the common fairy pick-up and the end button.
#include "core/AudioManager.h"
#include "core/Global.h"
#include "app_fixture.h"
#include "fairies/Fairy.h"
#include "fairies/FairyPickup.h"
#include "frontend/AdMobManager.h"

namespace {

// Helpers for tests that boot the app several times. fairy() looks up the instance on each call,
// because a reference kept across a boot would belong to the earlier app.
class Counter : public AppTest {
 protected:
  Fairy& fairy() { return *Fairy::instance; }
  std::string text() { return fairy().countText->text; }
  // Marks fairies 1 to n as found: storeFound(5) writes fairy1_get to fairy5_get. It has to run
  // before boot(), which reads the store.
  void storeFound(int n) {
    for (int i = 1; i <= n; ++i) store("fairy" + std::to_string(i) + "_get", 1);
  }
};

const char* kAllFound = "全員揃いました！\nEveryone got together!";

struct CounterCase {
  bool hunting;
  int found;
  bool all;
  const char* text;
};

TEST_F(Counter, TextIconAndEndButtonFollowTheStoredHunt) {
  // There are 19 fairies, so a hunt with 5 found shows 19 - 5 = 14 left. Before the hunt has begun
  // the stored finds are ignored and the text stays at 19.
  const std::vector<CounterCase> cases = {
      {false, 0, false, "あと19人"}, {true, 0, false, "あと19人"}, {true, 5, false, "あと14人"},
      {false, 5, false, "あと19人"}, {true, 18, false, "あと1人"}, {true, 19, true, kAllFound},
  };
  for (const CounterCase& c : cases) {
    clearStore();
    store("fairy_ok", c.hunting ? 1 : 0);
    store("Allfairy", c.all ? 1 : 0);
    storeFound(c.found);
    boot();
    const std::string label = std::to_string(c.hunting) + "/" + std::to_string(c.found);
    EXPECT_EQ(text(), c.text) << label;
    EXPECT_EQ(fairy().fairy_icon.activeSelf(), c.hunting) << label;
    EXPECT_EQ(fairy().EndButton.activeSelf(), c.all) << label;
    EXPECT_FALSE(fairy().about_fairy.activeSelf());
    fairy().FairyCountLoad();  // a rebuild, not a second count
    // A second call must not subtract again: with 5 found it still gives 14. With all found it
    // writes the plain count, 19 - 19 = 0, in place of the message shown after the boot.
    EXPECT_EQ(text(), c.all ? std::string("あと0人") : std::string(c.text)) << label;
  }
}

TEST_F(Counter, IconAppearsTheFrameAfterTheHuntBegins) {
  boot();
  // Setting the flag does nothing by itself; the icon follows it when the next frame runs, hence
  // the check on either side of frames(1).
  Global::instance->fairy_ok = true;
  EXPECT_FALSE(fairy().fairy_icon.activeSelf());
  frames(1);
  EXPECT_TRUE(fairy().fairy_icon.activeSelf());
  fairy().Onclick_fairyicon();
  EXPECT_TRUE(fairy().about_fairy.activeSelf());
  fairy().Close_aboutfairy();
  EXPECT_FALSE(fairy().about_fairy.activeSelf());
}

TEST_F(Counter, TheNineteenthPickUpShowsTheEndButtonAndSavesAllfairy) {
  store("fairy_ok", 1);
  storeFound(18);
  boot();
  eng::Obj found = eng::Find("hud");  // any object stands for the fairy's picture
  // The result is dropped on purpose: the call empties the list, so the later check sees only the
  // sound of the pick-up.
  sounds();
  PickUpFairy(found, Global::instance->fairy19_get);
  frames(1);
  EXPECT_FALSE(found);
  EXPECT_EQ(text(), kAllFound);
  EXPECT_TRUE(fairy().EndButton.activeSelf());
  EXPECT_TRUE(fairy().about_fairy.activeSelf());
  EXPECT_EQ(sounds(), std::vector<std::string>{"audio/se0"});
  EXPECT_EQ(onDisk().getInt("Allfairy", 0), 1);
  EXPECT_EQ(onDisk().getInt("fairy19_get", 0), 1);
}

TEST_F(Counter, EndButtonLeavesForTheEndingWithOrWithoutABanner) {
  // The button must work the same when no banner was ever requested, so both passes end with the
  // same checks: music stopped, no banner, one sound.
  for (bool banner : {true, false}) {
    boot();
    AudioManager::instance->PlayBGM(0);
    if (banner) AdMobManager::instance->RequestBanner();
    sounds();
    fairy().Onclick_EndButton();
    EXPECT_EQ(audio().playing(AudioManager::instance->AudioSource_BGM->id()), "");
    EXPECT_EQ(rt->adSim().banner(), nullptr);
    EXPECT_EQ(AdMobManager::instance->bannerView, nullptr);
    EXPECT_EQ(sounds(), std::vector<std::string>{"audio/se0"});
    frames(1);
    EXPECT_EQ(rt->activeScene(), "EndAnimation");
    AdMobManager::instance->DestroyBanner();  // nothing left to remove
  }
}

}  // namespace
