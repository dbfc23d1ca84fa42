// The engine model: frame order, lifecycle, handles, scenes, taps, animation, timing.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/driver.h"
#include "platform/engine.h"
#include "platform/runtime.h"

using namespace eng;

namespace {

// Points at the fixture's list from SetUp to TearDown and is null otherwise, when note() drops its
// text.
std::vector<std::string>* journal = nullptr;  // the running test's record of calls
void note(const std::string& s) {
  if (journal) journal->push_back(s);
}

// Records its lifecycle and handler calls under its object's name.
class Probe : public Behaviour {
  ENG_COMPONENT(Probe);
  Obj other;
  int hits = 0;
  bool ticking = false;
  bool Ticking() const override { return ticking; }
  void Awake() override { note(gameObject().name() + ".Awake"); }
  void Start() override { note(gameObject().name() + ".Start"); }
  void Update() override { note(gameObject().name() + ".Update"); }
  void OnGUI() override { note(gameObject().name() + ".OnGUI"); }
  void OnDestroy() override { note(gameObject().name() + ".OnDestroy"); }
  void Hit() {
    ++hits;
    note(gameObject().name() + ".Hit");
  }
  void HitWith(int n) { note(gameObject().name() + ".Hit" + std::to_string(n)); }
  void DestroySelfAndGoOn() {
    gameObject().Destroy();
    hits = 42;  // still safe: destruction waits for the end of the frame
    note(gameObject().name() + (gameObject() ? ".alive" : ".gone"));
  }
  void Later() { note(gameObject().name() + ".Later@" + std::to_string(Runtime::current()->frameCount())); }
  void ScheduleLater() { Invoke("Later", 0.3f); }
  void StartRetry() { StartCoroutine(retry()); }
  void Pause() { gameObject().GetComponent<Animator>()->speed = 0; }
  void Event() { note(gameObject().name() + ".Event@" + std::to_string(Runtime::current()->frameCount())); }

 private:
  // A coroutine: each co_await gives control back to the engine, and the loop goes on one virtual
  // second later, three times in all.
  Routine retry() {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForSeconds{1};
      note("tick@" + std::to_string(Runtime::current()->frameCount()));
    }
  }
};
// The names given here are the ones scene files use for fields and handlers, so they must match
// the JSON in the tests.
void Probe::Register(ClassBuilder<Probe>& b) {
  b.field("other", &Probe::other).state("hits", &Probe::hits);
  b.handler("Hit", &Probe::Hit).handler("HitWith", &Probe::HitWith);
  b.handler("DestroySelfAndGoOn", &Probe::DestroySelfAndGoOn).handler("Later", &Probe::Later);
  b.handler("ScheduleLater", &Probe::ScheduleLater).handler("StartRetry", &Probe::StartRetry);
  b.handler("Pause", &Probe::Pause).handler("Event", &Probe::Event);
}
ENG_REGISTER(Probe);

// A single instance that survives scene loads; a later copy removes itself.
class Keeper : public Behaviour {
  ENG_COMPONENT(Keeper);
  // A static outlives any one runtime, so OnDestroy has to clear it before another runtime can
  // have a first Keeper.
  static Keeper* instance;
  int value = 0;
  void Awake() override {
    if (!instance) {
      instance = this;
      DontDestroyOnLoad(gameObject());
    } else {
      // The duplicate leaves instance alone; its removal waits for the end of a frame like any
      // other.
      gameObject().Destroy();
    }
  }
  void OnDestroy() override {
    // A duplicate passes through here as well. Without the comparison it would clear the pointer
    // to the survivor.
    if (instance == this) instance = nullptr;
  }
};
Keeper* Keeper::instance = nullptr;
void Keeper::Register(ClassBuilder<Keeper>& b) { b.field("value", &Keeper::value); }
ENG_REGISTER(Keeper);

// A widget of the tests' own, so that no other test has reported its stale handles before.
class Gauge : public Component {
  ENG_COMPONENT(Gauge);
  // Exists only to be written through handles whose target is gone.
  float level = 0;
};

class EngineTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    journal = &calls;
  }
  void TearDown() override {
    AppTest::TearDown();
    journal = nullptr;
  }
  Probe* probe(const std::string& name) {
    for (auto* c : rt->components("Probe"))
      if (c->owner()->name == name) return static_cast<Probe*>(c);
    return nullptr;
  }
  void tapAt(Vec2 p) {
    rt->pointerDown(p);
    rt->pointerUp(p);
    frames(1);
  }
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
};

