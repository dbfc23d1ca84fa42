#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/prefetch.h"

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

}  // namespace
