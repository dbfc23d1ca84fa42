// Scene data of every wrong kind is refused with the file and key named, never by a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessApp.h"
#include "platform/loader.h"
#include "platform/runtime.h"

namespace fs = std::filesystem;

namespace {

// A scratch asset root that lasts as long as the object. Loaders and runtimes that are given its
// path must not read from it after that, because the destructor deletes the whole tree.
struct TempAssets {
  fs::path root;
  TempAssets() {
    // mkdtemp replaces the six X characters in this buffer, so the string has to be writable, and
    // p holds the real folder name only after the call.
    std::string p = (fs::temp_directory_path() / "engine-loader-XXXXXX").string();
    root = mkdtemp(p.data()) ? p : "";
    fs::create_directories(root / "gameScenes");
  }
  ~TempAssets() {
    std::error_code ec;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the whole test program.
    fs::remove_all(root, ec);
  }
  std::string write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the returned path.
    std::ofstream(root / "gameScenes" / (name + ".json"), std::ios::binary) << text;
    return (root / "gameScenes" / (name + ".json")).string();
  }
};

// Repeats the opening text n times, then the inner text, then the closing text n times:
// nested("[", "", "]", 2) gives "[[]]". The cases use 30000 levels, far above the limit of 64
// named in the expected message, so a reader that recursed without a limit could run out of stack.
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += open;
  s += inner;
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

struct Case {
  std::string what;
  std::string json;
  // Compared as a prefix of the reported key, so an empty one accepts any key, and a long nested
  // path needs only its beginning here.
  std::string key;
  std::string message;  // part of it
};

// {"name": "v", "children": [{"name": "o", "components": [COMPONENT]}]}
std::string onChild(const std::string& component) {
  // The text is pasted in unchecked, so a case can pass two components separated by a comma, as
  // the one with AudioManager and Button does. Its Button is then the second component of "o".
  return R"({"name": "v", "children": [{"name": "o", "components": [)" + component + "]}]}";
}

