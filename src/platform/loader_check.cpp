/*
 * Walks one file's expanded tree and adds a Problem for what it finds wrong, going on where it can
 * so that one run reports many. object() tests an object's own keys, passes its components to
 * component() and recurses into its children. component() finds the class in the registry and
 * sends fields through value() to the check() overload for their type. Paths resolve from base_,
 * which component() sets, except those in animation tracks, which start at the object that holds
 * the clip. The planner in loader_build.cpp relies on what is refused here.
 */
#include "platform/loader_check.h"

#include "platform/json_int.h"
#include "platform/loader_json.h"
#include "platform/registry.h"
#include "platform/widgets.h"

namespace eng::scenefile {

namespace {

// "$include" marks the root of an expanded include: paths inside it start there.
const char* kObjectKeys[] = {"name",  "tag",        "active",   "rect",     "scale",   "layer",
                             "anchor", "components", "children", "template", "$include"};

bool knownObjectKey(const std::string& k) {
  for (const char* o : kObjectKeys)
    if (k == o) return true;
  return false;
}

template <class T>
using As = std::type_identity<T>;

// Checks one file's tree. `root` is the object that paths start from.
class Checker {
 public:
  // loader, root and out are kept by reference and must outlive the checker.
  Checker(const Loader& loader, std::string file, const json& root, std::vector<Problem>& out)
      : loader_(loader), file_(std::move(file)), root_(root), out_(out) {}

  void object(const json& o, const std::string& path, bool sceneRoot) { object(o, path, sceneRoot, root_); }

 private:
  // Where a field value sits, for its checks and their messages.
  struct At {
    const json& owner;  // the object whose component holds the field
    const std::string& path;
    const std::string& key;
    const FieldKind& kind;
  };

  // base is the object where paths start for this subtree; an include's root replaces it for
  // itself and everything below, just as in Planner::object.
  void object(const json& o, const std::string& path, bool sceneRoot, const json& base) {
    if (!o.is_object()) return problem(path, "", "an object must be a JSON object");
    const json& b = o.contains("$include") ? o : base;
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!knownObjectKey(it.key())) problem(path, it.key(), "unknown key");
    // A name that is present must be a string, and not empty except on a scene root; a missing one
    // is allowed on a scene root alone. Names are path segments, so an empty one would give the
    // child its parent's path.
    if (o.contains("name") ? !o["name"].is_string() || (!sceneRoot && o["name"].get<std::string>().empty())
                           : !sceneRoot)
      problem(path, "name", "missing or not a string");
    if (o.contains("tag") && !o["tag"].is_string()) problem(path, "tag", "not a string");
    if (o.contains("active") && !o["active"].is_boolean()) problem(path, "active", "not a boolean");
    // fitsInt comes first, so get runs only on a value that an int holds.
    if (o.contains("layer") && (!fitsInt(o["layer"]) || o["layer"].get<int>() < 0))
      problem(path, "layer", "not a whole number of 0 or more");
    if (o.contains("anchor") && anchorOf(o["anchor"]) == Anchor::None)
      problem(path, "anchor", "not one of bottom, fill, cover");
    numbers(o, path, "rect", 4);
    numbers(o, path, "scale", 2);
    if (o.contains("components")) {
      if (!o["components"].is_array()) {
        problem(path, "components", "not an array");
      } else if (sceneRoot && !o["components"].empty()) {
        // The holder itself is never built, so components on it would be lost; an empty array is
        // let through.
        problem(path, "components", "a scene file's root carries no components");
      } else {
        int i = 0;
        for (auto& c : o["components"]) component(o, c, path, "components[" + std::to_string(i++) + "]", b);
      }
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return problem(path, "children", "not an array");
      // nameOf gives "?" for a child without a usable name, so messages about it carry a path like
      // "Menu/?".
      for (auto& c : o["children"]) object(c, joinPath(path, nameOf(c)), false, b);
    }
  }

  void problem(const std::string& path, const std::string& key, const std::string& msg) {
    out_.push_back({file_, path, key, msg});
  }
  void problem(const At& at, const std::string& msg) { problem(at.path, at.key, msg); }

