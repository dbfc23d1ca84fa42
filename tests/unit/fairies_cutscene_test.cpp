// The four cut-scene views and the ending.
#include "build_settings.h"
#include "core/AudioManager.h"
#include "core/Global.h"
#include "app_fixture.h"
#include "fairies/EndManager.h"
#include "fairies/Fairy_animationManager.h"

namespace {

using CutScene = AppTest;

// One cut-scene view, the flag it sets in Global and the view that follows it.
struct CutCase {
  const char* view;
  const char* flag;  // "" for none
  const char* next;
};

TEST_F(CutScene, FlagIsSetAtOnceButStoredOnlyByTheMoveAtTheEnd) {
  const std::vector<CutCase> cases = {{"fairy_animation", "fairyanima_ok", "outside_fairy"},
                                      {"door_animation", "", "room5_door"},
                                      {"water_animation", "water_anima", "room3_sink"},
                                      {"window_animation", "window_anima", "room6_1"}};
  for (const CutCase& c : cases) {
    clearStore();
    store("presentScene", std::string(c.view));
    // Stored for every row as a flag that is already set: it has to survive the cut-scene, and it
    // shows that other flags are left alone.
    store("room5door_ok", 1);
    boot();
    frames(1);
    ASSERT_EQ(view(), c.view);
    EXPECT_EQ(sounds(), std::vector<std::string>{"audio/se0"}) << c.view;
    // Goes through all flag keys, so a cut-scene that sets a wrong or an additional flag fails
    // too. At this point the new flag is true in memory and still 0 on disk.
    for (const std::string& f : kFlagKeys) {
      const bool expected = f == c.flag || f == "room5door_ok";
      EXPECT_EQ(field<bool>(*Global::instance, f), expected) << c.view << " " << f;
      EXPECT_EQ(onDisk().getInt(f, 0), f == "room5door_ok" ? 1 : 0) << c.view << " " << f;
    }
    // The limit of 100 frames makes a cut-scene that never ends fail the test instead of hanging
    // it.
    for (int i = 0; i < 100 && view() == c.view; ++i) {
      frames(1);
      // The fairy arrival stops itself by setting its speed to 0 and goes on only when restarted.
      // The other views have no such component, so they run through without help.
      if (auto* fa = live<Fairy_animationManager>(); fa && fa->animator && fa->animator->speed == 0)
        fa->AnimationReStart();
    }
    EXPECT_EQ(view(), c.next) << c.view;
    EXPECT_EQ(onDisk().getString("presentScene", ""), c.next);
    EXPECT_EQ(onDisk().getInt(c.flag, 0), *c.flag ? 1 : 0) << c.view;
  }
}

TEST_F(CutScene, FairyArrivalHoldsUntilRestartedAndReplaysAfterARestart) {
  store("presentScene", std::string("fairy_animation"));
  boot();
  frames(60);
  EXPECT_EQ(view(), "fairy_animation");
  auto* fa = live<Fairy_animationManager>();
  EXPECT_EQ(fa->animator->speed, 0);
  // Repeated calls must not add up: after a pause on top of the hold, restarting twice gives speed
  // 1, not 0 or 2.
  fa->AnimationPause();
  fa->AnimationReStart();
  fa->AnimationReStart();
  EXPECT_EQ(fa->animator->speed, 1);
  boot();  // the app was closed while the cut-scene held: it plays again from the start
  EXPECT_EQ(view(), "fairy_animation");
  frames(1);
  // Looked up again because `fa` belonged to the app before the second boot.
  EXPECT_LT(live<Fairy_animationManager>()->animator->time, 0.5f);
}

TEST_F(CutScene, EndingPlaysTheEndingMusicThenLeadsToTheEndScreenWhoseLinkOpensTheStore) {
  // The stored music setting, on and then off. With 0 both scenes have to stay silent.
  for (int bgm : {1, 0}) {
    clearStore();
    store("bgm", bgm);
    boot("EndAnimation");
    frames(1);
    const AudioManager& am = *AudioManager::instance;
    EXPECT_EQ(audio().playing(am.AudioSource_BGM->id()), bgm ? "audio/bgm1" : "");
    for (int i = 0; i < 100 && rt->activeScene() == "EndAnimation"; ++i) frames(1);
    EXPECT_EQ(rt->activeScene(), "EndScene");
    frames(1);
    // Read through the instance again and not through `am`, since the scene has changed in
    // between.
    EXPECT_EQ(audio().playing(AudioManager::instance->AudioSource_BGM->id()), bgm ? "audio/bgm1" : "");
    live<EndManager>()->Onclick_link();
    ASSERT_FALSE(host.urls.empty());
    EXPECT_EQ(host.urls.back(), build_settings::kStoreUrl);
  }
}

}  // namespace
