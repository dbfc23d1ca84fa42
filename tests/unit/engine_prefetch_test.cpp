#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/headless/HeadlessApp.h"
#include "platform/prefetch.h"
#include "platform/runtime.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json image(const std::string& name, const std::string& sprite, bool active = true) {
  return {{"name", name}, {"active", active}, {"components", {{{"type", "Image"}, {"sprite", sprite}}}}};
}

json button(const std::string& name, const std::string& handler) {
  return {{"name", name},
          {"components", {{{"type", "Button"}, {"onClick", {{{"target", ""}, {"component", "Nav"}, {"handler", handler}}}}}}}};
}

// A view whose arrows lead to two others by their handlers' names; one handler names no view.
TEST(EnginePrefetch, TheViewsAControlLeadsToAndThePicturesTheyShowFirst) {
  const fs::path root = fs::temp_directory_path() / ("firtree-prefetch-" + std::to_string(::getpid()));
  fs::create_directories(root / "views");
  for (const char* name : {"hall", "hall_door", "kitchen"}) std::ofstream(root / "views" / (std::string(name) + ".json")) << "{}";
  const eng::Template hall{"views/hall", "hall.json", false,
                           {{"name", "hall"},
                            {"children", {button("right", "Gotokitchen"), button("door", "Gotohall_door"),
                                          button("self", "Gotohall"), button("lamp", "Switchlamp")}}}};
  const std::vector<std::string> next = eng::templatesNamedByControls(hall, root.string());
  EXPECT_EQ(next, (std::vector<std::string>{"views/hall_door", "views/kitchen"}));  // the longest name, never itself

  const eng::Template kitchen{"views/kitchen", "kitchen.json", false,
                              {{"name", "kitchen"},
                               {"components", {{{"type", "Image"}, {"sprite", "art/kitchen/bg"}}}},
                               {"children", {image("pot", "art/kitchen/pot"), image("open", "art/kitchen/open", false),
                                             image("pot2", "art/kitchen/pot")}}}};
  EXPECT_EQ(eng::picturesOf(kitchen), (std::vector<std::string>{"art/kitchen/bg", "art/kitchen/pot"}));
  fs::remove_all(root);
}

// The list of a view is worked out once: a second visit asks for the same pictures again.
TEST(EnginePrefetch, ARepeatVisitNamesThePicturesAgain) {
  const fs::path root = fs::temp_directory_path() / ("firtree-prefetch-again-" + std::to_string(::getpid()));
  fs::create_directories(root / "views");
  fs::create_directories(root / "art" / "room2");
  std::ofstream(root / "art" / "room2" / "bg.png") << "";
  json arrow = button("right", "Gotoroom2");
  arrow["components"][0]["onClick"][0]["component"] = "MoveMethod";
  const json room1{{"name", "room1"}, {"components", json::array({{{"type", "MoveMethod"}}})}, {"children", json::array({arrow})}};
  std::ofstream(root / "views" / "room1.json") << room1.dump();
  std::ofstream(root / "views" / "room2.json") << image("room2", "art/room2/bg").dump();
  eng::HeadlessHost host;
  eng::HeadlessApp app(eng::RuntimeOptions{root.string(), ""}, host);
  eng::Runtime& rt = app.runtime();
  const std::vector<std::string> next{"art/room2/bg"};
  rt.instantiate(rt.loader().load("views/room1"));
  EXPECT_EQ(rt.picturesToPrefetch(), next);
  EXPECT_TRUE(rt.picturesToPrefetch().empty());  // nothing shown since
  rt.instantiate(rt.loader().load("views/room1"));
  EXPECT_EQ(rt.picturesToPrefetch(), next);
  EXPECT_EQ(host.lines, std::vector<std::string>{});
  fs::remove_all(root);
}

}  // namespace
