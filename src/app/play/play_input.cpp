// Pointer and key commands: taps on controls found by their bindings, and taps at canvas
// pixels that go through the hit test as a finger's would.
#include <cmath>
#include <sstream>

#include "app/play/play_runner.h"
#include "platform/ads_simulator.h"
#include "platform/widgets.h"

namespace play {

namespace {

// While the simulated video shows, its overlay takes every press.
constexpr const char* kUnderVideo = "the rewarded video over the screen";

// A pointer position outside the canvas and every control.
constexpr eng::Vec2 kOffCanvas{-1000, -1000};

// "Door.open" with a second argument 3 gives class Door, handler open and argument "3". Without a
// dot the class stays empty and binds accepts any class; without a second argument it accepts any
// bound argument. The caller must supply at least one argument.
ControlName controlName(const Args& a) {
  ControlName n;
  const std::string& h = a.at(0).text;
  const size_t dot = h.find('.');
  n.cls = dot == std::string::npos ? "" : h.substr(0, dot);
  n.handler = dot == std::string::npos ? h : h.substr(dot + 1);
  if (a.size() > 1) n.arg = a[1].text;
  return n;
}

// One entry that agrees in handler, class and argument is enough. The bound argument is compared
// in its text form, since scripts only hold text.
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
  return binds(b.onClick, n) || (!clickOnly && (binds(b.onDown, n) || binds(b.onUp, n)));
}

eng::Vec2 centre(const eng::GameObject& o) {
  const eng::Rect r = o.worldRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Searches depth first and returns the first match in child order, skipping destroyed children
// with everything below them. The starting object's own name is not tested.
eng::GameObject* descendant(const eng::GameObject& o, const std::string& name) {
  for (const auto& child : o.children()) {
    if (child->destroyed()) continue;
    if (child->name == name) return child.get();
    if (eng::GameObject* found = descendant(*child, name)) return found;
  }
  return nullptr;
}

// The type name is checked before the cast, and the first Button found wins; null when the object
// has none.
eng::Button* buttonOn(const eng::GameObject& o) {
  for (const auto& c : o.components())
    if (c->typeName() == eng::Button::kType) return static_cast<eng::Button*>(c.get());
  return nullptr;
}

bool keyNamed(const std::string& name, eng::Key& out) {
  static const std::map<std::string, eng::Key> keys = {
      {"lshift", eng::Key::LeftShift}, {"rshift", eng::Key::RightShift}, {"c", eng::Key::C},
      {"escape", eng::Key::Escape},    {"space", eng::Key::Space},       {"return", eng::Key::Return}};
  auto it = keys.find(name);
  if (it == keys.end()) return false;
  out = it->second;
  return true;
}

// "X Y" in canvas pixels; anything finite, as a finger may land off the canvas.
Fault canvasPoint(const Args& a, eng::Vec2& at) {
  if (!parseFloat(a[0].text, at.x) || !std::isfinite(at.x)) return fail("an x in canvas pixels", inQuotes(a[0].text));
  if (!parseFloat(a[1].text, at.y) || !std::isfinite(at.y)) return fail("a y in canvas pixels", inQuotes(a[1].text));
  return {};
}

}  // namespace

// Finds the point to tap by searching the tree twice, first for click bindings and then for
// bindings of any sort. A control counts only if it is active and the hit test at its centre
// returns that same button, so one with something drawn over its centre is passed over. The point
// in at is set only when such a control is found.
Fault Session::locate(const ControlName& n, eng::Vec2& at) const {
  if (rt().adSim().showing()) return fail("a control bound to " + n.text() + " that a tap reaches", kUnderVideo);
  int bound = 0;
  bool found = false;
  for (const bool clickOnly : {true, false}) {
    // Reset for each pass so that nothing is counted twice. The second pass includes click
    // bindings too, so the number in the failure message covers them all.
    bound = 0;
    rt().forEachObject([&](eng::GameObject& o) {
      for (const auto& c : o.components()) {
        if (c->typeName() != eng::Button::kType) continue;
        auto* b = static_cast<eng::Button*>(c.get());
        if (!binds(*b, n, clickOnly)) continue;
        ++bound;
        if (!o.activeInHierarchy() || rt().hitTest(centre(o)) != b) continue;
        at = centre(o);  // later in tree order is drawn over earlier ones
        found = true;
      }
    });
    if (found) return {};
  }
  if (bound == 0) return fail("a control bound to " + n.text(), "none");
  return fail("a control bound to " + n.text() + " that a tap reaches",
              std::to_string(bound) + " bound, all inactive or covered");
}

// An empty Fault means success, hence the negation. The point itself is thrown away.
bool Session::reachable(const ControlName& n) const {
  eng::Vec2 at;
  return !locate(n, at);
}

// Down and up are both sent before the frame call, unlike pressPoint, which runs a frame with the
// pointer still held.
void Session::tapPoint(eng::Vec2 at) {
  rt().pointerDown(at);
  rt().pointerUp(at);
  frame(2);
}

Fault Session::pressPoint(eng::Vec2 at) {
  rt().pointerDown(at);
  // Remembered so that a later release without a control name can lift at the same spot.
  pressedAt_ = at;
  frame();
  return {};
}

Fault Session::releasePoint(eng::Vec2 at) {
  rt().pointerUp(at);
  // Clears the remembered press, so a second bare release in a row fails instead of reusing the
  // old point.
  pressedAt_.reset();
  frame();
  return {};
}

Fault Session::tap(const Args& a) {
  eng::Vec2 at;
  if (Fault f = locate(controlName(a), at)) return f;
  tapPoint(at);
  return {};
}

Fault Session::tapIf(const Args& a) {
  // An unreachable control is no failure here. tap locates the control again, and as no frame runs
  // in between, it searches the same state. When there is nothing to tap, a frame still passes.
  if (reachable(controlName(a))) return tap(a);
  frame();
  return {};
}

Fault Session::press(const Args& a) {
  eng::Vec2 at;
  if (Fault f = locate(controlName(a), at)) return f;
  return pressPoint(at);
}

// With a name the pointer lifts over that control as it stands now, which may differ from where it
// was pressed, and no earlier press is demanded. Without one, the point of the last press is used.
Fault Session::release(const Args& a) {
  eng::Vec2 at;
  if (!a.empty()) {
    if (Fault f = locate(controlName(a), at)) return f;
  } else if (pressedAt_) {
    at = *pressedAt_;
  } else {
    return fail("a press before release", "none");
  }
  return releasePoint(at);
}

// Lifts the pointer away from where it was pressed. No earlier press is required, and a remembered
// one is cleared.
Fault Session::releaseOff(const Args&) { return releasePoint(kOffCanvas); }

Fault Session::tapAt(const Args& a) {
  eng::Vec2 at;
  if (Fault f = canvasPoint(a, at)) return f;
  tapPoint(at);
  return {};
}

Fault Session::pressAt(const Args& a) {
  eng::Vec2 at;
  if (Fault f = canvasPoint(a, at)) return f;
  return pressPoint(at);
}

// Moves the pointer there first, so a held slider follows as a drag would.
Fault Session::releaseAt(const Args& a) {
  eng::Vec2 at;
  if (Fault f = canvasPoint(a, at)) return f;
  rt().pointerMove(at);
  return releasePoint(at);
}

// Only checks: it sends no pointer event and runs no frame, so the state is left for the next
// command.
Fault Session::expectTappable(const Args& a) {
  eng::Vec2 at;
  return locate(controlName(a), at);
}

// Also passes when no control is bound to the name at all, or while the simulated video is
// showing, because locate fails in those cases too.
Fault Session::expectUntappable(const Args& a) {
  if (!reachable(controlName(a))) return {};
  return fail(controlName(a).text() + " untappable", "a reachable control");
}

// The index in Global.positions is the slot and the value there is the item number: with 4, 7, 2
// in the array, item 7 gives slot 1. The first match wins, and slot is left alone on failure.
Fault Session::slotOf(const std::string& item, int& slot) const {
  int number = 0;
  if (!parseInt(item, number)) return fail("an item number", inQuotes(item));
  FieldAt f;
  if (Fault bad = globalField("positions", f)) return bad;
  // The elements are read through an int pointer below, so any other kind must be turned away
  // first.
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

// Goes from item number to slot, then to the object named after the slot: slot 1 is looked up as
// icon1. The search stays under the Item object, so an object of the same name elsewhere is not
// picked.
Fault Session::select(const Args& a) {
  int slot = 0;
  if (Fault bad = slotOf(a[0].text, slot)) return bad;
  const std::string name = "icon" + std::to_string(slot);
  eng::GameObject* inventory = findObject("Item");
  eng::GameObject* icon = inventory ? descendant(*inventory, name) : nullptr;
  if (!icon) return fail("an object " + name + " under Item", "none");
  const std::string what = name + " (item " + a[0].text + ") reachable by a tap";
  if (rt().adSim().showing()) return fail(what, kUnderVideo);
  eng::Button* button = buttonOn(*icon);
  // The same test of reach as in locate, repeated because the icon is found by its name and not by
  // a binding. The null check must stay in front, or a missing Button could equal an empty hit
  // test result.
  if (!button || !icon->activeInHierarchy() || rt().hitTest(centre(*icon)) != button)
    return fail(what, "inactive, covered or no Button");
  tapPoint(centre(*icon));
  return {};
}

// Plays a chord such as "lshift+c". All names are checked before any key goes down, so an unknown
// name fails without leaving a key held.
Fault Session::key(const Args& a) {
  std::vector<eng::Key> keys;
  std::istringstream in(a[0].text);
  for (std::string name; std::getline(in, name, '+');) {
    eng::Key k;
    if (!keyNamed(name, k)) return fail("a key (lshift, rshift, c, escape, space, return)", inQuotes(name));
    keys.push_back(k);
  }
  // The keys are all down together for one frame, and a further frame runs after they are lifted
  // so that the release is processed before the next command.
  for (eng::Key k : keys) rt().keyDown(k);
  frame();
  for (eng::Key k : keys) rt().keyUp(k);
  frame();
  return {};
}

}  // namespace play
