// The engine's one log sink: channel prefixes, the newest live sink, a quiet one, the app's
// host while the app lives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/log.h"

namespace {

eng::LogSink into(std::vector<std::string>& lines) {
  return [&lines](const std::string& line, bool error) { lines.push_back((error ? "E " : "N ") + line); };
}

TEST(EngineLog, LinesGoWithTheirChannelToTheNewestSinkStillAlive) {
  std::vector<std::string> older, newer;
  auto first = std::make_unique<eng::LogTo>(into(older));
  eng::logLine(eng::Channel::Store, "could not save");
  {
    const eng::LogTo second(into(newer));
    eng::logLine(eng::Channel::Asset, "no picture");
    first.reset();  // the older sink ends first: the newer one still gets the lines
    eng::logLine(eng::Channel::Audio, "running silent", false);
    const eng::LogTo quiet(nullptr);
    eng::logLine(eng::Channel::Scene, "dropped");
  }
  EXPECT_EQ(older, std::vector<std::string>{"E STORE: could not save"});
  EXPECT_EQ(newer, (std::vector<std::string>{"E ASSET: no picture", "N AUDIO: running silent"}));
}

// The runtime's own lines about scene data and assets reach its host through the sink.
TEST(EngineLog, AnAppsEngineLinesGoToItsHostWithTheirChannel) {
  eng::HeadlessHost host;
  eng::HeadlessApp app({}, host);
  app.start("NoSuchScene");
  eng::Resources::LoadSprite("../outside");
  EXPECT_EQ(host.lines, (std::vector<std::string>{
                            "ERROR: SCENE: scene data refused: scenes/NoSuchScene.json: (root): missing file",
                            "ERROR: SCENE: no scene NoSuchScene", "ERROR: ASSET: refused resource name: ../outside"}));
}

}  // namespace
