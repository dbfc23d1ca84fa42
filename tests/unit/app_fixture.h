// The unit tests' fixture: a temporary folder with an asset tree and a store, and the game
// on the headless driver, started at a scene and run frame by frame on its 0.1 s clock.
// Trees: files written by the test, the game over stub room views (boot), or a small game
// scene over the built views (visit).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/Global.h"
#include "explore/Item.h"
#include "explore/Move.h"
#include "platform/ads_simulator.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/store.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("firtree_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
  }
  void TearDown() override {
    drop();
    std::filesystem::remove_all(dir);
  }

  // --- the asset tree ---

  std::string assets() const { return (dir / "assets").string(); }
  // Writes assets/NAME (a scene or template when NAME has no extension).
  void file(const std::string& name, const std::string& text) {
    const std::string rel = std::filesystem::path(name).has_extension() ? name : name + ".json";
    std::filesystem::create_directories((dir / "assets" / rel).parent_path());
    std::ofstream(dir / "assets" / rel) << text;
  }
  // Links folders or files of the built assets into the tree.
  void linkBuilt(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    const fs::path built = FIRTREE_ASSETS;
    for (const auto& p : paths) {
      if (!fs::exists(built / p)) continue;
      fs::create_directories((dir / "assets" / p).parent_path());
      if (fs::is_directory(built / p)) fs::create_directory_symlink(built / p, dir / "assets" / p);
      else fs::create_symlink(built / p, dir / "assets" / p);
    }
  }
  // The game scene as built, over stub room views: every view template is a bare box named
  // after its view with a MoveMethod on its root; the cut-scenes are the real ones.
  void stubGame() {
    if (std::filesystem::exists(dir / "assets" / "scenes")) return;
    linkBuilt({"scenes", "ui", "icons", "about", "audio", "fonts", "art"});
    for (const char* cut : {"fairy_animation", "door_animation", "water_animation", "window_animation"})
      linkBuilt({"gameScenes/" + std::string(cut) + ".json"});
    for (const char* view : {"start",       "room1",        "room2",         "room2_2F",      "room2_shelf",
                             "room3",       "room3_cabinet", "room3_upcabinet", "room3_sink", "room3_table",
                             "under_sink",  "room4",        "room4_key",     "room4_floor",   "room4_num",
                             "outside",     "outside_fairy", "room5_door",   "room5_1",       "room5_1_desk",
                             "room5_2",     "room5_step",   "room6_1",       "room6_1_bed",   "room6_2",
                             "room6_2_snow", "ending"})
      file("gameScenes/" + std::string(view),
           R"({"name": ")" + std::string(view) + R"(", "rect": [0, 0, 1080, 1240], "components": [{"type": "MoveMethod"}]})");
  }
  // A small game scene (state, audio, inventory, navigator, fairy counter) over the built
  // room views and item detail views.
  void smallGame() {
    if (std::filesystem::exists(dir / "assets" / "scenes")) return;
    linkBuilt({"gameScenes", "about", "icons", "audio", "fonts", "art"});
    std::string icons;
    for (int i = 0; i < 10; ++i)
      icons += std::string(i ? "," : "") + R"({"name": "icon)" + std::to_string(i) +
               R"(", "tag": "icon", "rect": [)" + std::to_string(i * 108) +
               R"(, 1250, 100, 100], "components": [{"type": "Image"}, {"type": "Button", "onClick":
                   [{"target": "Item", "component": "Item", "handler": "OnClickIcon", "arg": "Item/icon)" +
               std::to_string(i) + R"("}]}], "children": [{"name": "Image", "components": [{"type": "Image"}]}]})";
    file("scenes/Game", R"({"name": "Game", "children": [
      {"name": "Global", "components": [{"type": "Global"}]},
      {"name": "AudioManager", "components": [{"type": "AudioManager", "AudioSource_BGM": "AudioManager/BGM",
          "AudioSource_SE": "AudioManager/SE", "clip": ["audio/se0", "audio/se1"], "clip_bgm": ["audio/bgm0", "audio/bgm1"]}],
       "children": [{"name": "BGM", "components": [{"type": "AudioSource"}]},
                    {"name": "SE", "components": [{"type": "AudioSource"}]}]},
      {"name": "stage", "rect": [0, 0, 1080, 1240]},
      {"name": "About", "rect": [0, 0, 1080, 1240]},
      {"name": "Move", "components": [{"type": "Move"}]},
      {"name": "Fairy", "components": [{"type": "Fairy", "countText": "Fairy/text", "fairy_icon": "Fairy/icon",
          "about_fairy": "Fairy/panel", "EndButton": "Fairy/end"}],
       "children": [{"name": "text", "components": [{"type": "Text"}]}, {"name": "icon"},
                    {"name": "panel", "active": false}, {"name": "end"}]},
      {"name": "Item", "components": [{"type": "Item"}], "children": [)" +
                          icons + "]}]}");
  }

  // --- the store ---

  std::string storePath() const { return (dir / "store.json").string(); }
  void clearStore() {
    std::filesystem::remove(storePath());
    std::filesystem::remove(storePath() + ".bak");
  }
  // Writes into the store file before the app starts (a running app, which holds the save
  // folder, is dropped first).
  void store(const std::string& key, const eng::PrefStore::Value& v) {
    drop();
    eng::PrefStore s(storePath());
    const eng::LogTo quiet(nullptr);
    s.open();
    if (auto* i = std::get_if<int>(&v)) s.setInt(key, *i);
    else s.setString(key, std::get<std::string>(v));
    s.flush();
  }
  // The store as it is on disk after the last flush.
  eng::PrefStore onDisk() const {
    // A handler called outside a frame: its save is written as the frame's end writes it.
    if (rt && rt->store().flushDue()) rt->store().flush();
    eng::PrefStore s(storePath());
    const eng::LogTo quiet(nullptr);
    s.open();
    return s;
  }

  // --- the app ---

  // A new app on the tree and the store, started at `scene` (no frame run yet), with the
  // fixture's host or `other`.
  void launch(const std::string& scene, eng::HeadlessHost* other = nullptr) {
    drop();
    heard = 0;
    app = std::make_unique<eng::HeadlessApp>(eng::RuntimeOptions{assets(), storePath(), scene}, other ? *other : host);
    rt = &app->runtime();
    rt->start();
    ASSERT_EQ(rt->activeScene(), scene) << logText();
  }
  // The game scene over stub views, at `scene`, after its first frame.
  void boot(const std::string& scene = "GameScene") {
    stubGame();
    launch(scene);
    frames(1);
  }
  // A new game of the small game scene on an empty store: `set` shapes the state before
  // the first frame, then `view` is shown.
  void visit(const std::string& view, const std::function<void(Global&)>& set = {}) {
    smallGame();
    drop();
    clearStore();
    launch("Game");
    if (set) set(state());
    frames(2);
    go(view);
    effects();
  }
  // The system ends the app: no quit steps.
  void drop() {
    rt = nullptr;
    app.reset();
  }
  void frames(int n) { app->frames(n); }
  void go(const std::string& view) {
    live<Move>()->OnMove(view);
    frames(1);
  }
  eng::HeadlessAudio& audio() { return app->audio(); }
  Global& state() { return *Global::instance; }

  // The newest live behaviour of that class.
  template <class T>
  T* live() {
    auto all = rt->components(T::kType);
    return all.empty() ? nullptr : static_cast<T*>(all.back());
  }
  template <class T>
  size_t count() {
    return rt->components(T::kType).size();
  }
  // A registered field of a live behaviour, by its name in the table.
  template <class F, class T>
  F& field(T& c, const std::string& name) {
    return *static_cast<F*>(eng::Registry::get().find(T::kType)->fields.at(name).address(c));
  }
  // Calls a handler by its registered name, then lets the frame end.
  template <class T>
  void call(const std::string& handler, const eng::Arg& arg = {}) {
    T* c = live<T>();
    ASSERT_NE(c, nullptr) << T::kType;
    ASSERT_TRUE(rt->invoke(*c, handler, arg)) << handler;
    frames(1);
  }
  // 'y' active in the hierarchy, 'n' not, 'x' destroyed.
  static char shown(const eng::Obj& o) { return !o ? 'x' : o.activeInHierarchy() ? 'y' : 'n'; }
  static char self(const eng::Obj& o) { return !o ? 'x' : o.activeSelf() ? 'y' : 'n'; }
  void hold(int itemNumber, int slot) {
    state().status[itemNumber] = "got";
    state().positions[slot] = itemNumber;
  }
  // The room view under "stage" that survives this frame ("" for none).
  std::string view() const {
    eng::GameObject* stage = rt->find("stage").get();
    std::string on;
    if (stage)
      for (const auto& c : stage->children())
        if (!c->destroyed() && !c->pendingDestroy()) on = c->name;
    return on;
  }

  bool logged(const std::string& text) const {
    return std::any_of(host.lines.begin(), host.lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::string logText() const {
    std::string log;
    for (const auto& line : host.lines) log += line + "\n";
    return log;
  }
  // Effect clips started since the last call (or since the last of effects()).
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    const auto& started = audio().started;
    for (size_t i = heard; i < started.size(); ++i)
      if (started[i].oneShot) out.push_back(started[i].clip);
    heard = started.size();
    return out;
  }
  // The same as effect numbers, e.g. "1 1 0".
  std::string effects() {
    std::string out;
    for (const auto& clip : sounds()) out += (out.empty() ? "" : " ") + clip.substr(8);
    return out;
  }

  std::filesystem::path dir;
  eng::HeadlessHost host;  // kept across launches, as a device's
  std::unique_ptr<eng::HeadlessApp> app;
  eng::Runtime* rt = nullptr;  // the app's, while it runs
  size_t heard = 0;
};