// "a" covers x 0 to 100 and "b" 200 to 300. "shield" covers 50 to 150, so once active it lies over
// the right half of "a". The arguments 1 and 2 tell a press from a release in the journal.
const char* kButtonScene = R"({"name": "S", "children": [
  {"name": "a", "rect": [0, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image"},
     {"type": "Button", "onClick": [{"target": "a", "component": "Probe", "handler": "Hit"}],
                        "onDown": [{"target": "a", "component": "Probe", "handler": "HitWith", "arg": 1}],
                        "onUp": [{"target": "a", "component": "Probe", "handler": "HitWith", "arg": 2}]}]},
  {"name": "b", "rect": [200, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image"},
     {"type": "Button", "onClick": [{"target": "b", "component": "Probe", "handler": "DestroySelfAndGoOn"}]}]},
  {"name": "shield", "rect": [50, 0, 100, 100], "active": false, "components": [{"type": "Image"}]}
]})";

}  // namespace

TEST_F(EngineTest, AwakeOnCreationStartOnFirstFrameThenUpdatesThenGui) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "p", "components": [{"type": "Probe"}]},
                       {"name": "q", "active": false, "components": [{"type": "Probe"}]}]})");
  launch("S");
  EXPECT_EQ(take(), (std::vector<std::string>{"p.Awake"}));  // q is inactive: no Awake yet
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"p.Start", "p.Update", "p.OnGUI"}));
  EXPECT_FALSE(rt->find("q"));  // lookups see active objects only
  Obj q;
  rt->forEachObject([&](GameObject& o) {
    if (o.name == "q") q = o.handle();
  });
  q.SetActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"q.Awake"}));
  frames(1);
  EXPECT_EQ(take(), (std::vector<std::string>{"q.Start", "p.Update", "q.Update", "p.OnGUI", "q.OnGUI"}));
}

// A scene lookup sees active objects only; a child lookup also finds an inactive child.
// A miss, through a gone handle too, is an empty handle and no log line.
TEST_F(EngineTest, LookupsMissQuietlyAndChildLookupsSeeInactiveChildren) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "p", "children": [
                       {"name": "on"}, {"name": "off", "active": false}, {"name": "doomed"}]}]})");
  launch("S");
  frames(1);
  Obj p = rt->find("p");
  p.FindChild("doomed").Destroy();
  frames(1);
  host.lines.clear();
  EXPECT_TRUE(rt->find("on"));
  EXPECT_FALSE(rt->find("off"));
  EXPECT_TRUE(p.FindChild("on"));
  EXPECT_TRUE(p.FindChild("off"));
  EXPECT_FALSE(p.FindChild("doomed"));
  EXPECT_FALSE(p.FindChild("nothere"));
  EXPECT_FALSE(Obj().FindChild("on"));
  EXPECT_FALSE(rt->find("nothere"));
  EXPECT_TRUE(host.lines.empty()) << logText();
}

TEST_F(EngineTest, TapIsPressAndReleaseOnTheSameControl) {
  file("scenes/S", kButtonScene);
  launch("S");
  frames(1);
  take();
  tapAt({50, 50});
  EXPECT_EQ(probe("a")->hits, 1);
  // Released on another control: press and release events, no tap.
  rt->pointerDown({50, 50});
  rt->pointerUp({250, 50});
  frames(1);
  EXPECT_EQ(probe("a")->hits, 1);
  auto c = take();
  EXPECT_EQ(std::count(c.begin(), c.end(), "a.Hit1"), 2);
  EXPECT_EQ(std::count(c.begin(), c.end(), "a.Hit2"), 2);
}

