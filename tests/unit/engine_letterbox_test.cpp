/*
 * Checks how a 1080 by 1920 canvas is fitted into a window and how window points are mapped back
 * onto it. fitCanvas takes the smaller of the two size ratios and splits the space left over into
 * equal bars. windowToCanvas uses that box to undo the offset and scale, and its result tells
 * whether the point is on the canvas.
 */
#include <gtest/gtest.h>

#include "platform/letterbox.h"

using eng::Vec2;
using eng::fitCanvas;
using eng::windowToCanvas;

TEST(Letterbox, ExactPortraitWindowHasNoBars) {
  const auto box = fitCanvas(540, 960);
  EXPECT_FLOAT_EQ(box.scale, 0.5f);
  EXPECT_FLOAT_EQ(box.x, 0);
  EXPECT_FLOAT_EQ(box.y, 0);
  Vec2 p;
  EXPECT_TRUE(windowToCanvas(box, 270, 480, p));
  EXPECT_EQ(p, (Vec2{540, 960}));
  EXPECT_TRUE(windowToCanvas(box, 0, 0, p));
  EXPECT_FALSE(windowToCanvas(box, 540, 100, p));  // the right edge is outside
}

TEST(Letterbox, SquareWindowGetsSideBars) {
  const auto box = fitCanvas(1000, 1000);
  EXPECT_FLOAT_EQ(box.scale, 1000.0f / 1920);
  // The scale is about 0.5208, so the canvas is 562.5 wide and each bar 218.75.
  EXPECT_NEAR(box.x, (1000 - 1080 * box.scale) / 2, 1e-3);
  EXPECT_NEAR(box.y, 0, 1e-3);
  Vec2 p;
  EXPECT_TRUE(windowToCanvas(box, 500, 500, p));
  EXPECT_NEAR(p.x, 540, 1e-3);
  EXPECT_NEAR(p.y, 960, 1e-3);
  EXPECT_FALSE(windowToCanvas(box, 100, 500, p));  // left bar
  // The point is written even when the result is false: (100 - 218.75) / 0.5208 is about -228.
  EXPECT_LT(p.x, 0);
  EXPECT_FALSE(windowToCanvas(box, 900, 500, p));  // right bar
}

TEST(Letterbox, TallPhoneGetsBarsAboveAndBelow) {
  const auto box = fitCanvas(1080, 2400);
  EXPECT_FLOAT_EQ(box.scale, 1);
  // Half of 2400 - 1920.
  EXPECT_FLOAT_EQ(box.y, 240);
  Vec2 p;
  EXPECT_FALSE(windowToCanvas(box, 540, 100, p));
  EXPECT_FALSE(windowToCanvas(box, 540, 2300, p));
  EXPECT_TRUE(windowToCanvas(box, 540, 1200, p));
  EXPECT_EQ(p, (Vec2{540, 960}));
}
