// The splash fade, the black cover and the pulse, frame by frame on the 0.1 s clock.
#include <algorithm>
#include <cmath>

#include "frontend/FadeInScreen.h"
#include "frontend/Shine.h"
#include "frontend/Splash.h"
#include "app_fixture.h"

namespace {

class EffectsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    file("scenes/Next", R"({"name": "Next", "children": []})");
    file("scenes/Effects", R"({"name": "Effects", "children": [
      {"name": "splash", "rect": [0, 0, 100, 100], "components": [{"type": "Image", "color": "#336699"},
         {"type": "Splash", "secondsIN": 1, "delay": 1, "secondsOUT": 1, "sceneName": "Next"}]},
      {"name": "cover", "components": [{"type": "FadeInScreen", "speed": 2}]},
      {"name": "shine", "components": [{"type": "Image", "color": "#ff8000"}, {"type": "Shine"}]}]})");
    ASSERT_NO_FATAL_FAILURE(launch("Effects"));
  }
  float splashAlpha() { return rt->find("splash").GetComponent<eng::Image>()->color.a; }
  const eng::DrawCmd* cover() {
    for (auto& c : rt->drawList())
      if (c.kind == eng::DrawCmd::Kind::Pixels) return &c;
    return nullptr;
  }
};

// Alpha gains 1 per second and keeps rising through the hold, to 2 at frame 20. The fade-out then
// takes 1 per second off: 1.5 at frame 25, 1 at 30, 0.5 at 35, and 0 at about frame 40.
TEST_F(EffectsTest, SplashFadesInPastOneHoldsAndRequestsTheNextSceneAtAboutFourSeconds) {
  const eng::Color before = rt->find("splash").GetComponent<eng::Image>()->color;
  EXPECT_FLOAT_EQ(before.a, 0);  // invisible from creation
  EXPECT_FLOAT_EQ(before.b, 0x99 / 255.0f);
  struct Sample {
    int frame;
    float alpha;
  };
  // Opaque (alpha >= 1) from second 1 to second 3, peaking at 2 when the fade-out starts.
  const Sample samples[] = {{5, 0.5f}, {10, 1}, {20, 2}, {25, 1.5f}, {30, 1}, {35, 0.5f}};
  int at = 0;
  for (const Sample& s : samples) {
    // Sample frames count from the start, so only the difference is run, e.g. 10 more to get from
    // frame 10 to 20.
    frames(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(splashAlpha(), s.alpha, 0.011f) << "frame " << s.frame;
  }
  // Frames 38 and 42 lie on either side of the expected 4.0 s, which leaves room for rounding in
  // the summed frame times.
  frames(38 - at);
  EXPECT_EQ(rt->activeScene(), "Effects");
  frames(4);
  EXPECT_EQ(rt->activeScene(), "Next");
}

// A fade of 0 s is done at once: shown in the first frame, the next scene right after the hold.
TEST_F(EffectsTest, SplashFadesOfZeroSecondsHappenAtOnce) {
  drop();
  file("scenes/Quick", R"({"name": "Quick", "children": [{"name": "splash", "components": [{"type": "Image"},
         {"type": "Splash", "secondsIN": 0, "delay": 0.5, "secondsOUT": 0, "sceneName": "Next"}]}]})");
  ASSERT_NO_FATAL_FAILURE(launch("Quick"));
  frames(1);
  EXPECT_FLOAT_EQ(splashAlpha(), 1);
  frames(3);
  EXPECT_EQ(rt->activeScene(), "Quick");
  frames(3);
  EXPECT_EQ(rt->activeScene(), "Next");
}

TEST_F(EffectsTest, CoverStartsBlackOverTheWholeScreenAndClearsInSpeedSeconds) {
  frames(1);
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->rect, rt->screenArea().screen);
  EXPECT_NEAR(cover()->color.a, 0.95f, 1e-4f);
  EXPECT_EQ(cover()->color.r + cover()->color.g + cover()->color.b, 0);
  ASSERT_EQ(cover()->pixels.size(), 1u);
  EXPECT_EQ(cover()->pixels[0], (eng::Color{0, 0, 0, 1}));
  frames(19);
  EXPECT_NEAR(live<FadeInScreen>()->alpha, 0, 1e-4f);
  frames(5);  // it stays, ever more transparent
  EXPECT_LT(live<FadeInScreen>()->alpha, 0);
}

// A cover of 0 s is clear from the first frame and stays so.
TEST_F(EffectsTest, CoverOfZeroSecondsIsClearAtOnce) {
  drop();
  file("scenes/Quick", R"({"name": "Quick", "children": [{"name": "cover", "components": [{"type": "FadeInScreen", "speed": 0}]}]})");
  ASSERT_NO_FATAL_FAILURE(launch("Quick"));
  frames(1);
  EXPECT_FLOAT_EQ(live<FadeInScreen>()->alpha, 0);
  frames(5);
  EXPECT_FLOAT_EQ(live<FadeInScreen>()->alpha, 0);
}

// At the default speed a cycle lasts about 1.26 s: the picture fades in to full and out
// again in the first half and is not drawn in the second, in its own colour throughout.
TEST_F(EffectsTest, ShinePulsesInAndOutThenHidesForHalfACycleKeepingItsColour) {
  std::string seen;
  float peak = 0;
  for (int frame = 1; frame <= 26; ++frame) {  // 0.1 s each
    frames(1);
    const eng::DrawCmd* drawn = nullptr;
    for (const auto& c : rt->drawList())
      if (c.kind == eng::DrawCmd::Kind::Box && c.color.r == 1 && std::abs(c.color.g - 0x80 / 255.0f) < 1e-6f &&
          c.color.b == 0)
        drawn = &c;
    const bool visible = drawn && eng::toByte(drawn->color.a) > 0;
    seen += visible ? 'y' : 'n';
    if (frame <= 6 && drawn) peak = std::max(peak, drawn->color.a);
  }
  EXPECT_EQ(seen, "yyyyyynnnnnnyyyyyynnnnnnny");
  EXPECT_GT(peak, 0.99f);
}

}  // namespace