TEST_F(EngineTest, ATappableImageWithoutControlShieldsWhatLiesUnder) {
  file("scenes/S", kButtonScene);
  launch("S");
  frames(1);
  EXPECT_EQ(rt->hitTest({60, 50}), rt->find("a").GetComponent<Button>().get());
  for (auto* img : rt->components("Image")) {
    if (img->owner()->name == "shield") rt->setActive(*img->owner(), true);
  }
  EXPECT_EQ(rt->hitTest({60, 50}), nullptr);
  EXPECT_NE(rt->hitTest({20, 50}), nullptr);
  tapAt({60, 50});
  EXPECT_EQ(probe("a")->hits, 0);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadGone) {
  file("scenes/S", kButtonScene);
  launch("S");
  frames(1);
  Obj b = rt->find("b");
  Ref<Image> img = b.GetComponent<Image>();
  take();
  tapAt({250, 50});
  auto c = take();
  EXPECT_NE(std::find(c.begin(), c.end(), "b.alive"), c.end());
  EXPECT_NE(std::find(c.begin(), c.end(), "b.OnDestroy"), c.end());
  EXPECT_FALSE(b);
  EXPECT_FALSE(img);
  // Calls on gone handles do nothing.
  b.SetActive(true);
  b.Destroy();
  img->color.a = 0.5f;
  frames(1);
  EXPECT_FALSE(rt->find("b"));
  for (const auto& call : take()) EXPECT_NE(call.rfind("b.", 0), 0u) << call;
}

TEST_F(EngineTest, AnObjectOnItsWayOutIsNeitherHitNorDrawnInItsLastFrame) {
  file("scenes/S", kButtonScene);
  launch("S");
  frames(1);
  take();
  // Two taps within one frame: the first destroys b; the second finds nothing there.
  rt->pointerDown({250, 50});
  rt->pointerUp({250, 50});
  rt->pointerDown({250, 50});
  rt->pointerUp({250, 50});
  frames(1);
  const auto c = take();
  EXPECT_EQ(std::count(c.begin(), c.end(), "b.alive"), 1);
  for (const auto& cmd : rt->drawList()) EXPECT_FALSE(cmd.rect.x == 200 && cmd.rect.y == 0) << "b drawn";
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndADuplicateRemovesItself) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "k", "components": [{"type": "Keeper", "value": 1}]},
                                                 {"name": "p", "components": [{"type": "Probe"}]}]})");
  file("scenes/T", R"({"name": "T", "children": [{"name": "k", "components": [{"type": "Keeper", "value": 2}]},
                                                 {"name": "t", "components": [{"type": "Probe"}]}]})");
  launch("S");
  Keeper* first = Keeper::instance;
  frames(1);
  SceneManager::LoadScene("T");
  EXPECT_EQ(rt->activeScene(), "S");  // queued until the end of the frame
  frames(1);
  EXPECT_EQ(rt->activeScene(), "T");
  EXPECT_FALSE(rt->find("p"));
  frames(1);
  EXPECT_EQ(Keeper::instance, first);
  EXPECT_EQ(first->value, 1);
  EXPECT_EQ(rt->components("Keeper").size(), 1u);
}

TEST_F(EngineTest, DelayedCallsAndRoutinesRunOnTheVirtualClock) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "p", "components": [{"type": "Probe"}]}]})");
  launch("S");
  frames(1);  // frame 1
  probe("p")->ScheduleLater();
  probe("p")->StartRetry();
  take();
  frames(40);
  std::vector<std::string> timed;
  for (auto& s : take())
    if (s.find('@') != std::string::npos) timed.push_back(s);
  // Scheduled during frame 1: 0.3 s later is frame 4; the routine waits 1 s per step.
  EXPECT_EQ(timed, (std::vector<std::string>{"p.Later@4", "tick@12", "tick@22", "tick@32"}));
}

TEST_F(EngineTest, AnimationEventsFireOnceAndSpeedZeroHolds) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "p", "rect": [0, 0, 10, 10], "components": [
      {"type": "Probe"}, {"type": "Image"},
      {"type": "Animator", "clip": {"length": 1.0,
         "tracks": [{"path": "", "property": "position", "keys": [[0, [0, 0]], [1, [100, 0]]]}],
         "events": [{"time": 0.5, "handler": "Pause"}, {"time": 1.0, "handler": "Event"}]}}]}]})");
  launch("S");
  frames(5);
  Obj p = rt->find("p");
  EXPECT_NEAR(p.get()->rect.x, 50, 0.01);
  frames(10);  // paused at 0.5 s
  EXPECT_NEAR(p.get()->rect.x, 50, 0.01);
  p.GetComponent<Animator>()->speed = 1;
  take();
  frames(10);
  auto c = take();
  EXPECT_EQ(std::count_if(c.begin(), c.end(), [](auto& s) { return s.rfind("p.Event@", 0) == 0; }), 1);
  EXPECT_NEAR(p.get()->rect.x, 100, 0.01);
}

