/*
 * Runs parsed script commands against a headless app and reports the first one that does not hold.
 * playFiles() reads each file with its includes, then a Session takes the commands in order and
 * finds the handler for each name in the table of commands(). An empty Outcome means success; a
 * filled one carries the two halves of the failure line. The Session owns the host, the audio and
 * the runtime. A restart replaces the audio and the runtime, while the host and the record of what
 * earlier expectations consumed live on.
 */
#include "app/play_session.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "app/play_fields.h"
#include "platform/ads_simulator.h"
#include "platform/headless/headless.h"
#include "platform/runtime.h"
#include "platform/picture.h"
#include "platform/store.h"
#include "platform/widgets.h"

namespace play {

namespace {

using Args = std::vector<Token>;

// Both texts are phrases that runScript() joins as "expected X, got Y", so they should read well
// in that frame.
struct Failure {
  std::string expected;
  std::string got;
};
using Outcome = std::optional<Failure>;

// A filled Outcome tests as true, so `if (auto f = ...) return f;` hands a failure on, and
// returning {} means the command held.
Outcome fail(std::string expected, std::string got) { return Failure{std::move(expected), std::move(got)}; }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// While the simulated video shows, its overlay takes every press.
constexpr const char* kUnderVideo = "the rewarded video over the screen";

// A pointer position outside the canvas and every control.
constexpr eng::Vec2 kOffCanvas{-1000, -1000};

// A control named by the handler it is bound to: "Gotoroom2" or "MoveMethod.Gotoroom2",
// and optionally the argument of the binding.
struct ControlName {
  // Empty when the script names no class; binds() then takes the handler on whatever component it
  // belongs to.
  std::string cls;
  std::string handler;
  // Unset accepts a binding with whatever argument; once set, the binding's argument must print as
  // exactly this text.
  std::optional<std::string> arg;
  std::string text() const {
    std::string s = cls.empty() ? handler : cls + "." + handler;
    return arg ? s + " " + inQuotes(*arg) : s;
  }
};

// Splits at the first dot, so "A.B.C" gives class A and handler B.C. The caller must pass at least
// one argument, since at(0) throws on an empty list.
ControlName controlName(const Args& a) {
  ControlName n;
  const std::string& h = a.at(0).text;
  const size_t dot = h.find('.');
  n.cls = dot == std::string::npos ? "" : h.substr(0, dot);
  n.handler = dot == std::string::npos ? h : h.substr(dot + 1);
  if (a.size() > 1) n.arg = a[1].text;
  return n;
}

// One binding has to match in handler, class and argument together. Arguments are compared as text
// because the script's token carries no type to compare with.
bool binds(const eng::Bindings& list, const ControlName& n) {
  for (const auto& b : list) {
    if (b.handler != n.handler) continue;
    if (!n.cls.empty() && b.component != n.cls) continue;
    if (n.arg && eng::argToText(b.arg) != *n.arg) continue;
    return true;
  }
  return false;
}

// A tap goes to a control that a click binds to the handler before one that only a
// press or a release binds.
bool binds(const eng::Button& b, const ControlName& n, bool clickOnly) {
  // With clickOnly false the click bindings still count, so the wider search covers all that the
  // narrow one does.
  return binds(b.onClick, n) || (!clickOnly && (binds(b.onDown, n) || binds(b.onUp, n)));
}

// Taps, presses and hit tests aim at this single point, so a control whose centre is covered
// counts as unreachable even when its edge is free. A rect at 10, 20 sized 40 by 20 gives 30, 30.
eng::Vec2 centre(const eng::GameObject& o) {
  const eng::Rect r = o.worldRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. Inactive objects are returned too, so the caller has to test for that.
eng::GameObject* descendant(const eng::GameObject& o, const std::string& name) {
  for (const auto& child : o.children()) {
    // A destroyed child hides everything beneath it as well.
    if (child->destroyed()) continue;
    if (child->name == name) return child.get();
    if (eng::GameObject* found = descendant(*child, name)) return found;
  }
  return nullptr;
}

// Null when the object has no Button. The cast relies on the type name compared just before it.
eng::Button* buttonOn(const eng::GameObject& o) {
  for (const auto& c : o.components())
    if (c->typeName() == eng::Button::kType) return static_cast<eng::Button*>(c.get());
  return nullptr;
}

// Succeeds only when the whole text was used: "12" gives 12, while "12a" and an empty text fail
// and leave `out` as it was.
bool parseInt(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size()) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  // Unlike parseInt(), this writes `out` even when the text is refused, so callers must look at
  // the result before using the value.
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// Zero is allowed and a negative time is refused, so framesFor() gets no negative count from here.
bool parseSeconds(const std::string& s, float& out) { return parseFloat(s, out) && out >= 0; }

// Rounds to the nearest frame, so a time worth 2.4 frames runs 2 and one worth 2.6 runs 3. A time
// under half a frame runs none.
int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrameSeconds)); }