  // An absent key passes; a present one must have exactly n entries, so a rect of [0, 0, 100] is
  // refused for having 3, not 4.
  void numbers(const json& o, const std::string& path, const char* key, size_t n) {
    if (!o.contains(key)) return;
    const json& v = o[key];
    bool ok = v.is_array() && v.size() == n;
    if (ok)
      for (auto& e : v) ok = ok && isFloat(e);
    if (!ok) problem(path, key, "must be " + std::to_string(n) + " numbers");
  }

  void component(const json& owner, const json& c, const std::string& path, const std::string& where,
                 const json& base) {
    // Set before the fields are looked at, as objectPath reads it; the component checked next may
    // belong to another include.
    base_ = &base;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return problem(path, where + ".type", "missing component type");
    const std::string type = c["type"];
    const ClassInfo* info = Registry::get().find(type);
    // Without the class there is no field table to check against, so the rest of this component is
    // skipped.
    if (!info) return problem(path, where + ".type", "unknown component " + type);
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type") continue;
      auto f = info->fields.find(k);
      const std::string key = type + "." + k;
      if (f == info->fields.end()) {
        problem(path, key, "unknown field of " + type);
        continue;
      }
      if (!f->second.sceneSettable) {
        problem(path, key, "set by the code, not by scene data");
        continue;
      }
      value({owner, path, key, f->second.kind}, it.value());
    }
  }

  // An array field is taken apart here: its elements go through value() again with array cleared,
  // so the recursion stops one level down. The third element of a field "T.list" is reported as
  // "T.list[2]".
  void value(const At& at, const json& v) {
    if (!at.kind.array) return withFieldType(at.kind.base, [&](auto type) { check(type, at, v); });
    if (!v.is_array()) return problem(at, "expected " + at.kind.describe());
    FieldKind elem = at.kind;
    elem.array = false;
    int i = 0;
    // The element's key is a temporary that At refers to; it lives until this call returns, so At
    // must not be kept.
    for (auto& e : v) value({at.owner, at.path, at.key + "[" + std::to_string(i++) + "]", elem}, e);
  }

  void check(As<int>, const At& at, const json& v) {
    if (!fitsInt(v)) problem(at, "expected an integer");
  }
  void check(As<float>, const At& at, const json& v) {
    if (!isFloat(v)) problem(at, "expected a number");
  }
  void check(As<bool>, const At& at, const json& v) {
    if (!v.is_boolean()) problem(at, "expected true or false");
  }
  void check(As<std::string>, const At& at, const json& v) {
    if (!v.is_string()) problem(at, "expected a string");
  }
  void check(As<Color>, const At& at, const json& v) { colour(at.path, at.key, v); }
  void check(As<HAlign>, const At& at, const json& v) {
    HAlign a;
    if (!v.is_string() || !parseAlign(v.get<std::string>(), a))
      problem(at, "expected \"left\", \"center\" or \"right\"");
  }
  void check(As<VAlign>, const At& at, const json& v) {
    VAlign a;
    if (!v.is_string() || !parseAlign(v.get<std::string>(), a))
      problem(at, "expected \"top\", \"middle\" or \"bottom\"");
  }
  void check(As<Obj>, const At& at, const json& v) { objectPath(at.path, at.key, v); }
  void check(As<RefBase>, const At& at, const json& v) {
    const json* target = objectPath(at.path, at.key, v);
    // A null target has been reported by objectPath, so the component is looked for only on an
    // object that was found. By then v is known to be a string.
    if (target && !hasComponent(*target, at.kind.component))
      problem(at, "no " + std::string(at.kind.component) + " on " + v.get<std::string>());
  }
  void check(As<Sprite>, const At& at, const json& v) {
    if (!v.is_string() || !validResourceName(v.get<std::string>())) problem(at, "expected a sprite name");
    else if (!loader_.spriteExists(v.get<std::string>())) problem(at, "no sprite " + v.get<std::string>());
  }
  void check(As<AudioClip>, const At& at, const json& v) {
    if (!v.is_string() || !validResourceName(v.get<std::string>())) problem(at, "expected a sound name");
    else if (!loader_.clipExists(v.get<std::string>())) problem(at, "no sound " + v.get<std::string>());
  }
  void check(As<Bindings>, const At& at, const json& v) {
    if (!v.is_array()) return problem(at, "expected an array of bindings");
    int i = 0;
    for (auto& b : v) binding(at.path, at.key + "[" + std::to_string(i++) + "]", b);
  }
  void check(As<std::shared_ptr<const AnimationClip>>, const At& at, const json& v) {
    animClip(at.owner, at.path, at.key, v);
  }

