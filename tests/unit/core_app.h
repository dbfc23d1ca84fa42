// The game scene as built, over stub room views: every view template is a bare box named
// after its view with a MoveMethod on its root; the cut-scenes are the real ones.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ads_simulator.h"
#include "platform/headless/headless.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/store.h"

class CoreApp : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("core_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "gameScenes");
    const fs::path built = FIRTREE_ASSETS;
    for (const char* sub : {"scenes", "ui", "icons", "about", "audio", "fonts", "art"})
      if (fs::exists(built / sub)) fs::create_directory_symlink(built / sub, dir / "assets" / sub);
    for (const char* cut : {"fairy_animation", "door_animation", "water_animation", "window_animation"})
      fs::create_symlink(built / "gameScenes" / (std::string(cut) + ".json"),
                         dir / "assets" / "gameScenes" / (std::string(cut) + ".json"));
    for (const char* view : {"start",       "room1",        "room2",         "room2_2F",      "room2_shelf",
                             "room3",       "room3_cabinet", "room3_upcabinet", "room3_sink", "room3_table",
                             "under_sink",  "room4",        "room4_key",     "room4_floor",   "room4_num",
                             "outside",     "outside_fairy", "room5_door",   "room5_1",       "room5_1_desk",
                             "room5_2",     "room5_step",   "room6_1",       "room6_1_bed",   "room6_2",
                             "room6_2_snow", "ending"})
      std::ofstream(dir / "assets" / "gameScenes" / (std::string(view) + ".json"))
          << R"({"name": ")" << view << R"(", "rect": [0, 0, 1080, 1240], "components": [{"type": "MoveMethod"}]})";
  }
  void TearDown() override {
    rt.reset();
    std::filesystem::remove_all(dir);
  }

  std::string storePath() const { return (dir / "store.json").string(); }
  void clearStore() {
    std::filesystem::remove(storePath());
    std::filesystem::remove(storePath() + ".bak");
  }
  // Writes into the store file before the app starts (a running app, which holds the save
  // folder, is dropped first).
  void store(const std::string& key, const eng::PrefStore::Value& v) {
    rt.reset();
    eng::PrefStore s(storePath());
    const eng::LogTo quiet(nullptr);
    s.open();
    if (auto* i = std::get_if<int>(&v)) s.setInt(key, *i);
    else s.setString(key, std::get<std::string>(v));
    s.flush();
  }
  // Starts the app at `scene` and runs its first frame.
  void boot(const std::string& scene = "GameScene") {
    rt.reset();
    audio = eng::HeadlessAudio();  // a new app starts with silent sources
    heard = 0;
    rt = std::make_unique<eng::Runtime>(eng::RuntimeOptions{(dir / "assets").string(), storePath(), scene}, audio,
                                        host);
    rt->start();
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(0.1f);
  }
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
  eng::PrefStore onDisk() const {
    // A handler called outside a frame: its save is written as the frame's end writes it.
    if (rt && rt->store().flushDue()) rt->store().flush();
    eng::PrefStore s(storePath());
    const eng::LogTo quiet(nullptr);
    s.open();
    return s;
  }
  // The room view under "stage" that survives this frame ("" for none).
  std::string view() const {
    eng::GameObject* stage = rt->find("stage").get();
    std::string shown;
    if (stage)
      for (const auto& c : stage->children())
        if (!c->destroyed() && !c->pendingDestroy()) shown = c->name;
    return shown;
  }
  bool logged(const std::string& text) const {
    return std::any_of(host.lines.begin(), host.lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // Effect clips started since the last call.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (size_t i = heard; i < audio.started.size(); ++i)
      if (audio.started[i].oneShot) out.push_back(audio.started[i].clip);
    heard = audio.started.size();
    return out;
  }

  std::filesystem::path dir;
  eng::HeadlessAudio audio;
  eng::HeadlessHost host;
  std::unique_ptr<eng::Runtime> rt;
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