// Reduces each run of blanks to one space and drops those at the ends, so "  3   5 " becomes "3
// 5", the form in which expectSounds() joins what it heard.
std::string normalizeList(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Names must match exactly, in lower case; `out` is untouched for an unknown one. A key added here
// also belongs in the message in key().
bool keyNamed(const std::string& name, eng::Key& out) {
  static const std::map<std::string, eng::Key> keys = {
      {"lshift", eng::Key::LeftShift}, {"rshift", eng::Key::RightShift}, {"c", eng::Key::C},
      {"escape", eng::Key::Escape},    {"space", eng::Key::Space},       {"return", eng::Key::Return}};
  auto it = keys.find(name);
  if (it == keys.end()) return false;
  out = it->second;
  return true;
}

// Has the shape of a plain callback with a context pointer, which is why the host comes as void*.
// It must really be a HeadlessHost; writeStore() passes &host_.
void storeLog(void* host, const std::string& line) { static_cast<eng::HeadlessHost*>(host)->log(line, true); }

// One script's run: the app (once launched), its headless back end and what the
// expectations have already consumed.
class Session {
 public:
  // Only sets up the host and the store path; the app itself waits for `launch`, so a script can
  // prepare the store or go offline first.
  Session(const Options& o, std::ostream& out)
      : opt_(o), out_(out), storePath_((std::filesystem::path(o.saveDir) / "store.json").string()) {
    host_.lang = o.lang;
    host_.isOnline = !o.offline;
    host_.echo = o.echoLog;
  }
  // Quits the app even when the script ended early on a failure.
  ~Session() { stop(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Outcome run(const Command& c);

  Outcome launch(const Args& a);
  Outcome restart(const Args& a);
  Outcome frames(const Args& a);
  Outcome wait(const Args& a);
  Outcome untilScene(const Args& a);
  Outcome untilView(const Args& a);
  Outcome tap(const Args& a);
  Outcome tapIf(const Args& a);
  Outcome press(const Args& a);
  Outcome release(const Args& a);
  Outcome releaseOff(const Args& a);
  Outcome select(const Args& a);
  Outcome key(const Args& a);
  Outcome setState(const Args& a);
  Outcome setStore(const Args& a);
  Outcome clearStore(const Args& a);
  Outcome goTo(const Args& a);
  Outcome call(const Args& a);
  Outcome pause(const Args&);
  Outcome resume(const Args&);
  Outcome offline(const Args&);
  Outcome online(const Args&);
  Outcome adWatch(const Args& a);
  Outcome adSkip(const Args& a);
  Outcome expectScene(const Args& a);
  Outcome expectView(const Args& a);
  Outcome expectState(const Args& a);
  Outcome expectField(const Args& a);
  Outcome expectShown(const Args& a);
  Outcome expectText(const Args& a);
  Outcome expectTappable(const Args& a);
  Outcome expectUntappable(const Args& a);
  Outcome expectSelected(const Args& a);
  Outcome expectStore(const Args& a);
  Outcome expectSounds(const Args& a);
  Outcome expectMusic(const Args& a);
  Outcome expectLog(const Args& a);
  Outcome expectAd(const Args& a);
  Outcome expectBanner(const Args& a);
  Outcome expectUrl(const Args& a);
  Outcome shot(const Args& a);
  Outcome dump(const Args& a);

 private:
  void start(const std::string& scene);
  void stop();
  Outcome started(const std::string& scene) const;
  void frame(int n = 1);
  // The centre of the topmost control bound to that handler that a tap there reaches.
  Outcome locate(const ControlName& n, eng::Vec2& at) const;
  void tapAt(eng::Vec2 at);
  Outcome slotOf(const std::string& item, int& slot) const;
  Outcome argumentFor(eng::ArgKind kind, const std::string& text, const std::string& ref, eng::Arg& out) const;
  eng::GameObject* findObject(const std::string& name) const;
  eng::Component* newest(const std::string& cls) const;
  eng::Component* global() const;
  Outcome globalField(const std::string& path, FieldAt& out) const;
  Outcome classField(const std::string& ref, FieldAt& out) const;
  Outcome compare(const FieldAt& f, const std::string& what, const std::string& expected) const;
  std::string viewShown() const;
  const std::vector<eng::AudioClip>* audioClips(const std::string& field) const;
  void hearSounds();
  Outcome writeStore(const std::function<void(eng::PrefStore&)>& change);

  // Held by reference, so the options must outlive the session. runInSaveDir() keeps its changed
  // copy alive across the whole run for this.
  const Options& opt_;
  std::ostream& out_;
  std::string storePath_;
  // Lives as long as the session, so the online flag, the log lines and the urls carry over a
  // restart. It is declared before the runtime, which is given a reference to it.
  eng::HeadlessHost host_;
  // Must outlive rt_, which is given a reference to it. Members are destroyed in reverse order, so
  // it has to stay declared above rt_.
  std::unique_ptr<eng::HeadlessAudio> audio_;
  // Null before launch; run() and writeStore() use that to tell whether an app is running.
  std::unique_ptr<eng::Runtime> rt_;
  size_t soundsSeen_ = 0;           // entries of audio_->started already heard
  std::vector<std::string> heard_;  // effects since the last `expect sounds`
  // Index of the first host log line that no `expect log` has looked at yet.
  size_t logSeen_ = 0;
  // Number of opened urls that `expect url` has already passed over.
  size_t urlsSeen_ = 0;
  // Where `press` put the pointer down, for a `release` without a handler. Empty when no press is
  // pending.
  std::optional<eng::Vec2> pressedAt_;
};

// A command's argument limits and usage, with the method that carries it out. The methods index
// their arguments without testing the count, so the minimum must cover what they read
// unconditionally.
struct Entry {
  Syntax syntax;
  Outcome (Session::*fn)(const Args&);
  // False for commands that can run before launch: launch itself, the three on the store, offline
  // and online.
  bool needsApp = true;
};

// The one table of commands.
const std::map<std::string, Entry>& commands() {
  // Built on first use and shared by run() and grammar(), so a new row here becomes both runnable
  // and known to the parser. A two-word name is a single key.
  static const std::map<std::string, Entry> table = {
      {"launch", {{0, 1, "launch [SCENE]"}, &Session::launch, false}},
      {"restart", {{0, 1, "restart [SCENE]"}, &Session::restart}},
      {"frames", {{1, 1, "frames N"}, &Session::frames}},
      {"wait", {{1, 1, "wait SECONDS"}, &Session::wait}},
      {"until-scene", {{1, 2, "until-scene NAME [SECONDS]"}, &Session::untilScene}},
      {"until-view", {{1, 2, "until-view NAME [SECONDS]"}, &Session::untilView}},
      {"tap", {{1, 2, "tap HANDLER [ARG]"}, &Session::tap}},
      {"tap-if", {{1, 2, "tap-if HANDLER [ARG]"}, &Session::tapIf}},
      {"press", {{1, 2, "press HANDLER [ARG]"}, &Session::press}},
      {"release", {{0, 2, "release [HANDLER [ARG]]"}, &Session::release}},
      {"release-off", {{0, 0, "release-off"}, &Session::releaseOff}},
      {"select", {{1, 1, "select ITEM"}, &Session::select}},
      {"key", {{1, 1, "key KEY[+KEY]"}, &Session::key}},
      {"set state", {{2, 2, "set state FIELD VALUE"}, &Session::setState}},
      {"set store", {{2, 2, "set store KEY VALUE"}, &Session::setStore, false}},
      {"clear store", {{0, 0, "clear store"}, &Session::clearStore, false}},
      {"goto", {{1, 1, "goto VIEW"}, &Session::goTo}},
      {"call", {{1, 2, "call CLASS.HANDLER [ARG]"}, &Session::call}},
      {"pause", {{0, 0, "pause"}, &Session::pause}},
      {"resume", {{0, 0, "resume"}, &Session::resume}},
      {"offline", {{0, 0, "offline"}, &Session::offline, false}},
      {"online", {{0, 0, "online"}, &Session::online, false}},
      {"ad watch", {{0, 0, "ad watch"}, &Session::adWatch}},
      {"ad skip", {{0, 0, "ad skip"}, &Session::adSkip}},
      {"expect scene", {{1, 1, "expect scene NAME"}, &Session::expectScene}},
      {"expect view", {{1, 1, "expect view NAME"}, &Session::expectView}},
      {"expect state", {{2, 2, "expect state FIELD VALUE"}, &Session::expectState}},
      {"expect field", {{2, 2, "expect field CLASS.FIELD VALUE"}, &Session::expectField}},
      {"expect shown", {{2, 2, "expect shown CLASS.FIELD yes|no|gone"}, &Session::expectShown}},
      {"expect text", {{2, 3, "expect text CLASS.FIELD [INDEX] TEXT"}, &Session::expectText}},
      {"expect tappable", {{1, 2, "expect tappable HANDLER [ARG]"}, &Session::expectTappable}},
      {"expect untappable", {{1, 2, "expect untappable HANDLER [ARG]"}, &Session::expectUntappable}},
      {"expect selected", {{1, 1, "expect selected ITEM"}, &Session::expectSelected}},
      {"expect store", {{2, 2, "expect store KEY VALUE|absent"}, &Session::expectStore, false}},
      {"expect sounds", {{1, 1, "expect sounds \"N N …\""}, &Session::expectSounds}},
      {"expect music", {{1, 1, "expect music N|stopped"}, &Session::expectMusic}},
      {"expect log", {{1, 1, "expect log TEXT"}, &Session::expectLog}},
      {"expect ad", {{1, 1, "expect ad showing|hidden"}, &Session::expectAd}},
      {"expect banner", {{1, 1, "expect banner shown|none"}, &Session::expectBanner}},
      {"expect url", {{1, 1, "expect url ADDRESS"}, &Session::expectUrl}},
      {"shot", {{1, 1, "shot FILE.png"}, &Session::shot}},
      {"dump", {{0, 0, "dump"}, &Session::dump}},
  };
  return table;
}

Outcome Session::run(const Command& c) {
  // at() throws for a name outside the table, and this line stands before the try. `include` has
  // no row, so readScript() must have spliced it out by now.
  const Entry& e = commands().at(c.name);
  // Lets the methods of commands that need an app use rt_ without testing it.
  if (e.needsApp && !rt_) return fail(c.name + " on a launched app", "no app (launch first)");
  // An exception from the app or a command becomes an ordinary failure, so it is printed with the
  // script's line and the next file still runs.
  try {
    return (this->*e.fn)(c.args);
  } catch (const std::exception& ex) {
    return fail(c.name + " to run", ex.what());
  }
}

// --- the app's life ---

void Session::start(const std::string& scene) {
  audio_ = std::make_unique<eng::HeadlessAudio>();
  // The new audio starts with an empty list, so the index goes back to 0. heard_ is kept, so
  // effects from before a restart still reach the next `expect sounds`.
  soundsSeen_ = 0;
  eng::RuntimeOptions ro;
  ro.assetRoot = opt_.assetRoot;
  ro.storePath = storePath_;
  rt_ = std::make_unique<eng::Runtime>(ro, *audio_, host_);
  rt_->start(scene);
}

// Does nothing without an app, so the destructor can call it at any time.
void Session::stop() {
  if (!rt_) return;
  rt_->quit();
  // Collects the last effects, including those started while quitting. This has to come before the
  // resets, because hearSounds() needs both the audio and the runtime.
  hearSounds();
  // The runtime goes before the audio it was given.
  rt_.reset();
  audio_.reset();
  pressedAt_.reset();
}

// Without a scene name the app picks its own, and there is nothing to check.
Outcome Session::started(const std::string& scene) const {
  if (scene.empty() || rt_->activeScene() == scene) return {};
  return fail("scene " + scene + " started", rt_->activeScene().empty() ? "none" : rt_->activeScene());
}

// Each step advances the app by the same fixed time, whatever the real clock says, so a script
// runs alike on a slow and a fast machine.
void Session::frame(int n) {
  for (int i = 0; i < n; ++i) rt_->frame(kFrameSeconds);
}

Outcome Session::launch(const Args& a) {
  if (rt_) return fail("launch before the app runs", "a running app (restart starts a new one)");
  const std::string scene = a.empty() ? "" : a[0].text;
  start(scene);
  return started(scene);
}

Outcome Session::restart(const Args& a) {
  stop();
  const std::string scene = a.empty() ? "" : a[0].text;
  start(scene);
  return started(scene);
}

// --- time ---

Outcome Session::frames(const Args& a) {
  int n = 0;
  if (!parseInt(a[0].text, n) || n < 0) return fail("a number of frames", inQuotes(a[0].text));
  frame(n);
  return {};
}

Outcome Session::wait(const Args& a) {
  float s = 0;
  if (!parseSeconds(a[0].text, s)) return fail("a number of seconds", inQuotes(a[0].text));
  frame(framesFor(s));
  return {};
}

std::string secondsText(float s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

Outcome Session::untilScene(const Args& a) {
  float s = 60;
  if (a.size() > 1 && !parseSeconds(a[1].text, s)) return fail("a number of seconds", inQuotes(a[1].text));
  // The scene is tested before each frame, so one that is already active costs no time. A limit
  // worth 3 frames gives 3 frames and 4 tests, and a limit of 0 tests once.
  for (int i = 0; rt_->activeScene() != a[0].text; ++i) {
    if (i >= framesFor(s)) return fail("scene " + a[0].text + " within " + secondsText(s), rt_->activeScene());
    frame();
  }
  return {};
}

Outcome Session::untilView(const Args& a) {
  float s = 60;
  if (a.size() > 1 && !parseSeconds(a[1].text, s)) return fail("a number of seconds", inQuotes(a[1].text));
  // Counts as untilScene() does, but asks viewShown() afresh after each frame.
  for (int i = 0; viewShown() != a[0].text; ++i) {
    if (i >= framesFor(s)) return fail("view " + inQuotes(a[0].text) + " within " + secondsText(s), inQuotes(viewShown()));
    frame();
  }
  return {};
}

// --- controls ---

Outcome Session::locate(const ControlName& n, eng::Vec2& at) const {
  if (rt_->adSim().showing()) return fail("a control bound to " + n.text() + " that a tap reaches", kUnderVideo);
  int bound = 0;
  bool found = false;
  // The first pass looks for click bindings only, the second also for press and release ones. A
  // reachable click control therefore wins over a press control drawn above it elsewhere.
  for (const bool clickOnly : {true, false}) {
    // Counted anew in each pass. The second pass includes click bindings, so the number in the
    // message is the full one with nothing counted twice.
    bound = 0;
    rt_->forEachObject([&](eng::GameObject& o) {
      for (const auto& c : o.components()) {
        if (c->typeName() != eng::Button::kType) continue;
        auto* b = static_cast<eng::Button*>(c.get());
        if (!binds(*b, n, clickOnly)) continue;
        ++bound;
        // The hit test must return this very button; if something else lies over its centre, the
        // control is passed over but still counted as bound.
        if (!o.activeInHierarchy() || rt_->hitTest(centre(o)) != b) continue;
        at = centre(o);  // later in tree order is drawn over earlier ones
        found = true;
      }
    });
    if (found) return {};
  }
  // Tells a missing binding, often a wrong name, from one that exists but cannot be reached.
  if (bound == 0) return fail("a control bound to " + n.text(), "none");
  return fail("a control bound to " + n.text() + " that a tap reaches",
              std::to_string(bound) + " bound, all inactive or covered");
}

// Press and release come with no frame between them, then two frames give the app time to act
// before the next command.
void Session::tapAt(eng::Vec2 at) {
  rt_->pointerDown(at);
  rt_->pointerUp(at);
  frame(2);
}

Outcome Session::tap(const Args& a) {
  eng::Vec2 at;
  if (auto f = locate(controlName(a), at)) return f;
  tapAt(at);
  return {};
}

// A control that cannot be reached is no failure here: one frame runs and the script goes on. That
// also covers a name that nothing binds and a video over the screen.
Outcome Session::tapIf(const Args& a) {
  eng::Vec2 at;
  if (locate(controlName(a), at)) {
    frame();
    return {};
  }
  return tap(a);
}

// Leaves the pointer down and notes the spot, so that frames can pass before `release` or
// `release-off`.
Outcome Session::press(const Args& a) {
  eng::Vec2 at;
  if (auto f = locate(controlName(a), at)) return f;
  rt_->pointerDown(at);
  pressedAt_ = at;
  frame();
  return {};
}

// With a handler the pointer goes up over that control, which may differ from the pressed one.
// Without a handler it goes up where `press` put it down, and a pending press is required.
Outcome Session::release(const Args& a) {
  eng::Vec2 at;
  if (!a.empty()) {
    if (auto f = locate(controlName(a), at)) return f;
  } else if (pressedAt_) {
    at = *pressedAt_;
  } else {
    return fail("a press before release", "none");
  }
  rt_->pointerUp(at);
  pressedAt_.reset();
  frame();
  return {};
}

// Lifts the pointer away from the pressed control, to try a press that is dragged off and
// abandoned.
Outcome Session::releaseOff(const Args&) {
  rt_->pointerUp(kOffCanvas);
  pressedAt_.reset();
  frame();
  return {};
}

// The slot is the index in Global.positions of the first element equal to the item number. With
// positions 4, 7, 2, item "7" is in slot 1.
Outcome Session::slotOf(const std::string& item, int& slot) const {
  int number = 0;
  if (!parseInt(item, number)) return fail("an item number", inQuotes(item));
  FieldAt f;
  if (auto bad = globalField("positions", f)) return bad;
  // The elements are read below through a cast to int*, so another field type has to be turned
  // away first.
  if (f.info->kind.base != eng::FieldBase::Int || !f.info->kind.array)
    return fail("Global.positions as an array of int", f.info->kind.describe());
  void* positions = f.info->address(*f.component);
  for (size_t i = 0; i < f.info->size(positions); ++i) {
    if (*static_cast<int*>(f.info->element(positions, i)) != number) continue;
    slot = static_cast<int>(i);
    return {};
  }
  return fail("item " + item + " in an inventory slot", "in none");
}

// Goes from item to slot to icon: an item in slot 1 is tapped through the object "icon1" beneath
// "Item".
Outcome Session::select(const Args& a) {
  int slot = 0;
  if (auto bad = slotOf(a[0].text, slot)) return bad;
  const std::string name = "icon" + std::to_string(slot);
  eng::GameObject* inventory = findObject("Item");
  // Searches only beneath Item, so an object of the same name elsewhere is not tapped by mistake.
  eng::GameObject* icon = inventory ? descendant(*inventory, name) : nullptr;
  if (!icon) return fail("an object " + name + " under Item", "none");
  const std::string what = name + " (item " + a[0].text + ") reachable by a tap";
  if (rt_->adSim().showing()) return fail(what, kUnderVideo);
  eng::Button* button = buttonOn(*icon);
  // The same test of reach as in locate(), but for a known object instead of a binding.
  if (!button || !icon->activeInHierarchy() || rt_->hitTest(centre(*icon)) != button)
    return fail(what, "inactive, covered or no Button");
  tapAt(centre(*icon));
  return {};
}

// "lshift+c" holds both keys down together for one frame, then releases both and runs another.
Outcome Session::key(const Args& a) {
  std::vector<eng::Key> keys;
  std::istringstream in(a[0].text);
  for (std::string name; std::getline(in, name, '+');) {
    eng::Key k;
    // All names are resolved before a key goes down, so an unknown one cannot leave another key
    // held.
    if (!keyNamed(name, k)) return fail("a key (lshift, rshift, c, escape, space, return)", inQuotes(name));
    keys.push_back(k);
  }
  for (eng::Key k : keys) rt_->keyDown(k);
  frame();
  for (eng::Key k : keys) rt_->keyUp(k);
  frame();
  return {};
}

// --- game state and fields ---

eng::GameObject* Session::findObject(const std::string& name) const {
  eng::GameObject* found = nullptr;
  rt_->forEachObject([&](eng::GameObject& o) {
    if (o.name != name || o.destroyed()) return;
    // The first match in tree order is kept unless it is inactive and a later one is active. With
    // two active ones the earlier wins.
    if (!found || (!found->activeInHierarchy() && o.activeInHierarchy())) found = &o;
  });
  return found;
}

// The newest live one: a duplicate service that is removing itself does not count.
eng::Component* Session::newest(const std::string& cls) const {
  auto all = rt_->components(cls);
  // Walks from the back because the list has older components first; null when none is left that
  // stays alive.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (!(*it)->owner()->pendingDestroy()) return *it;
  return nullptr;
}

// The surviving game state: a duplicate made by a scene load is newer and removes itself.
eng::Component* Session::global() const {
  auto all = rt_->components("Global");
  // The front of the list is the oldest, which is the one that survives a scene load.
  return all.empty() ? nullptr : all.front();
}

// An empty Outcome means `out` points at a field of the live Global. A restart or a scene change
// can end that, so look it up anew in each command.
Outcome Session::globalField(const std::string& path, FieldAt& out) const {
  FieldPath p;
  if (!parseFieldPath(path, p)) return fail("a field name, as status[3]", inQuotes(path));
  eng::Component* g = global();
  if (!g) return fail("a live Global", "none");
  std::string why;
  if (!findField(*g, "Global", p, out, why)) return fail("a field Global." + path, why);
  return {};
}

Outcome Session::classField(const std::string& ref, FieldAt& out) const {
  const size_t dot = ref.find('.');
  FieldPath p;
  // Without the npos test, npos + 1 would wrap to 0 and a text with no dot would be taken as a
  // field path.
  if (dot == std::string::npos || !parseFieldPath(ref.substr(dot + 1), p))
    return fail("CLASS.FIELD", inQuotes(ref));
  const std::string cls = ref.substr(0, dot);
  eng::Component* c = newest(cls);
  if (!c) return fail("a live " + cls, "none");
  std::string why;
  if (!findField(*c, cls, p, out, why)) return fail("a field " + ref, why);
  return {};
}

// Reads the field as text for the message, but lets sameValue() judge, which also gets the field
// and so its type.
Outcome Session::compare(const FieldAt& f, const std::string& what, const std::string& expected) const {
  std::string actual, why;
  if (!readField(f, actual, why)) return fail(what + " " + expected, why);
  if (sameValue(f, actual, expected)) return {};
  return fail(what + " " + expected, actual);
}

// Changes the field in place without running a frame; follow it with `frames` when the app has to
// notice.
Outcome Session::setState(const Args& a) {
  FieldAt f;
  if (auto bad = globalField(a[0].text, f)) return bad;
  std::string why;
  if (!writeField(f, a[1].text, why)) return fail("a value for Global." + a[0].text, why);
  return {};
}

Outcome Session::expectState(const Args& a) {
  FieldAt f;
  if (auto bad = globalField(a[0].text, f)) return bad;
  return compare(f, a[0].text, a[1].text);
}

Outcome Session::expectField(const Args& a) {
  FieldAt f;
  if (auto bad = classField(a[0].text, f)) return bad;
  return compare(f, a[0].text, a[1].text);
}

Outcome Session::expectSelected(const Args& a) {
  FieldAt f;
  if (auto bad = classField("Item.selected", f)) return bad;
  return compare(f, "selected", a[0].text);
}

Outcome Session::expectShown(const Args& a) {
  const std::string& want = a[1].text;
  if (want != "yes" && want != "no" && want != "gone") return fail("yes, no or gone", inQuotes(want));
  FieldAt f;
  if (auto bad = classField(a[0].text, f)) return bad;
  eng::GameObject* o = nullptr;
  std::string why;
  if (!fieldObject(f, o, why)) return fail(a[0].text + " " + want, why);
  // "gone" covers a null reference as well as a destroyed object. "no" means inactive, either
  // itself or through a parent.
  const std::string got = !o || o->destroyed() ? "gone" : o->activeInHierarchy() ? "yes" : "no";
  if (got == want) return {};
  return fail(a[0].text + " shown " + want, got);
}

Outcome Session::expectText(const Args& a) {
  FieldAt f;
  if (auto bad = classField(a[0].text, f)) return bad;
  std::string what = a[0].text;
  if (a.size() == 3) {
    std::string index = a[1].text;
    // Takes "[2]" as well as "2". "[]" is too short to be stripped and fails in parseInt().
    if (index.size() > 2 && index.front() == '[' && index.back() == ']') index = index.substr(1, index.size() - 2);
    if (!parseInt(index, f.index) || f.index < 0) return fail("an index", inQuotes(a[1].text));
    what += "[" + index + "]";
  }
  // The last argument is the text in both forms, so the index in the middle does not shift it.
  const std::string& want = a.back().text;
  std::string got, why;
  if (!fieldText(f, got, why)) return fail(what + " " + inQuotes(want), why);
  if (got == want) return {};
  return fail(what + " " + inQuotes(want), inQuotes(got));
}

// Runs the search that `tap` uses and drops the point, so it holds exactly when a tap would find
// its target; nothing is pressed.
Outcome Session::expectTappable(const Args& a) {
  eng::Vec2 at;
  return locate(controlName(a), at);
}

// Holds on each way locate() can fail: covered, inactive, bound nowhere, or under the rewarded
// video.
Outcome Session::expectUntappable(const Args& a) {
  eng::Vec2 at;
  if (locate(controlName(a), at)) return {};
  return fail(controlName(a).text() + " untappable", "a reachable control");
}

// Moves by invoking Move.OnMove directly, so no control for the way there has to be reachable. One
// frame runs afterwards.
Outcome Session::goTo(const Args& a) {
  eng::Component* move = newest("Move");
  if (!move) return fail("a live Move (the game scene)", "none");
  if (!rt_->invoke(*move, "OnMove", eng::Arg{a[0].text})) return fail("Move.OnMove to run", "an error (see the log)");
  frame();
  return {};
}

// The argument of a handler of that kind, from script text; an object by its name.
Outcome Session::argumentFor(eng::ArgKind kind, const std::string& text, const std::string& ref,
                             eng::Arg& out) const {
  int i = 0;
  float f = 0;
  // None leaves `out` as it came and ignores the text, and String takes it unchanged. Object
  // breaks out to the lookup below, where an active object is preferred over an inactive one of
  // that name.
  switch (kind) {
    case eng::ArgKind::None: return {};
    case eng::ArgKind::Int:
      if (!parseInt(text, i)) return fail("an int argument for " + ref, inQuotes(text));
      out = i;
      return {};
    case eng::ArgKind::Float:
      if (!parseFloat(text, f)) return fail("a float argument for " + ref, inQuotes(text));
      out = f;
      return {};
    case eng::ArgKind::String: out = text; return {};
    case eng::ArgKind::Object: break;
  }
  eng::GameObject* o = findObject(text);
  if (!o) return fail("an object named " + inQuotes(text), "none");
  out = o->handle();
  return {};
}

Outcome Session::call(const Args& a) {
  const std::string& ref = a[0].text;
  const size_t dot = ref.find('.');
  if (dot == std::string::npos) return fail("CLASS.HANDLER", inQuotes(ref));
  const std::string cls = ref.substr(0, dot), handler = ref.substr(dot + 1);
  eng::Component* c = newest(cls);
  if (!c) return fail("a live " + cls, "none");
  const eng::ClassInfo* info = eng::Registry::get().find(cls);
  // Asked before invoke(), so a wrong handler name gets its own message and at() below cannot
  // throw.
  if (!info || !info->handlers.count(handler)) return fail("a handler " + ref, "none registered");
  eng::Arg arg;
  // The registered kind decides how the text is read. A missing ARG becomes an empty text, which
  // fails for Int and Float.
  if (auto bad = argumentFor(info->handlers.at(handler).arg, a.size() > 1 ? a[1].text : "", ref, arg)) return bad;
  if (!rt_->invoke(*c, handler, arg)) return fail(ref + " to run", "an error (see the log)");
  frame();
  return {};
}

// --- the store file ---

Outcome Session::writeStore(const std::function<void(eng::PrefStore&)>& change) {
  if (rt_) {
    change(rt_->store());
    if (!rt_->store().flush()) return fail("the store written", "a write error");
    return {};
  }
  // With no app running, a store of its own is opened on the same path that start() later gives
  // the runtime.
  eng::PrefStore store(storePath_);
  store.open(storeLog, &host_);
  change(store);
  if (!store.flush()) return fail("the store written to " + storePath_, "a write error");
  return {};
}

Outcome Session::setStore(const Args& a) {
  int v = 0;
  // Quotes decide the type: a bare 12 is stored as an int, while "12" in quotes and a bare word
  // are stored as strings.
  const bool isInt = !a[1].quoted && parseInt(a[1].text, v);
  return writeStore([&](eng::PrefStore& s) {
    if (isInt)
      s.setInt(a[0].text, v);
    else
      s.setString(a[0].text, a[1].text);
  });
}

Outcome Session::clearStore(const Args&) {
  return writeStore([](eng::PrefStore& s) { s.deleteAll(); });
}

// Reads the file and not the app's memory, so a value the app has set but not yet written is not
// seen. A file that cannot be opened leaves every key absent.
Outcome Session::expectStore(const Args& a) {
  std::map<std::string, eng::PrefStore::Value> values;
  std::ifstream in(storePath_);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    if (!eng::PrefStore::parse(text.str(), values)) return fail("a readable store file", "a damaged one");
  }
  // Only a bare absent means a missing key; in quotes it is the string to look for.
  const bool wantAbsent = !a[1].quoted && a[1].text == "absent";
  auto it = values.find(a[0].text);
  std::string got = "absent";
  if (it != values.end()) {
    if (auto* i = std::get_if<int>(&it->second)) got = std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&it->second)) got = inQuotes(*s);
  }
  // Strings are shown in quotes and ints without, and both spellings are tried. An expected 12
  // thus matches the int 12 and the string "12".
  const bool match = wantAbsent ? it == values.end()
                                : it != values.end() && (got == a[1].text || got == inQuotes(a[1].text));
  if (match) return {};
  return fail("store " + a[0].text + " " + (wantAbsent ? "absent" : a[1].text), got);
}

// --- what the app says and plays ---

std::string Session::viewShown() const {
  if (eng::GameObject* stage = findObject("stage")) {
    std::string shown;
    for (const auto& c : stage->children())
      if (!c->destroyed() && !c->pendingDestroy()) shown = c->name;
    return shown;
  }
  FieldAt f;
  // Reached only without a stage. globalField() returns a filled Outcome on failure, so its being
  // true here means that there is no field to read.
  if (!newest("Move") || globalField("presentScene", f)) return "";
  std::string scene, why;
  return readField(f, scene, why) ? scene : "";
}

Outcome Session::expectScene(const Args& a) {
  if (rt_->activeScene() == a[0].text) return {};
  return fail("scene " + a[0].text, rt_->activeScene().empty() ? "none" : rt_->activeScene());
}

Outcome Session::expectView(const Args& a) {
  const std::string shown = viewShown();
  if (shown == a[0].text) return {};
  return fail("view " + inQuotes(a[0].text), inQuotes(shown));
}

// The pointer leads into the live AudioManager, so use it before the next frame and do not keep
// it. Null when there is no such component or the field is not an array of clips.
const std::vector<eng::AudioClip>* Session::audioClips(const std::string& field) const {
  eng::Component* am = newest("AudioManager");
  FieldAt f;
  std::string why;
  if (!am || !findField(*am, "AudioManager", {field, -1}, f, why)) return nullptr;
  // The cast below is right only for an array of clips, so the field's kind is checked first.
  if (f.info->kind.base != eng::FieldBase::Clip || !f.info->kind.array) return nullptr;
  return static_cast<std::vector<eng::AudioClip>*>(f.info->address(*am));
}

// Turns one-shots started since the last look into effect numbers (clip names when the
// audio service does not know them).
void Session::hearSounds() {
  // Both are needed: the list of sounds belongs to the audio, and the clip numbers come from a
  // component in the runtime.
  if (!audio_ || !rt_) return;
  const auto* clips = audioClips("clip");
  for (; soundsSeen_ < audio_->started.size(); ++soundsSeen_) {
    const auto& s = audio_->started[soundsSeen_];
    // Sounds that are not one-shots are skipped but still counted as seen; expectMusic() deals
    // with music.
    if (!s.oneShot) continue;
    std::string heard = s.clip;
    // The clip's index in AudioManager.clip becomes its number, so the third clip is heard as "2".
    // Where two entries share a name, the later index is used.
    for (size_t i = 0; clips && i < clips->size(); ++i)
      if ((*clips)[i].name == s.clip) heard = std::to_string(i);
    heard_.push_back(heard);
  }
}

// Compares the effects in the order they started, repeats included, so "3 5" does not match "5 3".
Outcome Session::expectSounds(const Args& a) {
  hearSounds();
  std::string got;
  for (const auto& h : heard_) got += (got.empty() ? "" : " ") + h;
  // Cleared whatever the result, so each check covers only what came after the one before. "*"
  // accepts anything and serves to discard earlier sounds.
  heard_.clear();
  if (a[0].text == "*" || normalizeList(a[0].text) == got) return {};
  return fail("sounds " + inQuotes(normalizeList(a[0].text)), inQuotes(got));
}

// Compares the music playing now, not what has started since the last check. A clip listed in
// clip_bgm goes by its index, another by its name.
Outcome Session::expectMusic(const Args& a) {
  eng::Component* am = newest("AudioManager");
  if (!am) return fail("music " + a[0].text, "no live AudioManager");
  FieldAt f;
  std::string why;
  if (!findField(*am, "AudioManager", {"AudioSource_BGM", -1}, f, why)) return fail("music " + a[0].text, why);
  // The reference is cast to an AudioSource below, so the field must be a single one of that type.
  if (f.info->kind.base != eng::FieldBase::Component || std::string(f.info->kind.component) != "AudioSource" ||
      f.info->kind.array)
    return fail("AudioManager.AudioSource_BGM as an AudioSource", f.info->kind.describe());
  eng::Component* source = static_cast<eng::RefBase*>(f.info->address(*am))->component();
  // With no source set, the clip name stays empty and the music counts as stopped.
  const std::string clip = source ? audio_->playing(static_cast<eng::AudioSource*>(source)->id()) : "";
  std::string got = clip.empty() ? "stopped" : clip;
  const auto* clips = audioClips("clip_bgm");
  for (size_t i = 0; !clip.empty() && clips && i < clips->size(); ++i)
    if ((*clips)[i].name == clip) got = std::to_string(i);
  if (got == a[0].text) return {};
  return fail("music " + a[0].text, got);
}

// Searches only the lines added since the last `expect log`; one that contains the text anywhere
// is enough.
Outcome Session::expectLog(const Args& a) {
  const auto& lines = host_.lines;
  bool found = false;
  std::string recent;
  for (size_t i = logSeen_; i < lines.size(); ++i) {
    found = found || lines[i].find(a[0].text) != std::string::npos;
    // Keeps at most the last five lines for the message: with 12 lines in all, those at 7 to 11.
    if (i + 5 >= lines.size()) recent += (recent.empty() ? "" : " | ") + lines[i];
  }
  const bool any = logSeen_ < lines.size();
  // Moves past all lines, also those after the match, so two checks in a row cannot both rely on
  // the same batch.
  logSeen_ = lines.size();
  if (found) return {};
  return fail("a log line with " + inQuotes(a[0].text), any ? inQuotes(recent) : "no new log line");
}

Outcome Session::expectUrl(const Args& a) {
  const auto& urls = host_.urls;
  // Only the newest url counts, and only if one was opened since the last check; earlier ones in
  // between are dropped.
  const std::string got = urlsSeen_ < urls.size() ? urls.back() : "";
  urlsSeen_ = urls.size();
  // "*" holds even when no url was opened, so it can be used to skip those seen so far.
  if (a[0].text == "*" || (!got.empty() && got == a[0].text)) return {};
  return fail("url " + inQuotes(a[0].text), got.empty() ? "none" : inQuotes(got));
}

Outcome Session::expectAd(const Args& a) {
  const std::string& want = a[0].text;
  if (want != "showing" && want != "hidden") return fail("showing or hidden", inQuotes(want));
  const std::string got = rt_->adSim().showing() ? "showing" : "hidden";
  if (got == want) return {};
  return fail("ad " + want, got);
}

Outcome Session::expectBanner(const Args& a) {
  const std::string& want = a[0].text;
  if (want != "shown" && want != "none") return fail("shown or none", inQuotes(want));
  const std::string got = rt_->adSim().banner() ? "shown" : "none";
  if (got == want) return {};
  return fail("banner " + want, got);
}

// Tells the app at once and runs no frame; the same goes for resume().
Outcome Session::pause(const Args&) {
  rt_->pause(true);
  return {};
}

Outcome Session::resume(const Args&) {
  rt_->pause(false);
  return {};
}

// Changes only what the host reports, also before launch, and the setting stays through a restart.
Outcome Session::offline(const Args&) {
  host_.isOnline = false;
  return {};
}

Outcome Session::online(const Args&) {
  host_.isOnline = true;
  return {};
}

// Needs a video on the screen, so that a script out of step fails here. One frame lets the app
// respond to the end of the video.
Outcome Session::adWatch(const Args&) {
  if (!rt_->adSim().showing()) return fail("a rewarded video showing", "none");
  rt_->adSim().watchToEnd();
  frame();
  return {};
}

Outcome Session::adSkip(const Args&) {
  if (!rt_->adSim().showing()) return fail("a rewarded video showing", "none");
  rt_->adSim().skip();
  frame();
  return {};
}

// --- pictures and dumps ---

Outcome Session::shot(const Args& a) {
  const std::string path =
      opt_.shotsDir.empty() ? a[0].text : (std::filesystem::path(opt_.shotsDir) / a[0].text).string();
  std::string error;
  if (!eng::TakePicture(rt_->drawList(), opt_.assetRoot, path, &error)) return fail("a picture in " + path, error);
  return {};
}

// Prints the fields of the surviving Global as indented JSON to the same stream as the failures.
Outcome Session::dump(const Args&) {
  eng::Component* g = global();
  const eng::ClassInfo* info = eng::Registry::get().find("Global");
  if (!g || !info) return fail("a live Global", "none");
  out_ << fieldsJson(*g, *info).dump(2) << "\n";
  return {};
}

std::string makeTempDir() {
  // mkdtemp() replaces the six X's in this very buffer, so the string must be writable and is
  // itself the result.
  std::string pattern = (std::filesystem::temp_directory_path() / "firtree-play-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

// Without a save folder given, each script starts on an empty store in a temporary
// folder, removed afterwards.
bool runInSaveDir(const Script& script, const Options& options, std::ostream& out) {
  // Works on a copy, because the folder may be filled in and the caller's options serve the next
  // script too.
  Options opt = options;
  const bool ownDir = opt.saveDir.empty();
  if (ownDir) opt.saveDir = makeTempDir();
  std::error_code ec;
  std::filesystem::create_directories(opt.saveDir, ec);
  const bool ok = runScript(script, opt, out);
  // Runs after runScript() has returned, when its Session has already quit the app and nothing
  // uses the store any more. A folder named by the caller is kept.
  if (ownDir) std::filesystem::remove_all(opt.saveDir, ec);
  return ok;
}

}  // namespace

const Grammar& grammar() {
  static const Grammar g = [] {
    Grammar out;
    for (const auto& [name, e] : commands()) out[name] = e.syntax;
    // Added by hand because it has no handler in the table: readScript() replaces it with the
    // commands of the file it names.
    out["include"] = {1, 1, "include FILE"};
    return out;
  }();
  return g;
}

bool runScript(const Script& script, const Options& options, std::ostream& out) {
  // Made anew for each script and destroyed on return, so neither an app nor unread sounds and log
  // lines pass to the next one.
  Session session(options, out);
  for (const auto& c : script.commands) {
    const Outcome r = session.run(c);
    if (!r) continue;
    // A command from an included file carries that file's name; one from the script itself has
    // none and takes the script's.
    out << (c.file.empty() ? script.file : c.file) << ":" << c.line << ": expected " << r->expected << ", got "
        << r->got << "\n";
    return false;
  }
  return true;
}

namespace {

// Reads and parses a script, splicing in the commands of every `include FILE` (a path
// relative to the including script).
Script readScript(const std::string& file, std::vector<std::string>& errors, int depth = 0) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  Script script = parseScript(file, text.str(), grammar(), errors);
  if (!in) errors.push_back(file + ":0: expected a readable script, got none");
  std::vector<Command> expanded;
  for (auto& c : script.commands) {
    if (c.name != "include") {
      expanded.push_back(std::move(c));
      continue;
    }
    const std::string at = file + ":" + std::to_string(c.line) + ": ";
    // The outermost file has depth 0, so includes work in files down to depth 8 and are refused at
    // depth 9. This also ends a script that includes itself.
    if (depth > 8) {
      errors.push_back(at + "expected includes less deep, got " + c.args[0].text);
      continue;
    }
    // Starts from the folder of the including file, not the current one: "b.txt" included from
    // "a/main.txt" is read as "a/b.txt".
    const auto path = (std::filesystem::path(file).parent_path() / c.args[0].text).string();
    Script inner = readScript(path, errors, depth + 1);
    for (auto& ic : inner.commands) {
      // Set only while empty, so a command from a deeper include keeps the name of the file it
      // really stands in.
      if (ic.file.empty()) ic.file = path;
      expanded.push_back(std::move(ic));
    }
  }
  script.commands = std::move(expanded);
  return script;
}

}  // namespace

// A failed script does not stop the others, and the returned count is zero only when all passed.
int playFiles(const std::vector<std::string>& files, const Options& options, std::ostream& out) {
  int passed = 0, failed = 0;
  for (const auto& file : files) {
    std::vector<std::string> errors;
    const Script script = readScript(file, errors);
    for (const auto& e : errors) out << e << "\n";
    // A script with errors is not run at all, not even its good commands, and counts as one
    // failure however many errors it has.
    const bool ok = errors.empty() && runInSaveDir(script, options, out);
    ++(ok ? passed : failed);
  }
  out << passed << " passed, " << failed << " failed\n";
  return failed;
}

}  // namespace play