  void colour(const std::string& path, const std::string& key, const json& v) {
    Color c;
    if (!v.is_string() || !parseColor(v.get<std::string>(), c)) problem(path, key, "expected \"#rrggbb[aa]\"");
  }

  // Reports a bad path itself and returns null; callers use the target just for further tests. ""
  // resolves to base_ itself.
  const json* objectPath(const std::string& path, const std::string& key, const json& v) {
    if (!v.is_string()) {
      problem(path, key, "expected an object path");
      return nullptr;
    }
    const json* target = resolveJson(*base_, v.get<std::string>());
    if (!target) problem(path, key, "no object at " + v.get<std::string>());
    return target;
  }

  void binding(const std::string& path, const std::string& key, const json& b) {
    if (!b.is_object()) return problem(path, key, "a binding must be an object");
    for (auto it = b.begin(); it != b.end(); ++it) {
      const std::string& k = it.key();
      if (k != "target" && k != "component" && k != "handler" && k != "arg")
        problem(path, key + "." + k, "unknown key");
    }
    // Optional: a missing target is checked as "", the way Planner::binding reads it. The pointer
    // returned leads into the tree, not into the temporary value.
    const json* target = objectPath(path, key + ".target", b.value("target", json("")));
    // Both must be strings before they are converted below, which would throw on another kind.
    for (const char* k : {"component", "handler"})
      if (!b.contains(k) || !b[k].is_string()) return problem(path, key + "." + k, "expected a string");
    const std::string type = b["component"], handler = b["handler"];
    const ClassInfo* info = Registry::get().find(type);
    if (!info) return problem(path, key + ".component", "unknown component " + type);
    if (target && !hasComponent(*target, type))
      problem(path, key + ".component", "no " + type + " on " + textOf(b, "target"));
    auto h = info->handlers.find(handler);
    if (h == info->handlers.end()) return problem(path, key + ".handler", "no handler " + type + "." + handler);
    argument(path, key + ".arg", h->second.arg, b);
  }

  // The handler's kind decides whether arg must be there and what it may be: 5 passes for a Float
  // handler, since isFloat takes whole numbers too, while "5" suits only a String handler or, as a
  // path, an Object one.
  void argument(const std::string& path, const std::string& key, ArgKind kind, const json& b) {
    const bool has = b.contains("arg");
    if (kind == ArgKind::None) {
      if (has) problem(path, key, "the handler takes no argument");
      return;
    }
    if (!has) return problem(path, key, "the handler needs an argument");
    const json& a = b["arg"];
    const bool ok = (kind == ArgKind::Int && fitsInt(a)) || (kind == ArgKind::Float && isFloat(a)) ||
                    (kind == ArgKind::String && a.is_string()) || (kind == ArgKind::Object && a.is_string());
    if (!ok) return problem(path, key, "wrong kind of argument");
    if (kind == ArgKind::Object) objectPath(path, key, a);
  }

