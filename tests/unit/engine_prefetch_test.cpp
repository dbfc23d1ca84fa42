/*
 * Works out which pictures to get ready for the views a player may go to next. The first test
 * hands templates built in memory to two functions: one turns the handler names on a view's
 * controls into view names, the other lists a view's pictures with their sizes. The second test
 * writes two rooms to disk and goes the whole way through the runtime, from showing a view to
 * asking for its list. Both work in a temporary folder that they remove at the end.
 */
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

// A call ending in false picks this overload; four numbers in braces cannot become a bool, so they
// pick the one with the rect.
json image(const std::string& name, const std::string& sprite, bool active = true) {
  return {{"name", name}, {"active", active}, {"components", {{{"type", "Image"}, {"sprite", sprite}}}}};
}

json image(const std::string& name, const std::string& sprite, const json& rect) {
  json o = image(name, sprite);
  o["rect"] = rect;
  return o;
}

// The view a button leads to can only come from the handler's name: target, component and type are
// the same for each button made here.
json button(const std::string& name, const std::string& handler) {
  return {{"name", name},
          {"components", {{{"type", "Button"}, {"onClick", {{{"target", ""}, {"component", "Nav"}, {"handler", handler}}}}}}}};
}

// A view whose arrows lead to two others by their handlers' names; one handler names no view.
TEST(EnginePrefetch, TheViewsAControlLeadsToAndThePicturesTheyShowFirst) {
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("firtree-prefetch-" + std::to_string(::getpid()));
  fs::create_directories(root / "views");
  // The files hold empty objects, so only their names can match. "Gotohall_door" contains both
  // "hall" and "hall_door".
  for (const char* name : {"hall", "hall_door", "kitchen"}) std::ofstream(root / "views" / (std::string(name) + ".json")) << "{}";
  const eng::Template hall{"views/hall", "hall.json", false,
                           {{"name", "hall"},
                            {"children", {button("right", "Gotokitchen"), button("door", "Gotohall_door"),
                                          button("self", "Gotohall"), button("lamp", "Switchlamp")}}}};
  // The kitchen button comes first, but hall_door is expected first, and comparing vectors
  // compares the order too.
  const std::vector<std::string> next = eng::templatesNamedByControls(hall, root.string());
  EXPECT_EQ(next, (std::vector<std::string>{"views/hall_door", "views/kitchen"}));  // the longest name, never itself

  // A rect is x, y, width, height. The three pots give two sizes, as the first and third are both
  // 100 by 50 at different places; "open" is inactive and must not be listed.
  eng::Template kitchen{"views/kitchen", "kitchen.json", false,
                              {{"name", "kitchen"},
                               {"components", {{{"type", "Image"}, {"sprite", "art/kitchen/bg"}}}},
                               {"children", {image("pot", "art/kitchen/pot", {10, 20, 100, 50}),
                                             image("open", "art/kitchen/open", false),
                                             image("pot2", "art/kitchen/pot", {0, 0, 200, 100}),
                                             image("pot3", "art/kitchen/pot", {5, 5, 100, 50})}}}};
  // The rect says 1080 by 150, but with the anchor added the picture is expected with no size at
  // all.
  json banner = image("banner", "art/kitchen/banner", {0, 0, 1080, 150});
  banner["anchor"] = "bottom";  // sized by the screen
  kitchen.root["children"].push_back(banner);
  // Each picture once, with each size it is shown at; the rect-less root fills the canvas.
  using eng::AheadPicture;
  EXPECT_EQ(eng::picturesOf(kitchen), (std::vector<AheadPicture>{{"art/kitchen/bg", {{1080, 1920}}},
                                                                   {"art/kitchen/pot", {{100, 50}, {200, 100}}},
                                                                   {"art/kitchen/banner", {}}}));
  fs::remove_all(root);
}

// The list of a view is worked out once: a second visit asks for the same pictures again.
TEST(EnginePrefetch, ARepeatVisitNamesThePicturesAgain) {
  const fs::path root = fs::temp_directory_path() / ("firtree-prefetch-again-" + std::to_string(::getpid()));
  fs::create_directories(root / "views");
  fs::create_directories(root / "art" / "room2");
  std::ofstream(root / "art" / "room2" / "bg.png") << "";
  json arrow = button("right", "Gotoroom2");
  // The arrow now calls the component type that room1's root carries, in place of the helper's
  // "Nav".
  arrow["components"][0]["onClick"][0]["component"] = "MoveMethod";
  const json room1{{"name", "room1"}, {"components", json::array({{{"type", "MoveMethod"}}})}, {"children", json::array({arrow})}};
  std::ofstream(root / "views" / "room1.json") << room1.dump();
  std::ofstream(root / "views" / "room2.json") << image("room2", "art/room2/bg").dump();
  eng::HeadlessHost host;
  eng::HeadlessApp app(eng::RuntimeOptions{root.string(), ""}, host);
  eng::Runtime& rt = app.runtime();
  const std::vector<eng::AheadPicture> next{{"art/room2/bg", {{1080, 1920}}}};
  // Asking uses the list up, so the second question gets nothing until the view is instantiated
  // again.
  rt.instantiate(rt.loader().load("views/room1"));
  EXPECT_EQ(rt.picturesToPrefetch(), next);
  EXPECT_TRUE(rt.picturesToPrefetch().empty());  // nothing shown since
  rt.instantiate(rt.loader().load("views/room1"));
  EXPECT_EQ(rt.picturesToPrefetch(), next);
  EXPECT_EQ(host.lines, std::vector<std::string>{});
  fs::remove_all(root);
}

}  // namespace