// The 37 progress flags, as the save store names them, in their order.
inline const std::vector<std::string> kFlagKeys = {
    "room4_keyok", "fairyanima_ok", "fairy_ok",     "drawer_ok",    "drawer_open",    "open_item1",  "fairy1_get",
    "fairy2_get",  "fairy3_get",    "fairy4_get",   "fairy5_get",   "fairy6_get",     "fairy7_get",  "fairy8_get",
    "fairy9_get",  "fairy10_get",   "fairy11_get",  "fairy12_get",  "fairy13_get",    "fairy14_get", "fairy15_get",
    "fairy16_get", "fairy17_get",   "fairy18_get",  "fairy19_get",  "room2_2Fok",     "open_floor",  "water_anima",
    "fireplacebutton", "room5door_ok", "room6door_ok", "room5box_ok", "room6drawer_ok", "window_anima", "snowno_ok",
    "room4num_ok", "Allfairy"};

// The game state and the audio service, as root objects of a scene file.
inline const char* kServices = R"(
  {"name": "Global", "components": [{"type": "Global"}]},
  {"name": "AudioManager", "components": [{"type": "AudioManager", "AudioSource_BGM": "AudioManager/BGM",
       "AudioSource_SE": "AudioManager/SE", "clip": ["audio/se0", "audio/se1"], "clip_bgm": ["audio/bgm0", "audio/bgm1"]}],
   "children": [{"name": "BGM", "components": [{"type": "AudioSource", "loop": true, "volume": 0.4}]},
                {"name": "SE", "components": [{"type": "AudioSource"}]}]})";