  void animClip(const json& owner, const std::string& path, const std::string& key, const json& v) {
    if (!v.is_object()) return problem(path, key, "expected an animation clip");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "length" && it.key() != "loop" && it.key() != "tracks" && it.key() != "events")
        problem(path, key + "." + it.key(), "unknown key");
    // A missing length counts as 0, the same default that Planner::clip uses. isFloat then guards
    // the get, which throws on a non-number.
    const json length = v.value("length", json(0));
    if (!isFloat(length) || length.get<double>() < 0) problem(path, key + ".length", "expected a number of 0 or more");
    if (!v.value("loop", json(false)).is_boolean()) problem(path, key + ".loop", "expected true or false");
    // Both lists are settled before the loops, which would otherwise step through a value that is
    // no array.
    for (const char* list : {"tracks", "events"})
      if (v.contains(list) && !v[list].is_array()) return problem(path, key + "." + list, "expected an array");
    if (v.contains("tracks")) {
      int i = 0;
      for (auto& t : v["tracks"]) track(owner, path, key + ".tracks[" + std::to_string(i++) + "]", t);
    }
    if (v.contains("events")) {
      int i = 0;
      for (auto& e : v["events"]) event(owner, path, key + ".events[" + std::to_string(i++) + "]", e);
    }
  }

  void track(const json& owner, const std::string& path, const std::string& key, const json& t) {
    if (!t.is_object()) return problem(path, key, "a track must be an object");
    for (const char* k : {"property", "path"})
      if (t.contains(k) && !t[k].is_string()) return problem(path, key + "." + k, "expected a string");
    // An unknown property's keys are still checked, as positions.
    TrackProperty prop = TrackProperty::Position;
    if (!parseTrackProperty(textOf(t, "property"), prop))
      problem(path, key + ".property", "unknown property " + textOf(t, "property"));
    // Track paths start at owner, the object with the clip, and not at base_: "Icon" is its own
    // child, and "" or a missing path is the object itself.
    if (!resolveJson(owner, textOf(t, "path"))) problem(path, key + ".path", "no object at " + textOf(t, "path"));
    if (!t.contains("keys") || !t["keys"].is_array()) return problem(path, key + ".keys", "expected keys");
    int i = 0;
    for (auto& k : t["keys"]) {
      const std::string at = key + ".keys[" + std::to_string(i++) + "]";
      // The size is known to be 2 before k[0] and k[1] are read; the value is checked only when
      // the shape and the time are right.
      if (!k.is_array() || k.size() != 2 || !isFloat(k[0])) problem(path, at, "a key is [time, value]");
      else keyValue(path, at, prop, k[1]);
    }
  }

  // The value a key of that property holds: a flag, a sprite, a colour, or numbers.
  void keyValue(const std::string& path, const std::string& key, TrackProperty prop, const json& v) {
    // These shapes must match what Planner::key reads, since it replaces a wrong value with a
    // default and says nothing.
    switch (prop) {
      case TrackProperty::Active:
        if (!v.is_boolean()) problem(path, key, "expected true or false");
        return;
      case TrackProperty::Sprite:
        if (!v.is_string() || !validResourceName(v.get<std::string>()) || !loader_.spriteExists(v.get<std::string>()))
          problem(path, key, "no sprite " + (v.is_string() ? v.get<std::string>() : std::string("(not a name)")));
        return;
      case TrackProperty::Color: return colour(path, key, v);
      case TrackProperty::Alpha:
        if (!isFloat(v)) problem(path, key, "expected a number");
        return;
      case TrackProperty::Position:
      case TrackProperty::Scale:
        if (!v.is_array() || v.size() != 2 || !isFloat(v[0]) || !isFloat(v[1]))
          problem(path, key, "expected 2 numbers");
        return;
    }
  }

  void event(const json& owner, const std::string& path, const std::string& key, const json& e) {
    // is_object comes first because value() throws on other kinds. The null defaults make a
    // missing time or handler fail like a wrong one.
    if (!e.is_object() || !isFloat(e.value("time", json())) || !e.value("handler", json()).is_string())
      return problem(path, key, "an event is {time, handler}");
    const std::string handler = e["handler"];
    // One component with the handler is enough, but the handler must take no argument, as an event
    // has none to give. Component entries that are malformed or of unknown type are passed over
    // here; component() reports them.
    bool found = false;
    const json components = owner.value("components", json::array());
    for (auto& c : components.is_array() ? components : json::array()) {
      const ClassInfo* info = Registry::get().find(textOf(c, "type"));
      if (info && info->handlers.count(handler) && info->handlers.at(handler).arg == ArgKind::None) found = true;
    }
    if (!found) problem(path, key + ".handler", "no behaviour on this object has a handler " + handler);
  }

  const Loader& loader_;
  std::string file_;
  const json& root_;
  const json* base_ = &root_;  // where the paths of the component being checked start
  std::vector<Problem>& out_;
};

}  // namespace

void checkTree(const Loader& loader, const std::string& file, const json& root, bool scene, std::vector<Problem>& out) {
  // Paths start at "", and the scene flag holds for the top object alone: object() passes false to
  // children.
  Checker(loader, file, root, out).object(root, "", scene);
}

}  // namespace eng::scenefile
