// The game's own screens, once they stand still, cost their frames next to nothing: the
// behaviours' steps go on, but no draw list is built and nothing is presented. A behaviour
// that writes a widget every frame, or a setter that marks nothing, shows here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/headless/HeadlessApp.h"
#include "platform/runtime.h"

TEST(EngineStill, AStillScreenOfTheGameBuildsNoDrawList) {
  // A new game's first room view, the hints and the ending once it has played out; the
  // title is left out, its shine moves for ever.
  for (const char* scene : {"OpeningScene", "GameScene", "HintScene", "EndScene"}) {
    SCOPED_TRACE(scene);
    eng::HeadlessHost host;
    const auto store = std::filesystem::temp_directory_path() / ("still_test_" + std::to_string(::getpid()));
    eng::HeadlessApp app(eng::RuntimeOptions{FIRTREE_ASSETS, (store / "store.json").string(), scene}, host);
    eng::Runtime& rt = app.runtime();
    rt.start();
    app.frames(100);  // fades and the first saves are over
    ASSERT_FALSE(rt.animating());
    EXPECT_TRUE(rt.idle()) << "a still screen keeps the frames coming";
    const int builds = rt.drawListBuilds();
    for (int i = 0; i < 30; ++i) {
      app.frames(1);
      EXPECT_FALSE(rt.drawChanged()) << "frame " << i;
    }
    EXPECT_EQ(rt.drawListBuilds(), builds);
    std::filesystem::remove_all(store);
  }
}

TEST(EngineStill, TheTitleAndTheSplashNeverStandStill) {
  for (const char* scene : {"SplashScene", "TitleScene"}) {
    SCOPED_TRACE(scene);
    eng::HeadlessHost host;
    const auto store = std::filesystem::temp_directory_path() / ("still_test_" + std::to_string(::getpid()));
    eng::HeadlessApp app(eng::RuntimeOptions{FIRTREE_ASSETS, (store / "store.json").string(), scene}, host);
    app.runtime().start();
    for (int i = 0; i < 15; ++i) {
      app.frames(1);
      EXPECT_FALSE(app.runtime().idle()) << "frame " << i;
    }
    std::filesystem::remove_all(store);
  }
}
