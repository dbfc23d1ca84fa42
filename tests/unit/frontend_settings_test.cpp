// The settings window against the game state and the audio service.
#include "core/AudioManager.h"
#include "core/Global.h"
#include "frontend/SystemWindow.h"
#include "app_fixture.h"

namespace {

// Builds a small scene holding the services and the settings window below, then presses the
// window's handlers and compares three places: the pictures and colours it shows, the live fields
// of AudioManager and Global, and the store on disk. A switch changes memory first and reaches the
// disk when the window closes. Pictures and highlights are drawn from those live fields, so the
// tests run a frame after launching or after changing a field directly. The components find their
// targets by the object paths in this layout, so renaming an object means changing its path too.
const char* kWindow = R"(
  {"name": "window", "components": [{"type": "SystemWindow", "system": "window/system",
       "se_bg": "window/system/se", "se_on": "art/on", "se_off": "art/off",
       "bgm_bg": "window/system/bgm", "bgm_on": "art/on", "bgm_off": "art/off",
       "slider": "window/system/volume", "jpn": "window/system/jpn", "eng": "window/system/eng",
       "privacypolicy": "window/privacy"}],
   "children": [
     {"name": "system", "active": false, "children": [
        {"name": "se", "components": [{"type": "Image"}]},
        {"name": "bgm", "components": [{"type": "Image"}]},
        {"name": "volume", "components": [{"type": "Slider", "value": 1,
            "onValueChanged": [{"target": "window", "component": "SystemWindow", "handler": "OnVolumeBGM"}]}]},
        {"name": "jpn", "components": [{"type": "Image"}], "children": [{"name": "label", "components": [{"type": "Text"}]}]},
        {"name": "eng", "components": [{"type": "Image"}], "children": [{"name": "label", "components": [{"type": "Text"}]}]}]},
     {"name": "privacy", "active": false}]})";

class SettingsTest : public AppTest {
 protected:
  // Both scene names get the same content, so a difference between them in a test comes from the
  // scene's name alone.
  void SetUp() override {
    AppTest::SetUp();
    file("art/on.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    file("art/off.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    for (const char* clip : {"audio/se0.txt", "audio/se1.txt", "audio/bgm0.txt", "audio/bgm1.txt"}) file(clip, "");
    for (const char* scene : {"GameScene", "TitleScene"})
      file(std::string("scenes/") + scene,
           std::string(R"({"name": ")") + scene + R"(", "children": [)" + kServices + "," + kWindow + "]}");
  }
  SystemWindow* window() { return live<SystemWindow>(); }
  AudioManager* audioService() { return AudioManager::instance; }
  // The sprite name is the layout's own path without an extension, so "art/on" can be compared
  // directly.
  std::string picture(const eng::Ref<eng::Image>& image) { return image->sprite.name; }
  bool musicPlaying() { return audioService()->AudioSource_BGM->isPlaying(); }
};

TEST_F(SettingsTest, SwitchPicturesAndSliderStartFromMemoryThenFollowTheSwitches) {
  ASSERT_NO_FATAL_FAILURE(launch("TitleScene"));
  audioService()->se = false;  // e.g. the store was erased by a new game: memory still counts
  frames(1);
  EXPECT_EQ(picture(window()->se_bg), "art/off");
  EXPECT_EQ(picture(window()->bgm_bg), "art/on");
  // The layout gives the slider 1, so reading 0.4 proves that the window has set it from
  // elsewhere.
  EXPECT_FLOAT_EQ(window()->slider->value, 0.4f);
  window()->OnSE();
  EXPECT_TRUE(audioService()->se);
  EXPECT_EQ(picture(window()->se_bg), "art/on");
  window()->OnBGM();
  EXPECT_FALSE(audioService()->bgm);
  EXPECT_EQ(picture(window()->bgm_bg), "art/off");
  // SetValue goes through the layout's onValueChanged entry to OnVolumeBGM, so this also tests
  // that wiring.
  window()->slider->SetValue(0.7f);
  EXPECT_FLOAT_EQ(audioService()->AudioSource_BGM->volume, 0.7f);
}

TEST_F(SettingsTest, LanguageHighlightFollowsTheFlagEveryFrameOnTheChoicesOwnPictureOnly) {
  ASSERT_NO_FATAL_FAILURE(launch("TitleScene"));
  // The chosen language's picture has alpha 1 and the other 0.3.
  Global::instance->jpn = true;
  frames(1);
  SystemWindow* w = window();
  EXPECT_FLOAT_EQ(w->jpn.GetComponent<eng::Image>()->color.a, 1);
  EXPECT_FLOAT_EQ(w->eng.GetComponent<eng::Image>()->color.a, 0.3f);
  w->click_Language();
  EXPECT_FALSE(Global::instance->jpn);
  // The flag flips within the click, but the colours are read after another frame, which is when
  // they follow it.
  frames(1);
  EXPECT_FLOAT_EQ(w->jpn.GetComponent<eng::Image>()->color.a, 0.3f);
  EXPECT_FLOAT_EQ(w->eng.GetComponent<eng::Image>()->color.a, 1);
  // The Japanese choice is dimmed now, yet its label stays opaque: the dimming must not spread to
  // children.
  EXPECT_FLOAT_EQ(w->jpn.FindChild("label").GetComponent<eng::Text>()->color.a, 1);
}

TEST_F(SettingsTest, MusicSwitchedOnStartsMusicOnlyInTheGameScene) {
  struct Case {
    const char* scene;
    bool startsMusic;
  };
  for (const Case& c : {Case{"TitleScene", false}, Case{"GameScene", true}}) {
    SCOPED_TRACE(c.scene);
    ASSERT_NO_FATAL_FAILURE(launch(c.scene));
    frames(1);
    // Music has to be playing first, or the silence after switching off would prove nothing.
    audioService()->PlayBGM(0);
    ASSERT_TRUE(musicPlaying());
    window()->OnBGM();
    EXPECT_FALSE(musicPlaying());  // off silences at once, in every scene
    window()->OnBGM();
    EXPECT_TRUE(audioService()->bgm);
    EXPECT_EQ(musicPlaying(), c.startsMusic);
    drop();
  }
}

TEST_F(SettingsTest, ClosingWritesBothSwitchesAndReachesTheDisk) {
  ASSERT_NO_FATAL_FAILURE(launch("TitleScene"));
  frames(1);
  window()->OnOpen();
  EXPECT_TRUE(window()->system.activeSelf());
  window()->OnSE();
  window()->OnBGM();
  // The -1 is the fallback passed to getInt, so getting it back means the key is not on disk yet.
  // Once written, off reads as 0 and on as 1.
  EXPECT_EQ(onDisk().getInt("se", -1), -1);  // switches live in memory until the window closes
  window()->OnClose();
  EXPECT_FALSE(window()->system.activeSelf());
  EXPECT_EQ(onDisk().getInt("se", -1), 0);
  EXPECT_EQ(onDisk().getInt("bgm", -1), 0);
  window()->OnSE();
  window()->OnClose();
  EXPECT_EQ(onDisk().getInt("se", -1), 1);
}

}  // namespace
