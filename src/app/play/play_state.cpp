// Game state, fields, views and handler calls.
#include "app/play/play_runner.h"
#include "app/view_move.h"

namespace play {

namespace {

// Whether every behaviour of this active subtree has had its first frame.
bool subtreeStarted(const eng::GameObject& o) {
  // An inactive or destroyed object counts as started together with everything beneath it, so a
  // hidden part of the scene cannot hold back allStarted() or viewStarted().
  if (o.destroyed() || !o.activeInHierarchy()) return true;
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<const eng::Behaviour*>(c.get()); b && !b->started) return false;
  for (const auto& child : o.children())
    if (!subtreeStarted(*child)) return false;
  return true;
}

}  // namespace

// The leading :: reaches the free function; without it, lookup would stop at this member, which
// takes no runtime, and the call would not compile.
eng::GameObject* Session::findObject(const std::string& name) const { return ::findObject(rt(), name); }

// The newest live one: a duplicate service that is removing itself does not count.
eng::Component* Session::newest(const std::string& cls) const {
  // The walk from the back gives the newest only because components() lists older ones first. Null
  // when none exists or each owner is pending destroy.
  auto all = rt().components(cls);
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (!(*it)->owner()->pendingDestroy()) return *it;
  return nullptr;
}

// The surviving game state: a duplicate made by a scene load is newer and removes itself.
eng::Component* Session::global() const {
  auto all = rt().components("Global");
  return all.empty() ? nullptr : all.front();
}

// An empty Fault means `out` now points at the field; after a filled one `out` must not be used.
Fault Session::globalField(const std::string& path, FieldAt& out) const {
  FieldPath p;
  if (!parseFieldPath(path, p)) return fail("a field name, as status[3]", inQuotes(path));
  eng::Component* g = global();
  if (!g) return fail("a live Global", "none");
  std::string why;
  if (!findField(*g, "Global", p, out, why)) return fail("a field Global." + path, why);
  return {};
}

Fault Session::classField(const std::string& ref, FieldAt& out) const {
  const size_t dot = ref.find('.');
  FieldPath p;
  // The npos test has to come first: npos + 1 wraps to 0, so a bare "selected" would otherwise be
  // parsed as the field path. "Item.selected" splits into class Item and path selected.
  if (dot == std::string::npos || !parseFieldPath(ref.substr(dot + 1), p))
    return fail("CLASS.FIELD", inQuotes(ref));
  const std::string cls = ref.substr(0, dot);
  eng::Component* c = newest(cls);
  if (!c) return fail("a live " + cls, "none");
  std::string why;
  if (!findField(*c, cls, p, out, why)) return fail("a field " + ref, why);
  return {};
}

// `what` only names the field in the message. The comparison gets the field as well as both texts,
// so it can follow the field's type instead of matching characters.
Fault Session::compare(const FieldAt& f, const std::string& what, const std::string& expected) const {
  std::string actual, why;
  if (!readField(f, actual, why)) return fail(what + " " + expected, why);
  if (sameValue(f, actual, expected)) return {};
  return fail(what + " " + expected, actual);
}

// Writes straight into the live component and runs no frame, so the app reacts in whatever frame a
// later command runs.
Fault Session::setState(const Args& a) {
  FieldAt f;
  if (Fault bad = globalField(a[0].text, f)) return bad;
  std::string why;
  if (!writeField(f, a[1].text, why)) return fail("a value for Global." + a[0].text, why);
  return {};
}

Fault Session::expectState(const Args& a) {
  FieldAt f;
  if (Fault bad = globalField(a[0].text, f)) return bad;
  return compare(f, a[0].text, a[1].text);
}

Fault Session::expectField(const Args& a) {
  FieldAt f;
  if (Fault bad = classField(a[0].text, f)) return bad;
  return compare(f, a[0].text, a[1].text);
}

Fault Session::expectSelected(const Args& a) {
  FieldAt f;
  if (Fault bad = classField("Item.selected", f)) return bad;
  return compare(f, "selected", a[0].text);
}

Fault Session::expectShown(const Args& a) {
  const std::string& want = a[1].text;
  // A misspelt state is refused before the lookup, so it is not reported as a mismatch of the
  // object.
  if (want != "yes" && want != "no" && want != "gone") return fail("yes, no or gone", inQuotes(want));
  FieldAt f;
  if (Fault bad = classField(a[0].text, f)) return bad;
  eng::GameObject* o = nullptr;
  std::string why;
  if (!fieldObject(f, o, why)) return fail(a[0].text + " " + want, why);
  // A null reference and a destroyed object both read as "gone"; "no" means the object exists but
  // it or a parent is inactive.
  const std::string got = !o || o->destroyed() ? "gone" : o->activeInHierarchy() ? "yes" : "no";
  if (got == want) return {};
  return fail(a[0].text + " shown " + want, got);
}