TEST_F(EngineTest, ResourceNamesOutsideTheAssetRootAreRefused) {
  file("scenes/S", R"({"name": "S", "children": []})");
  file("gameScenes/room1", R"({"name": "room1"})");
  launch("S");
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"gameScenes/room1", true}, {"gameScenes/../scenes/S", false}, {"/etc/passwd", false},
               {"gameScenes//room1", false}, {"gameScenes/room1.json", false}, {"", false},
               {"gameScenes/room 1", false}, {"gameScenes/", false}, {"gameScenes/nothere", false}};
  for (auto& c : cases) {
    host.lines.clear();
    EXPECT_EQ(Resources::LoadTemplate(c.name) != nullptr, c.ok) << c.name;
    EXPECT_EQ(host.lines.empty(), c.ok) << c.name;
  }
}

TEST_F(EngineTest, IncludedTemplatesResolveTheirPathsFromTheirOwnRoot) {
  file("ui/Piece", R"({"name": "piece", "components": [{"type": "Probe", "other": "inner"}],
                       "children": [{"name": "inner", "rect": [0, 0, 50, 50], "components": [{"type": "Image"},
                         {"type": "Button", "onClick": [{"component": "Probe", "handler": "Hit"}]}]}]})");
  file("scenes/S", R"({"name": "S", "children": [{"name": "here", "template": "ui/Piece"}]})");
  launch("S");
  frames(1);
  EXPECT_EQ(probe("here")->other.name(), "inner");
  tapAt({25, 25});
  EXPECT_EQ(probe("here")->hits, 1);
}


// A template is read once and built many times: each copy's paths lead into that copy, and
// what one copy's fields are set to stays its own.
TEST_F(EngineTest, EachCopyOfATemplateRefersToItsOwnObjects) {
  file("ui/Piece", R"({"name": "piece", "rect": [0, 0, 100, 100],
                       "components": [{"type": "Probe", "other": "inner"}],
                       "children": [{"name": "inner", "rect": [0, 0, 50, 50], "components": [{"type": "Image"},
                         {"type": "Button", "onClick": [{"component": "Probe", "handler": "HitWith", "arg": 7}]}]}]})");
  file("scenes/S", R"({"name": "S", "children": [{"name": "root"}]})");
  launch("S");
  const TemplatePtr piece = Resources::LoadTemplate("ui/Piece");
  const Obj first = Instantiate(piece), second = Instantiate(piece);
  second.SetLocalPosition({200, 0});
  frames(1);
  std::vector<Probe*> probes;
  for (auto* c : rt->components("Probe")) probes.push_back(static_cast<Probe*>(c));
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->other, first.FindChild("inner"));
  EXPECT_EQ(probes[1]->other, second.FindChild("inner"));
  first.FindChild("inner").GetComponent<Button>()->onClick[0].handler = "Hit";
  take();
  tapAt({225, 25});
  tapAt({25, 25});
  std::vector<std::string> hits;
  for (auto& call : take())
    if (call.find(".Hit") != std::string::npos) hits.push_back(call);
  EXPECT_EQ(hits, (std::vector<std::string>{"piece.Hit7", "piece.Hit"}));
  EXPECT_EQ(probes[1]->hits, 0);
  EXPECT_EQ(probes[0]->hits, 1);
}
// A held control looks pressed (darker, or veiled when it is an invisible hot spot) until
// the finger leaves it; a control that is not interactable neither reacts nor changes look.
TEST_F(EngineTest, APressedControlDrawsDarkerUntilTheFingerLeavesIt) {
  file("scenes/S", R"({"name": "S", "children": [
      {"name": "lit", "rect": [0, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image", "color": "#ffffff"},
         {"type": "Button", "onDown": [{"target": "lit", "component": "Probe", "handler": "Hit"}]}],
       "children": [{"name": "label", "rect": [0, 0, 100, 50], "components": [{"type": "Text", "text": "A", "color": "#ffffff"}]}]},
      {"name": "spot", "rect": [200, 0, 100, 100], "components": [{"type": "Image", "color": "#00000000"},
         {"type": "Button", "onClick": [{"target": "lit", "component": "Probe", "handler": "Hit"}]}]},
      {"name": "off", "rect": [400, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image", "color": "#ffffff"},
         {"type": "Button", "interactable": false, "onDown": [{"target": "off", "component": "Probe", "handler": "Hit"}]}]}]})");
  launch("S");
  frames(1);
  const std::vector<DrawCmd> released = rt->drawList();
  ASSERT_EQ(released.size(), 3u);  // the white box, its label, the white "off" box

  rt->pointerDown({50, 50});
  frames(1);
  EXPECT_EQ(probe("lit")->hits, 1);
  ASSERT_EQ(rt->drawList().size(), released.size());
  for (size_t i : {0, 1}) {
    EXPECT_LT(rt->drawList()[i].color.r, released[i].color.r);
    EXPECT_EQ(rt->drawList()[i].color.a, released[i].color.a);
  }
  EXPECT_EQ(rt->drawList()[2], released[2]);
  rt->pointerMove({150, 50});  // slid off: the look goes with the finger
  frames(1);
  EXPECT_EQ(rt->drawList(), released);
  rt->pointerUp({150, 50});
  frames(1);

  rt->pointerDown({250, 50});
  frames(1);
  ASSERT_EQ(rt->drawList().size(), released.size() + 1);
  EXPECT_EQ(rt->drawList()[2].rect, (Rect{200, 0, 100, 100}));  // drawn where the spot is, in order
  EXPECT_GT(rt->drawList()[2].color.a, 0);
  rt->pointerUp({250, 50});
  frames(1);
  EXPECT_EQ(rt->drawList(), released);

  rt->pointerDown({450, 50});
  frames(1);
  EXPECT_EQ(rt->drawList(), released);
  EXPECT_EQ(probe("off")->hits, 0);
  EXPECT_EQ(rt->hitTest({450, 50}), nullptr);
  rt->pointerUp({450, 50});
  frames(1);
}

