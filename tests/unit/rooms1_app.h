// A small game scene (state, audio, inventory, navigator, fairy counter) over the built room
// views and item detail views, for the tests of rooms 1 and 2, outside and items 1, 7, 15.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Global.h"
#include "explore/Item.h"
#include "explore/Move.h"
#include "platform/headless/headless.h"
#include "platform/runtime.h"

// Gives a test a throwaway asset tree and a runtime that can be rebuilt at will. SetUp writes the
// scene once per test; boot then starts a fresh game on it, so a table-driven test may boot once
// per row without one row's state reaching the next.
class Rooms1App : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    // The process id and test name keep test processes running side by side out of each other's
    // store; remove_all clears what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("rooms1_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "scenes");
    const fs::path built = FIRTREE_ASSETS;
    // The built assets are linked, not copied, while scenes is a real directory, so writing
    // Game.json below leaves the build tree alone.
    for (const char* sub : {"gameScenes", "about", "icons", "audio", "fonts", "art"})
      if (fs::exists(built / sub)) fs::create_directory_symlink(built / sub, dir / "assets" / sub);
    std::string icons;
    // Ten buttons, one per inventory slot, set 108 apart: icon 3 starts at x = 324. The comma goes
    // before each entry but the first, since JSON allows none after the last.
    for (int i = 0; i < 10; ++i)
      icons += std::string(i ? "," : "") + R"({"name": "icon)" + std::to_string(i) +
               R"(", "tag": "icon", "rect": [)" + std::to_string(i * 108) +
               R"(, 1250, 100, 100], "components": [{"type": "Image"}, {"type": "Button", "onClick":
                   [{"target": "Item", "component": "Item", "handler": "OnClickIcon", "arg": "Item/icon)" +
               std::to_string(i) + R"("}]}], "children": [{"name": "Image", "components": [{"type": "Image"}]}]})";
    std::ofstream(dir / "assets" / "scenes" / "Game.json") << R"({"name": "Game", "children": [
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
                                                                    icons + "]}]}";
  }
  void TearDown() override {
    // The runtime goes before the directory it was given its paths in; remove_all then deletes the
    // links, not the assets they point to.
    rt.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts a new game on an empty store, lets `set` shape the state before the first frame, and shows `view`.
  void boot(const std::string& view, const std::function<void(Global&)>& set = {}) {
    rt.reset();
    for (const char* f : {"store.json", "store.json.bak"}) std::filesystem::remove(dir / f);
    heard = 0;
    rt = std::make_unique<eng::Runtime>(
        eng::RuntimeOptions{(dir / "assets").string(), (dir / "store.json").string(), "Game"}, audio, host);
    rt->start();
    // The state exists once start() has run, and the view is built later by go(), so what `set`
    // writes is what the view restores itself from.
    if (set) set(state());
    frames(2);
    go(view);
    // Drops the sounds made while starting, so a test's first sounds() call reports its own
    // actions alone.
    sounds();
  }
  void go(const std::string& view) {
    live<Move>()->OnMove(view);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(0.1f);
  }
  Global& state() { return *Global::instance; }
  template <class T>
  T* live() {
    auto all = rt->components(T::kType);
    return all.empty() ? nullptr : static_cast<T*>(all.back());
  }
  // Calls a handler by its registered name, then lets the frame end.
  template <class T>
  void call(const std::string& handler, const eng::Arg& arg = {}) {
    // A failed ASSERT leaves this helper, not the calling test, which carries on without the frame
    // having run.
    T* c = live<T>();
    ASSERT_NE(c, nullptr) << T::kType;
    ASSERT_TRUE(rt->invoke(*c, handler, arg)) << handler;
    frames(1);
  }
  // 'y' active in the hierarchy, 'n' not, 'x' destroyed.
  static char shown(const eng::Obj& o) { return !o ? 'x' : o.activeInHierarchy() ? 'y' : 'n'; }
  // Looks at the object's own flag: 'y' even under an inactive parent, where shown() gives 'n'.
  static char self(const eng::Obj& o) { return !o ? 'x' : o.activeSelf() ? 'y' : 'n'; }
  // Effect numbers started since the last call, e.g. "1 1 0".
  std::string sounds() {
    std::string out;
    for (size_t i = heard; i < audio.started.size(); ++i)
      if (audio.started[i].oneShot) out += (out.empty() ? "" : " ") + audio.started[i].clip.substr(8);
    heard = audio.started.size();
    return out;
  }
  // Writes both records of a held item, its status and its slot. An item already in the slot is
  // overwritten there but keeps its own status.
  void hold(int itemNumber, int slot) {
    state().status[itemNumber] = "got";
    state().positions[slot] = itemNumber;
  }

  std::filesystem::path dir;
  eng::HeadlessAudio audio;
  eng::HeadlessHost host;
  // Declared after audio and host, so it is destroyed before them.
  std::unique_ptr<eng::Runtime> rt;
  // Index in audio.started of the first entry sounds() has not yet looked at.
  size_t heard = 0;
};