Fault Session::expectText(const Args& a) {
  FieldAt f;
  if (Fault bad = classField(a[0].text, f)) return bad;
  std::string what = a[0].text;
  if (a.size() == 3) {
    std::string index = a[1].text;
    // Both "[2]" and "2" select index 2. The size test leaves "[]" as it is, so parseInt() then
    // refuses it.
    if (index.size() > 2 && index.front() == '[' && index.back() == ']') index = index.substr(1, index.size() - 2);
    if (!parseInt(index, f.index) || f.index < 0) return fail("an index", inQuotes(a[1].text));
    what += "[" + index + "]";
  }
  // The wanted text is the last argument in both forms, with or without an index.
  const std::string& want = a.back().text;
  std::string got, why;
  if (!fieldText(f, got, why)) return fail(what + " " + inQuotes(want), why);
  if (got == want) return {};
  return fail(what + " " + inQuotes(want), inQuotes(got));
}

Fault Session::goTo(const Args& a) {
  // Checked first so that a script in the wrong scene gets this message and not the one for a
  // failed OnMove.
  if (!newest("Move")) return fail("a live Move (the game scene)", "none");
  if (!moveToView(rt(), a[0].text)) return fail("Move.OnMove to run", "an error (see the log)");
  frame();
  return {};
}

// The argument of a handler of that kind, from script text; an object by its name.
Fault Session::argumentFor(eng::ArgKind kind, const std::string& text, const std::string& ref,
                             eng::Arg& out) const {
  int i = 0;
  float f = 0;
  // Kind None ignores the text, and Object leaves the switch for the lookup by name below. With no
  // ARG in the script the text is empty, which Int and Float refuse and String accepts.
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

Fault Session::call(const Args& a) {
  const std::string& ref = a[0].text;
  const size_t dot = ref.find('.');
  if (dot == std::string::npos) return fail("CLASS.HANDLER", inQuotes(ref));
  const std::string cls = ref.substr(0, dot), handler = ref.substr(dot + 1);
  eng::Component* c = newest(cls);
  if (!c) return fail("a live " + cls, "none");
  const eng::ClassInfo* info = eng::Registry::get().find(cls);
  // Tested before invoke() so that an unknown handler is told apart from one that ran into an
  // error; it also makes the at() below certain to find its entry.
  if (!info || !info->handlers.count(handler)) return fail("a handler " + ref, "none registered");
  eng::Arg arg;
  if (Fault bad = argumentFor(info->handlers.at(handler).arg, a.size() > 1 ? a[1].text : "", ref, arg)) return bad;
  if (!rt().invoke(*c, handler, arg)) return fail(ref + " to run", "an error (see the log)");
  frame();
  return {};
}
// The view on the stage wins. Failing that, Global.presentScene is read, but only while a Move is
// live; otherwise the answer is an empty name.
std::string Session::viewShown() const {
  if (auto view = viewOnStage(rt())) return *view;
  FieldAt f;
  if (!newest("Move") || globalField("presentScene", f)) return "";
  std::string scene, why;
  return readField(f, scene, why) ? scene : "";
}

Fault Session::expectScene(const Args& a) {
  if (rt().activeScene() == a[0].text) return {};
  return fail("scene " + a[0].text, rt().activeScene().empty() ? "none" : rt().activeScene());
}

Fault Session::expectView(const Args& a) {
  const std::string shown = viewShown();
  if (shown == a[0].text) return {};
  return fail("view " + inQuotes(a[0].text), inQuotes(shown));
}


// Walks down from each root and stops at the first behaviour that has not started.
bool Session::allStarted() const {
  for (const auto& r : rt().roots())
    if (!subtreeStarted(*r)) return false;
  return true;
}

// Looks only beneath "stage", so unstarted objects elsewhere do not matter. Without a stage there
// is nothing to wait for, and views already on their way out are passed over.
bool Session::viewStarted() const {
  eng::GameObject* stage = findObject("stage");
  if (!stage) return true;
  for (const auto& c : stage->children())
    if (!c->destroyed() && !c->pendingDestroy() && !subtreeStarted(*c)) return false;
  return true;
}

}  // namespace play
