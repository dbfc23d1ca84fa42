// The audio service: its two switches and the music rule.
#include <optional>

#include "core/AudioManager.h"
#include "app_fixture.h"

namespace {

class Audio : public AppTest {
 protected:
  AudioManager& am() { return *AudioManager::instance; }
  std::string music() { return audio().playing(am().AudioSource_BGM->id()); }
};

struct SwitchCase {
  // nullopt stands for a key that was never written, which has to behave like a stored 1.
  std::optional<int> stored;
  bool on;
};

TEST_F(Audio, OnlyAStoredZeroSwitchesOff) {
  const std::vector<SwitchCase> cases = {{std::nullopt, true}, {-1, true}, {0, false}, {1, true}, {2, true}};
  for (const SwitchCase& c : cases) {
    clearStore();
    if (c.stored) {
      store("se", *c.stored);
      store("bgm", *c.stored);
    }
    boot("EndScene");
    EXPECT_EQ(am().se, c.on);
    EXPECT_EQ(am().bgm, c.on);
    // The result is dropped on purpose: reading the list also empties it, so the next call reports
    // only what PlaySE(1) added.
    sounds();
    am().PlaySE(1);
    EXPECT_EQ(sounds(), c.on ? std::vector<std::string>{"audio/se1"} : std::vector<std::string>{});
    am().PlayBGM(0);
    EXPECT_EQ(music(), c.on ? "audio/bgm0" : "");
  }
}

TEST_F(Audio, EffectsOverlapAndMusicIsNeverSwitchedWhilePlaying) {
  boot("EndScene");
  sounds();
  am().PlaySE(0);
  am().PlaySE(0);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"audio/se0", "audio/se0"}));
  am().PlayBGM(0);
  // Clip 0 is still playing, so this request is dropped, not queued; the same call takes effect
  // after Stop().
  am().PlayBGM(1);
  EXPECT_EQ(music(), "audio/bgm0");
  am().AudioSource_BGM->Stop();
  am().PlayBGM(1);
  EXPECT_EQ(music(), "audio/bgm1");
  am().StopBGM();
  EXPECT_EQ(music(), "");
  am().SetVolume(0.25f);
  EXPECT_FLOAT_EQ(am().AudioSource_BGM->volume, 0.25f);
}

TEST_F(Audio, NumbersOutsideTheClipsAreLoggedAndIgnored) {
  boot("EndScene");
  sounds();
  // Clips 0 and 1 exist, so 2 is the first number past the end and -1 lies just below the start.
  am().PlaySE(2);
  am().PlayBGM(-1);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(music(), "");
  EXPECT_TRUE(logged("AudioManager.PlaySE: no effect 2"));
}

TEST_F(Audio, WithoutTheServiceEachSoundIsAnErrorLineNamingTheCaller) {
  boot("EndScene");
  eng::Destroy(am().gameObject());
  // The destroyed object needs a frame to go; only then is the instance null and the static calls
  // below take their error path.
  frames(1);
  ASSERT_EQ(AudioManager::instance, nullptr);
  AudioManager::Effect(kSoundTap, "Keypad");
  AudioManager::Music(kMusicEnding, "EndAnimationManager");
  EXPECT_EQ(AudioManager::Of("SystemWindow"), nullptr);
  EXPECT_TRUE(logged("Keypad: no AudioManager"));
  EXPECT_TRUE(logged("EndAnimationManager: no AudioManager"));
  EXPECT_TRUE(logged("SystemWindow: no AudioManager"));
}

}  // namespace
