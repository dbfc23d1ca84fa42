#include <gtest/gtest.h>

#include "platform/letterbox.h"
#include "platform/object.h"

using eng::Rect;
using eng::Vec2;
using eng::fitCanvas;
using eng::windowToCanvas;

namespace {

void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-2);
  EXPECT_NEAR(got.y, want.y, 1e-2);
  EXPECT_NEAR(got.w, want.w, 1e-2);
  EXPECT_NEAR(got.h, want.h, 1e-2);
}

}  // namespace

// The canvas sits at the window's top, centred across, scaled so that at least 1080 × 2160
// fits; the screen round it is the window itself in canvas pixels, so every point of the
// window maps to one (no bars).
TEST(Letterbox, EveryWindowShapeIsScreenRoundTheCanvas) {
  struct Case {
    float w, h;
    float scale;
    Rect screen;
  };
  const Case cases[] = {
      {540, 1080, 0.5f, {0, 0, 1080, 2160}},               // 18:9, the shortest screen
      {390, 844, 390.0f / 1080, {0, 0, 1080, 2337.23f}},   // a tall phone: more below
      {540, 960, 960.0f / 2160, {-67.5f, 0, 1215, 2160}},  // 9:16: more at the sides
      {768, 1024, 1024.0f / 2160, {-270, 0, 1620, 2160}},  // 4:3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const auto box = fitCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    expectRect(box.screen, c.screen);
    expectRect(box.safe, c.screen);
    Vec2 p;
    EXPECT_TRUE(windowToCanvas(box, c.w / 2, 0, p));
    EXPECT_NEAR(p.x, 540, 1e-2);
    EXPECT_NEAR(p.y, 0, 1e-2);
    EXPECT_TRUE(windowToCanvas(box, 0, c.h - 1, p));  // a corner is on the screen
    EXPECT_NEAR(p.x, c.screen.x, 1e-2);
    EXPECT_FALSE(windowToCanvas(box, c.w, c.h / 2, p));  // the right edge is outside
  }
}

// Insets (a notch, a home indicator) shrink the part the canvas fits in; the screen still
// reaches the window's edges.
TEST(Letterbox, CanvasKeepsOffTheInsets) {
  const auto box = fitCanvas(390, 844, {47, 0, 0, 0});
  EXPECT_FLOAT_EQ(box.scale, 390.0f / 1080);
  EXPECT_FLOAT_EQ(box.y, 47);
  expectRect(box.safe, {0, 0, 1080, 797 / box.scale});
  expectRect(box.screen, {0, -47 / box.scale, 1080, 844 / box.scale});
  const auto short_ = fitCanvas(540, 1000, {40, 0, 40, 0});  // no room: fitted by height
  EXPECT_FLOAT_EQ(short_.scale, 920.0f / 2160);
  Vec2 p;
  EXPECT_FALSE(windowToCanvas(fitCanvas(0, 0), 0, 0, p));
}

// Anchored objects follow the screen: to the bottom of its safe part, or grown to it.
TEST(Letterbox, AnchorsPlaceObjectsOnTheScreen) {
  const auto box = fitCanvas(390, 844, {47, 0, 34, 0});
  const eng::ScreenArea area{box.screen, box.safe};
  const auto make = [&](eng::Anchor a, Rect r) {
    auto o = std::make_shared<eng::GameObject>();
    o->rect = r;
    o->anchor = a;
    o->screenArea = &area;
    return o;
  };
  const auto bottom = make(eng::Anchor::Bottom, {10, 1252, 730, 288});
  auto child = std::make_shared<eng::GameObject>();
  child->rect = {15, 10, 124, 124};
  bottom->addChild(child);
  expectRect(child->worldRect(), {25, 1262 + box.safe.y + box.safe.h - 1920, 124, 124});  // above the home indicator
  expectRect(make(eng::Anchor::Fill, {0, 1240, 1080, 680})->worldRect(), box.screen);
  // Cover: scaled alike both ways about its centre until it reaches every edge.
  const Rect cover = make(eng::Anchor::Cover, {0, 0, 1080, 1920})->worldRect();
  EXPECT_NEAR(cover.w / cover.h, 1080.0f / 1920, 1e-4);
  EXPECT_LE(cover.y, box.screen.y + 1e-2);
  EXPECT_GE(cover.y + cover.h, box.screen.y + box.screen.h - 1e-2);
  EXPECT_LE(cover.x, box.screen.x);
  // Without a screen (tools, tests) the rectangle is as laid out.
  auto alone = std::make_shared<eng::GameObject>();
  alone->rect = {0, 1240, 1080, 680};
  alone->anchor = eng::Anchor::Fill;
  expectRect(alone->worldRect(), {0, 1240, 1080, 680});
}
