// The repaint bookkeeping both picture back ends share: what a new list changes on the
// picture kept from the last one.
#include <gtest/gtest.h>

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
