// The game's calls into the engine with no app running: a debug build stops at once with
// a hint, a release build does nothing and answers defaults.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/runtime.h"

namespace {

TEST(EngineNoRuntime, DebugStopsWithAHintReleaseAnswersDefaults) {
  ASSERT_EQ(eng::Runtime::current(), nullptr);
#ifdef NDEBUG
  eng::Debug::LogError("nobody hears this");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "");
  EXPECT_EQ(eng::FindComponent("AudioManager"), nullptr);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("k", 7), 7);
#else
  EXPECT_DEATH(eng::Debug::LogError("x"), "called with no runtime: make an eng::Runtime");
  EXPECT_DEATH(eng::FindComponent("AudioManager"), "called with no runtime");
#endif
}

}  // namespace