TEST_F(EngineTest, AHigherLayerDrawsAndTakesTapsOverLaterSiblings) {
  file("scenes/S", R"({"name": "S", "children": [
      {"name": "panel", "layer": 1, "rect": [0, 0, 200, 200], "components": [{"type": "Image", "color": "#ff0000"}],
       "children": [{"name": "p", "rect": [0, 0, 50, 50], "components": [{"type": "Probe"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "panel/p", "component": "Probe", "handler": "Hit"}]}]}]},
      {"name": "q", "rect": [0, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image", "color": "#0000ff"},
          {"type": "Button", "onClick": [{"target": "q", "component": "Probe", "handler": "Hit"}]}]}]})");
  launch("S");
  frames(1);
  tapAt({25, 25});
  tapAt({75, 75});  // on the panel (layer 1) over q: the panel shields q
  EXPECT_EQ(probe("p")->hits, 1);
  EXPECT_EQ(probe("q")->hits, 0);
  const auto& cmds = rt->drawList();
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds.front().color, (Color{0, 0, 1, 1}));  // q first, then the panel over it
}

TEST_F(EngineTest, AFrameIsPresentedWhenAnyDrawnPropertyChanged) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "t", "rect": [0, 0, 100, 100],
                       "components": [{"type": "Text", "text": "two\nlines"}]}]})");
  launch("S");
  frames(1);
  frames(1);
  EXPECT_FALSE(rt->drawChanged());
  rt->find("t").GetComponent<Text>()->lineSpacing = 1.5f;
  frames(1);
  EXPECT_TRUE(rt->drawChanged());
}

