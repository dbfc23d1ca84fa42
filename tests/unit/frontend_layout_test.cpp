// The front end's screens and the game scene's interface are made for thumbs: every
// control at least a finger wide (48 CSS px on a phone 360 px wide, where the canvas's 1080
// pixels are 360 CSS px), apart from its neighbours and off the sides where the system's
// back gesture starts, no text under 14 CSS px, and nothing to tap near the banner ad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads_provider.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/letterbox.h"
#include "platform/loader.h"
#include "platform/runtime.h"

namespace {

constexpr float kFinger = 144;  // canvas pixels
constexpr float kApart = 8;
constexpr float kSide = 72;  // off each side edge
constexpr float kSmallestText = 42;
constexpr float kBannerMargin = 40;

struct Control {
  std::string path;
  int layer;
  eng::Rect rect;
};

int layerOf(const eng::GameObject& o) {
  for (const eng::GameObject* p = &o; p; p = p->parent())
    if (p->layer >= 0) return p->layer;
  return 0;
}

// Room views and item detail views are made apart from the interface around them.
bool inRoomArea(const eng::GameObject& o) {
  for (const eng::GameObject* p = &o; p; p = p->parent())
    if (!p->parent() && (p->name == "stage" || p->name == "About")) return true;
  return false;
}

float gap(const eng::Rect& a, const eng::Rect& b) {
  const float dx = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
  const float dy = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
  return std::max(dx, dy);
}

// On the shortest screen and on a tall phone with a notch and a home indicator, where no
// control may lie under either.
TEST(FrontendLayout, ControlsAreThumbSizedAndTextsReadable) {
  const eng::Letterbox screens[] = {eng::fitCanvas(540, 1080), eng::fitCanvas(390, 844, {47, 0, 34, 0})};
  for (const eng::Letterbox& box : screens)
    for (const char* scene : {"TitleScene", "OpeningScene", "GameScene", "HintScene", "EndScene"}) {
      SCOPED_TRACE(testing::Message() << scene << " on " << box.screen.w << " x " << box.screen.h);
      eng::HeadlessHost host;
      const auto store = std::filesystem::temp_directory_path() / ("layout_test_" + std::to_string(::getpid()));
      eng::HeadlessApp app(eng::RuntimeOptions{FIRTREE_ASSETS, (store / "store.json").string(), scene}, host);
      eng::Runtime& rt = app.runtime();
      rt.setScreen({box.screen, box.safe});
      rt.start();
      ASSERT_EQ(rt.activeScene(), scene);
      std::vector<Control> controls;
      rt.forEachObject([&](eng::GameObject& o) {
        if (inRoomArea(o)) return;
        if (auto t = o.find<eng::Text>()) { EXPECT_GE(t->size * o.worldScale().y, kSmallestText) << o.path(); }
        if (!o.find<eng::Button>() && !o.find<eng::Slider>()) return;
        const eng::Rect r = o.worldRect();
        EXPECT_GE(std::min(r.w, r.h), kFinger) << o.path();
        EXPECT_GE(r.x, kSide) << o.path();
        EXPECT_LE(r.x + r.w, eng::kCanvasWidth - kSide) << o.path();
        EXPECT_GE(r.y, box.safe.y) << o.path();
        EXPECT_LE(r.y + r.h, box.safe.y + box.safe.h) << o.path();
        controls.push_back({o.path(), layerOf(o), r});
      });
      for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        if (std::string(scene) == "GameScene" && a.layer == 0) {
          EXPECT_LE(a.rect.y + a.rect.h, eng::ads::bannerArea(rt.screenArea()).y - kBannerMargin) << a.path;
        }
        for (size_t j = i + 1; j < controls.size(); ++j) {
          if (a.layer != controls[j].layer) continue;
          EXPECT_GE(gap(a.rect, controls[j].rect), kApart) << a.path << " and " << controls[j].path;
        }
      }
      std::filesystem::remove_all(store);
    }
}

// Every control of every room view and item detail view, hidden ones too (each close-up
// opened), holds the same rules; the views sit at the canvas's top left, as under "stage".
TEST(FrontendLayout, EveryViewsControlsAreThumbSizedAndOffTheSides) {
  eng::Loader loader(FIRTREE_ASSETS);
  for (const char* folder : {"gameScenes", "about"}) {
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(FIRTREE_ASSETS) / folder)) {
      if (file.path().extension() != ".json") continue;
      const std::string name = std::string(folder) + "/" + file.path().stem().string();
      SCOPED_TRACE(name);
      const eng::TemplatePtr t = loader.load(name);
      ASSERT_TRUE(t);
      const std::vector<std::shared_ptr<eng::GameObject>> roots = loader.build(*t);  // children point up at them
      std::vector<std::shared_ptr<eng::GameObject>> todo = roots;
      while (!todo.empty()) {
        const auto o = todo.back();
        todo.pop_back();
        for (auto& c : o->children()) todo.push_back(c);
        if (auto text = o->find<eng::Text>()) { EXPECT_GE(text->size * o->worldScale().y, kSmallestText) << o->path(); }
        if (!o->find<eng::Button>() && !o->find<eng::Slider>()) continue;
        const eng::Rect r = o->worldRect();
        EXPECT_GE(std::min(r.w, r.h), kFinger) << o->path();
        EXPECT_GE(r.x, kSide) << o->path();
        EXPECT_LE(r.x + r.w, eng::kCanvasWidth - kSide) << o->path();
      }
    }
  }
}

}  // namespace
