// The repaint bookkeeping both picture back ends share: what a new list changes on the
// picture kept from the last one.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/damage.h"

using eng::DrawCmd;
using eng::Letterbox;
using eng::Rect;
using eng::Repaint;
using eng::Shape;

namespace {

DrawCmd box(Rect r, eng::Color c) {
  DrawCmd d;
  d.rect = r;
  d.color = c;
  return d;
}

// Shapes as a back end makes them: where the command is, covering it when opaque.
std::vector<Shape> shapes(const std::vector<DrawCmd>& list) {
  std::vector<Shape> out;
  for (const DrawCmd& c : list) out.push_back({c.rect, c.color.a == 1 ? c.rect : Rect{}, {}});
  return out;
}

std::vector<Rect> areas(Repaint& r, const std::vector<DrawCmd>& cmds, const Letterbox& box = {}, bool whole = false) {
  const std::vector<DrawCmd>& list = r.take(cmds);
  return r.areas(shapes(list), box, whole);
}

const DrawCmd kStage = box({0, 0, 1080, 1920}, {1, 1, 1, 1});
const std::vector<Rect> kEverything{{0, 0, 1080, 1920}};

}  // namespace

TEST(Repaint, FirstListAndMovedCanvasRepaintEverything) {
  Repaint r;
  EXPECT_EQ(areas(r, {kStage}, {}, true), kEverything);
  EXPECT_TRUE(r.whole());
  r.shown();
  EXPECT_TRUE(areas(r, {kStage}).empty());
  EXPECT_FALSE(r.whole());
  EXPECT_EQ(areas(r, {kStage}, {0, 10, 0.5f}), kEverything);
  EXPECT_TRUE(r.whole());
}

TEST(Repaint, NothingVisibleChangedRepaintsNothing) {
  Repaint r;
  areas(r, {kStage}, {}, true);
  r.shown();
  EXPECT_TRUE(areas(r, {kStage, box({0, 0, 1080, 1920}, {0, 0, 0, 0.001f})}).empty());  // under a byte of alpha
  EXPECT_TRUE(areas(r, {box({0, 0, 1080, 1920}, {1, 1, 0.9999f, 1})}).empty());       // the same byte
  EXPECT_EQ(r.take({kStage, box({0, 0, 10, 10}, {0, 0, 0, 0})}).size(), 1u);
}

TEST(Repaint, ChangesCountAgainstWhatIsShown) {
  Repaint r;
  areas(r, {kStage}, {}, true);
  r.shown();
  const DrawCmd mark = box({0, 0, 10, 10}, {1, 0, 0, 1});
  EXPECT_EQ(areas(r, {kStage, mark}), (std::vector<Rect>{{0, 0, 16, 16}}));
  // Not painted: the next list is still compared with the stage alone.
  EXPECT_EQ(areas(r, {kStage, mark}), (std::vector<Rect>{{0, 0, 16, 16}}));
  ASSERT_EQ(r.commandsFor({0, 0, 16, 16}), (std::vector<size_t>{0, 1}));
  r.shown();
  EXPECT_TRUE(areas(r, {kStage, mark}).empty());
}

TEST(Repaint, APictureThatFinishedDecodingRepaintsOnlyWhereItIsShown) {
  Repaint r;
  DrawCmd tree = box({100, 100, 30, 30}, {1, 1, 1, 1});
  tree.kind = DrawCmd::Kind::Picture;
  tree.sprite = "room1/tree";
  areas(r, {kStage, tree}, {}, true);
  r.shown();
  EXPECT_FALSE(r.redrawPictures({"room2/bg"}));  // not on the screen: nothing to repaint
  EXPECT_TRUE(areas(r, {kStage, tree}).empty());
  EXPECT_TRUE(r.redrawPictures({"room2/bg", "room1/tree"}));
  EXPECT_EQ(areas(r, {kStage, tree}), (std::vector<Rect>{{96, 96, 48, 48}}));
  r.shown();
  EXPECT_TRUE(areas(r, {kStage, tree}).empty());  // asked once
}

namespace {

float pixelsOf(const std::vector<Rect>& parts) {
  float sum = 0;
  for (const Rect& a : parts) sum += a.w * a.h;
  return sum;
}

const DrawCmd kHud = box({0, 0, 1080, 1920}, {0.4f, 0.3f, 0.2f, 1});
const DrawCmd kRoom1 = box({0, 0, 1080, 1240}, {1, 0, 0, 1});
const DrawCmd kRoom2 = box({0, 0, 1080, 1240}, {0, 1, 0, 1});

}  // namespace

// A room view: the interface's background over the screen, the room's opaque picture over
// its top. The next room's picture changes all of the top, and the cells round its edges.
TEST(Repaint, WhatAnOpaquePictureHidesIsNotDrawnUnderIt) {
  const DrawCmd item = box({100, 1230, 200, 20}, {0, 0, 1, 1});  // reaches past the picture's edge
  Repaint r;
  areas(r, {kHud, kRoom1, item}, {}, true);
  r.shown();
  const std::vector<Rect> parts = areas(r, {kHud, kRoom2, item});
  float under = 0;
  for (const Rect& a : parts) {
    const std::vector<size_t> drawn = r.commandsFor(a);
    if (std::find(drawn.begin(), drawn.end(), 0) != drawn.end()) under += a.w * a.h;
  }
  EXPECT_EQ(pixelsOf(parts), 1088 * 1248);  // the parts tile the changed cells
  EXPECT_LT(under, 0.02f * 1080 * 1240);    // the background only round the picture
  EXPECT_EQ(r.commandsFor({0, 0, 1080, 1240}), (std::vector<size_t>{1, 2}));
}

TEST(Repaint, AnAreaIsSplitOnlyWhereACoverHidesMuchOfIt) {
  const DrawCmd band1 = box({0, 1200, 1080, 100}, {1, 1, 1, 0.5f}), band2 = box({0, 1200, 1080, 100}, {0, 0, 0, 0.5f});
  const DrawCmd edge1 = box({500, 1230, 40, 20}, {1, 1, 1, 1}), edge2 = box({500, 1230, 40, 20}, {0, 0, 0, 1});
  const struct {
    const char* what;
    std::vector<DrawCmd> before, after;
    std::vector<Rect> want;
  } cases[] = {
      {"nothing drawn under the cover", {kRoom1}, {kRoom2}, {{0, 0, 1088, 1248}}},
      {"the cover holds less than half the area", {kHud, kRoom1, band1}, {kHud, kRoom1, band2}, {{0, 1200, 1088, 112}}},
      {"too small a part to be worth it", {kHud, kRoom1, edge1}, {kHud, kRoom1, edge2}, {{496, 1216, 48, 48}}},
  };
  for (const auto& c : cases) {
    Repaint r;
    areas(r, c.before, {}, true);
    r.shown();
    EXPECT_EQ(areas(r, c.after), c.want) << c.what;
  }
}