// A frame after no setter builds no draw list (the behaviours' steps still run); each
// setter makes the next frame build it and present the change.
TEST_F(EngineTest, AStillFrameBuildsNothingAndEverySetterPaintsTheNextFrame) {
  file("scenes/S", R"({"name": "S", "children": [
      {"name": "a", "rect": [0, 0, 100, 100], "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "t", "rect": [0, 200, 100, 100], "components": [{"type": "Probe"}, {"type": "Text", "text": "x"}]},
      {"name": "b", "rect": [200, 0, 100, 100], "components": [{"type": "Image", "color": "#ff0000"}]}]})");
  const std::vector<std::pair<const char*, std::function<void(Runtime&)>>> setters = {
      {"a widget written through its handle", [](Runtime& r) { r.find("b").GetComponent<Image>()->color = {0, 1, 0, 1}; }},
      {"a text", [](Runtime& r) { r.find("t").GetComponent<Text>()->text = "y"; }},
      {"SetLocalPosition", [](Runtime& r) { r.find("b").SetLocalPosition({300, 0}); }},
      {"SetLocalScale", [](Runtime& r) { r.find("b").SetLocalScale({2, 2}); }},
      {"SetActive", [](Runtime& r) { r.find("b").SetActive(false); }},
      {"SetParent", [](Runtime& r) { r.find("b").SetParent(r.find("a")); }},
      {"Destroy", [](Runtime& r) { r.find("b").Destroy(); }},
      {"a press (the pressed look)", [](Runtime& r) { r.pointerDown({50, 50}); }},
  };
  for (const auto& [what, set] : setters) {
    SCOPED_TRACE(what);
    launch("S");
    rt->frame(0.1f);
    rt->frame(0.1f);
    const std::vector<DrawCmd> before = rt->drawList();
    const int builds = rt->drawListBuilds();
    take();
    rt->frame(0.1f);
    EXPECT_EQ(rt->drawListBuilds(), builds) << "a still frame built its draw list";
    EXPECT_FALSE(rt->drawChanged());
    EXPECT_TRUE(rt->idle());
    EXPECT_EQ(take(), (std::vector<std::string>{"t.Update", "t.OnGUI"}));  // the game's steps go on
    set(*rt);
    rt->frame(0.1f);
    EXPECT_TRUE(rt->drawChanged());
    EXPECT_FALSE(rt->idle()) << "a change let the frames stop";
    EXPECT_NE(rt->drawList(), before);
  }
}

// Held input and a behaviour counting time keep the frames coming, though nothing on the
// screen changes; once they are over, the frames may stop.
TEST_F(EngineTest, HeldInputAndTickingKeepTheFramesComing) {
  file("scenes/S", R"({"name": "S", "children": [
      {"name": "a", "rect": [0, 0, 100, 100], "components": [{"type": "Probe"}, {"type": "Image"}, {"type": "Button"}]}]})");
  struct Case {
    const char* what;
    std::function<void(Runtime&, Probe&)> start, end;
  };
  const std::vector<Case> cases = {
      {"a held key", [](Runtime& r, Probe&) { r.keyDown(Key::LeftShift); }, [](Runtime& r, Probe&) { r.keyUp(Key::LeftShift); }},
      {"a held press", [](Runtime& r, Probe&) { r.pointerDown({50, 50}); }, [](Runtime& r, Probe&) { r.pointerUp({50, 50}); }},
      {"a behaviour counting time", [](Runtime&, Probe& p) { p.ticking = true; }, [](Runtime&, Probe& p) { p.ticking = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launch("S");
    rt->frame(0.1f);
    rt->frame(0.1f);
    ASSERT_TRUE(rt->idle());
    c.start(*rt, *probe("a"));
    for (int i = 0; i < 3; ++i) {
      rt->frame(0.1f);
      EXPECT_FALSE(rt->idle()) << "frame " << i;
    }
    c.end(*rt, *probe("a"));
    for (int i = 0; i < 3; ++i) rt->frame(0.1f);
    EXPECT_TRUE(rt->idle());
  }
}

// A game standing still with a timed call or a routine waiting runs no frames until it is
// due: the time stood still counts for them, so they run when they would have with frames.
TEST_F(EngineTest, TimeStoodStillCountsForTimedCallsAndRoutines) {
  file("scenes/S", R"({"name": "S", "children": [{"name": "a", "components": [{"type": "Probe"}]}]})");
  struct Case {
    const char* what;
    std::function<void(Probe&)> start;
    double due;       // seconds after the frame that started it
    std::string ran;  // what the due frame notes
  };
  const std::vector<Case> cases = {
      {"a timed call", [](Probe& p) { p.ScheduleLater(); }, 0.2, "a.Later"},
      {"a routine's wait", [](Probe& p) { p.StartRetry(); }, 1.0, "tick"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launch("S");
    rt->frame(0.1f);
    c.start(*probe("a"));
    rt->frame(0.1f);  // the routine's first step, the call's first 0.1 s of 0.3
    ASSERT_TRUE(rt->idle());
    EXPECT_NEAR(rt->untilDue(), c.due, 1e-4);
    const auto ran = [&] {
      std::vector<std::string> out;
      for (const auto& call : take())
        if (call.rfind(c.ran, 0) == 0) out.push_back(call);
      return out;
    };
    ran();
    // Stood still until a frame before it is due; the frame after that runs it.
    rt->passStill(c.due - 0.15);
    rt->frame(0.05f);
    EXPECT_NEAR(rt->untilDue(), 0.1, 1e-4);
    EXPECT_TRUE(ran().empty());
    rt->frame(0.1f);
    EXPECT_EQ(ran().size(), 1u);
  }
}

// A write through a stale handle lands on a stand-in, never on a live component, in every
// build; debug builds also report it, once per type.
TEST_F(EngineTest, AStaleHandleReadsAsGoneAndIsReportedOncePerTypeInDebugBuilds) {
  file("scenes/S", R"({"name": "S", "children": []})");
  launch("S");
  auto holder = std::make_shared<GameObject>();
  auto gauge = std::make_shared<Gauge>(), other = std::make_shared<Gauge>();
  holder->addComponent(gauge);
  holder->addComponent(other);
  Ref<Gauge> stale(gauge), live(other);
  EXPECT_TRUE(stale);
  holder->removeComponent(gauge.get());
  gauge.reset();
  host.lines.clear();
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.get(), nullptr);
  stale->level = 1;
  stale->level = 2;
  Ref<Gauge>()->level = 3;
  EXPECT_TRUE(live);
  EXPECT_EQ(live->level, 0);
#ifdef NDEBUG
  EXPECT_TRUE(host.lines.empty());
#else
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_NE(host.lines[0].find("ERROR: a Gauge handle without a target"), std::string::npos) << host.lines[0];
#endif
}

// Frame slots at the game's rate: a frame between slots (a tap) leaves them as they are,
// and a late frame starts them afresh instead of bursting.
TEST_F(EngineTest, FrameSlotsFollowTheGamesRateAndALateFrameBringsNoBurst) {
  file("scenes/S", R"({"name": "S", "children": []})");
  launch("S");
  FramePacer pacer(*rt);
  pacer.restart(10);
  pacer.nextSlot(10);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 10 + 1.0 / kDefaultFps);  // before the game sets a rate
  Application::SetTargetFrameRate(10);
  QualitySettings::SetVSyncCount(0);
  EXPECT_FALSE(pacer.vsync());
  pacer.restart(0);
  EXPECT_TRUE(pacer.due(0));
  EXPECT_FLOAT_EQ(pacer.frameTime(0), 0);
  pacer.nextSlot(0);
  EXPECT_FALSE(pacer.due(0.05));
  EXPECT_FLOAT_EQ(pacer.frameTime(0.05), 0.05f);  // a tap's frame
  EXPECT_TRUE(pacer.due(0.1));
  EXPECT_FLOAT_EQ(pacer.frameTime(0.1), 0.05f);
  pacer.nextSlot(0.1);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 0.2);
  EXPECT_FLOAT_EQ(pacer.frameTime(2), kMaxFrameTime);  // stalled
  pacer.nextSlot(2);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 2.1);
  pacer.bringForward(2.05);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 2.05);
  pacer.bringForward(3);
  EXPECT_DOUBLE_EQ(pacer.nextDue(), 2.05);
}

