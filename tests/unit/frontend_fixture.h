// A small app on a temporary asset folder, for the front-end tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/runtime.h"
#include "platform/store.h"

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("frontend_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
  }
  void TearDown() override {
    rt.reset();
    std::filesystem::remove_all(dir);
  }

  // Writes assets/NAME (a scene or template when NAME has no extension).
  void file(const std::string& name, const std::string& text) {
    const std::string rel = std::filesystem::path(name).has_extension() ? name : name + ".json";
    std::filesystem::create_directories((dir / "assets" / rel).parent_path());
    std::ofstream(dir / "assets" / rel) << text;
  }
  void boot(const std::string& scene) {
    rt = std::make_unique<eng::Runtime>(
        eng::RuntimeOptions{(dir / "assets").string(), (dir / "store.json").string(), scene}, audio, host);
    rt->start();
    std::string log;
    for (const auto& line : host.lines) log += line + "\n";
    ASSERT_EQ(rt->activeScene(), scene) << log;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(0.1f);
  }
  // The newest live behaviour of that class.
  template <class T>
  T* live() {
    auto all = rt->components(T::kType);
    return all.empty() ? nullptr : static_cast<T*>(all.back());
  }
  // The store as it is on disk after the last flush.
  eng::PrefStore onDisk() {
    // A handler called outside a frame: its save is written as the frame's end writes it.
    if (rt && rt->store().flushDue()) rt->store().flush();
    eng::PrefStore s((dir / "store.json").string());
    const eng::LogTo quiet(nullptr);
    s.open();
    return s;
  }

  std::filesystem::path dir;
  eng::HeadlessAudio audio;
  eng::HeadlessHost host;
  std::unique_ptr<eng::Runtime> rt;
};

// The game state and the audio service, as root objects of a scene file.
inline const char* kServices = R"(
  {"name": "Global", "components": [{"type": "Global"}]},
  {"name": "AudioManager", "components": [{"type": "AudioManager", "AudioSource_BGM": "AudioManager/BGM",
       "AudioSource_SE": "AudioManager/SE", "clip": ["audio/se0", "audio/se1"], "clip_bgm": ["audio/bgm0", "audio/bgm1"]}],
   "children": [{"name": "BGM", "components": [{"type": "AudioSource", "loop": true, "volume": 0.4}]},
                {"name": "SE", "components": [{"type": "AudioSource"}]}]})";