TEST(EngineLoader, EveryWrongKindIsRefusedWithFileAndKey) {
  const std::string clip = R"({"type": "Animator", "clip": )";
  const std::vector<Case> cases = {
      {"a number as a child's name", R"({"name": "v", "children": [{"name": 5}]})", "name", "not a string"},
      {"a number as the root's name", R"({"name": [], "children": []})", "name", "not a string"},
      {"a child that is no object", R"({"name": "v", "children": [3]})", "", "a JSON object"},
      {"a tag that is no string", R"({"name": "v", "tag": 1})", "tag", "not a string"},
      {"active as text", R"({"name": "v", "active": "yes"})", "active", "not a boolean"},
      {"a layer past an int", R"({"name": "v", "layer": 1099511627776})", "layer", "whole number"},
      {"a rect of text", R"({"name": "v", "rect": [0, 0, "w", 1]})", "rect", "4 numbers"},
      {"a rect past a float", R"({"name": "v", "rect": [0, 0, 1e39, 1]})", "rect", "4 numbers"},
      {"components as an object", R"({"name": "v", "components": {}})", "components", "not an array"},
      {"a component type of a number", onChild(R"({"type": 7})"), "components[0].type", "missing component type"},
      {"a float field of text", onChild(R"({"type": "Text", "size": "big"})"), "Text.size", "expected a number"},
      {"a float field past a float", onChild(R"({"type": "Text", "size": -1e300})"), "Text.size", "expected a number"},
      {"a bool field of a number", onChild(R"({"type": "Image", "tappable": 1})"), "Image.tappable", "true or false"},
      {"a colour of a number", onChild(R"({"type": "Image", "color": 16777215})"), "Image.color", "#rrggbb"},
      {"an alignment spelt otherwise", onChild(R"({"type": "Text", "align": "centre"})"), "Text.align", "\"center\""},
      {"a vertical alignment across", onChild(R"({"type": "Text", "valign": "left"})"), "Text.valign", "\"middle\""},
      {"bindings as an object", onChild(R"({"type": "Button", "onClick": {}})"), "Button.onClick", "array of bindings"},
      {"a binding's component of a number",
       onChild(R"({"type": "Button", "onClick": [{"target": "o", "component": 5, "handler": "x"}]})"),
       "Button.onClick[0].component", "expected a string"},
      {"a binding's handler of null",
       onChild(R"({"type": "Button", "onClick": [{"target": "o", "component": "Button", "handler": null}]})"),
       "Button.onClick[0].handler", "expected a string"},
      {"a binding's target of a number",
       onChild(R"({"type": "Button", "onClick": [{"target": 1, "component": "Button", "handler": "x"}]})"),
       "Button.onClick[0].target", "expected an object path"},
      {"an int argument past an int",
       onChild(R"({"type": "AudioManager"}, {"type": "Button", "onClick": [{"target": "o", "component": "AudioManager", "handler": "PlaySE", "arg": 4294967296}]})"),
       "Button.onClick[0].arg", "wrong kind of argument"},
      {"an object path of a number", onChild(R"({"type": "Slider", "handle": 3})"), "Slider.handle", "object path"},
      {"a clip of a number", onChild(clip + "1}"), "Animator.clip", "animation clip"},
      {"a clip's loop of a number", onChild(clip + R"({"loop": 1}})"), "Animator.clip.loop", "true or false"},
      {"a clip's length below 0", onChild(clip + R"({"length": -1}})"), "Animator.clip.length", "0 or more"},
      {"tracks as an object", onChild(clip + R"({"tracks": {}}})"), "Animator.clip.tracks", "expected an array"},
      {"a track's property of a number", onChild(clip + R"({"tracks": [{"property": 1, "keys": []}]}})"),
       "Animator.clip.tracks[0].property", "expected a string"},
      {"a track's path of a list", onChild(clip + R"({"tracks": [{"property": "alpha", "path": [], "keys": []}]}})"),
       "Animator.clip.tracks[0].path", "expected a string"},
      {"a key time of text", onChild(clip + R"({"tracks": [{"property": "alpha", "keys": [["0", 1]]}]}})"),
       "Animator.clip.tracks[0].keys[0]", "[time, value]"},
      {"an active key of a number", onChild(clip + R"({"tracks": [{"property": "active", "keys": [[0, 1]]}]}})"),
       "Animator.clip.tracks[0].keys[0]", "true or false"},
      {"a position key of one number", onChild(clip + R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]}})"),
       "Animator.clip.tracks[0].keys[0]", "2 numbers"},
      {"a sprite key of a number", onChild(clip + R"({"tracks": [{"property": "sprite", "keys": [[0, 1]]}]}})"),
       "Animator.clip.tracks[0].keys[0]", "no sprite"},
      {"an event's handler of a number", onChild(clip + R"({"events": [{"time": 0, "handler": 2}]}})"),
       "Animator.clip.events[0]", "{time, handler}"},
      {"an unknown key of a clip", onChild(clip + R"({"lenght": 1}})"), "Animator.clip.lenght", "unknown key"},
      {"a template name of a number", R"({"name": "v", "children": [{"name": "t", "template": 4}]})", "template",
       "template name"},
      {"objects nested too deep", nested(R"({"name": "a", "children": [)", R"({"name": "x"})", "]}", 30000),
       "/children/0/children/0", "nested deeper than 64 levels"},
      {"arrays nested too deep", R"({"name": "v", "rect": )" + nested("[", "", "]", 30000) + "}", "/rect/0/0/0",
       "nested deeper than 64 levels"},
  };
  TempAssets assets;
  eng::Loader loader(assets.root.string());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string name = "case" + std::to_string(i);
    const std::string file = assets.write(name, cases[i].json);
    const std::vector<eng::Problem> problems = loader.check("gameScenes/" + name);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, file);
    EXPECT_EQ(problems[0].key.rfind(cases[i].key, 0), 0u) << problems[0].text();
    EXPECT_NE(problems[0].message.find(cases[i].message), std::string::npos) << problems[0].text();
  }
}

// In the game a view that does not load is a missing view: no template, one log line each.
TEST(EngineLoader, AViewThatFailsToLoadIsMissingWithTheReasonLogged) {
  TempAssets assets;
  assets.write("broken", R"({"name": "broken", "children": [{"name": {"x": 1}}]})");
  fs::create_directory(assets.root / "gameScenes" / "folder.json");
  eng::HeadlessHost host;
  eng::HeadlessApp app(eng::RuntimeOptions{assets.root.string(), ""}, host);
  eng::Runtime& rt = app.runtime();
  EXPECT_EQ(rt.loader().load("gameScenes/broken"), nullptr);
  EXPECT_EQ(rt.loader().load("gameScenes/folder"), nullptr);
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].rfind("ERROR: SCENE: scene data refused: ", 0), 0u) << host.lines[0];
  EXPECT_NE(host.lines[0].find("broken.json: ?: name: missing or not a string"), std::string::npos) << host.lines[0];
  EXPECT_NE(host.lines[1].find("folder.json: (root): not a regular file"), std::string::npos) << host.lines[1];
}

}  // namespace