// The canvas at half size below a 100-unit bar: window (x, y) is canvas (2x, 2y - 200).
TEST_F(EngineTest, OnePointerAtATimeReachesTheGameAndAPressInABarNone) {
  file("scenes/S", kButtonScene);
  launch("S");
  frames(1);
  take();
  PointerRouter router(*rt);
  const Letterbox box{0, 100, 0.5f};
  struct Step {
    PointerPhase phase;
    int pointer;
    float x, y;
    bool reaches;
  } steps[] = {
      {PointerPhase::Down, 1, 25, 50, false},   // in the bar
      {PointerPhase::Up, 1, 25, 125, false},    // no press to end
      {PointerPhase::Move, 1, 25, 125, false},
      {PointerPhase::Down, 1, 25, 125, true},
      {PointerPhase::Down, 2, 25, 125, false},  // a second finger
      {PointerPhase::Move, 2, 30, 125, false},
      {PointerPhase::Up, 2, 25, 125, false},
      {PointerPhase::Move, 1, 25, 40, true},    // into the bar, still the same press
      {PointerPhase::Up, 1, 25, 125, true},
  };
  for (const Step& s : steps)
    EXPECT_EQ(router.route(s.phase, s.pointer, s.x, s.y, box), s.reaches)
        << static_cast<int>(s.phase) << " " << s.pointer << " at " << s.x << ", " << s.y;
  EXPECT_FALSE(router.pressed());
  frames(1);
  EXPECT_EQ(probe("a")->hits, 1);  // one tap, from the first finger
}
