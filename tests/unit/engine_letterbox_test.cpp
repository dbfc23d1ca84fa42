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

// The canvas fits the window and sits in its middle; the screen round it is the window
// itself in canvas pixels, so every point of the window maps to one (no bars).
TEST(Letterbox, EveryWindowShapeIsScreenRoundTheCanvas) {
  struct Case {
    float w, h;
    float scale;
    Rect screen;
  };
  const Case cases[] = {
      {540, 960, 0.5f, {0, 0, 1080, 1920}},             // the canvas's own shape
      {1080, 2400, 1, {0, -240, 1080, 2400}},           // a tall phone: more above and below
      {390, 844, 390.0f / 1080, {0, -208.615f, 1080, 2337.23f}},
      {768, 1024, 1024.0f / 1920, {-180, 0, 1440, 1920}},  // 4:3: more at the sides
      {1000, 1000, 1000.0f / 1920, {-420, 0, 1920, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const auto box = fitCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    expectRect(box.screen, c.screen);
    expectRect(box.safe, c.screen);
    Vec2 p;
    EXPECT_TRUE(windowToCanvas(box, c.w / 2, c.h / 2, p));
    EXPECT_NEAR(p.x, 540, 1e-2);
    EXPECT_NEAR(p.y, 960, 1e-2);
    EXPECT_TRUE(windowToCanvas(box, 0, 0, p));  // a corner is on the screen
    EXPECT_NEAR(p.x, c.screen.x, 1e-2);
    EXPECT_NEAR(p.y, c.screen.y, 1e-2);
    EXPECT_FALSE(windowToCanvas(box, c.w, c.h / 2, p));  // the right edge is outside
  }
}

// Insets (a notch, a home indicator) shrink the part the canvas fits in; the screen still
// reaches the window's edges.
TEST(Letterbox, CanvasKeepsOffTheInsets) {
  const auto box = fitCanvas(390, 844, {47, 0, 34, 0});
  EXPECT_FLOAT_EQ(box.scale, 390.0f / 1080);
  expectRect(box.safe, {0, 960 - 763 / box.scale / 2, 1080, 763 / box.scale});
  EXPECT_NEAR(box.screen.y, box.safe.y - 47 / box.scale, 1e-2);
  EXPECT_NEAR(box.screen.h, 844 / box.scale, 1e-2);
  const auto short_ = fitCanvas(540, 1000, {40, 0, 40, 0});  // no room: fitted by height
  EXPECT_FLOAT_EQ(short_.scale, 920.0f / 1920);
  EXPECT_NEAR(short_.y, 40, 1e-3);
  Vec2 p;
  EXPECT_FALSE(windowToCanvas(fitCanvas(0, 0), 0, 0, p));
}

// Anchored objects follow the screen: to the top or bottom of its safe part, or grown to it.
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
  const auto top = make(eng::Anchor::Top, {0, 0, 1080, 1240});
  expectRect(top->worldRect(), {0, box.safe.y, 1080, 1240});
  const auto bottom = make(eng::Anchor::Bottom, {10, 1252, 730, 288});
  auto child = std::make_shared<eng::GameObject>();
  child->rect = {15, 10, 124, 124};
  bottom->addChild(child);
  expectRect(child->worldRect(), {25, 1262 + box.safe.y + box.safe.h - 1920, 124, 124});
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
