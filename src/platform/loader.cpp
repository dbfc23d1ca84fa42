/*
 * Turns JSON files into live objects in two stages. Loading reads a file, puts included templates
 * in place, checks the whole tree against the component registry, and caches it only when no
 * problem was found. Building then creates the objects first and fills in component fields
 * afterwards, since a field may point to an object that comes later in the file. The building code
 * indexes and converts the JSON with few tests of its own, so it must be given only trees that
 * passed the checks.
 */
#include "platform/loader.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/json_int.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/widgets.h"

namespace eng {

using nlohmann::json;

// For example "a.json: Panel/Title: rect: must be 4 numbers"; the key part is left out when it is
// empty.
std::string Problem::text() const {
  std::string s = file + ": " + (path.empty() ? "(root)" : path);
  if (!key.empty()) s += ": " + key;
  return s + ": " + message;
}

namespace {

// Counted along one chain of includes, not over the whole file. It makes a template that includes
// itself end in a problem instead of endless recursion, and together with the nesting limit of a
// single file it bounds how deep an expanded tree can get.
constexpr int kMaxIncludeDepth = 8;

// Arrays and objects nest at most this deep in one file; real scenes need about 15, and
// the checks and the builder recurse along the nesting.
constexpr int kMaxNesting = 64;

// "$include" marks the root of an expanded include: paths inside it start there.
const char* kObjectKeys[] = {"name",     "tag",      "active",  "rect",    "scale",
                             "layer",    "components", "children", "template", "$include"};

bool knownObjectKey(const std::string& k) {
  for (const char* o : kObjectKeys)
    if (k == o) return true;
  return false;
}

// A member's text when it is a string, else "": wrong kinds are refused by the checks
// that care, and every other look at a name or type goes through here.
std::string textOf(const json& o, const char* key) {
  if (!o.is_object()) return "";
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

// The "?" keeps the path in a problem message in shape when an object on the way has no usable
// name.
std::string nameOf(const json& o) {
  const std::string name = textOf(o, "name");
  return name.empty() ? "?" : name;
}

// A number that a float holds.
bool isFloat(const json& v) {
  // The kind is tested first because get<double> throws on anything but a number. 1e39 is finite
  // as a double but beyond FLT_MAX, so it is refused.
  return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
}

// A whole number that an int holds.
// The JSON pointer of the first value nested deeper than kMaxNesting, or "" when there is
// none; walked with a list instead of recursion, as the nesting is what is in question.
std::string tooDeepAt(const json& root) {
  // A value that was reached, with the index of its parent in `nodes`, so that the way back to the
  // root can be followed. The root has parent -1.
  struct Node {
    const json* v;
    int depth;
    int parent;
    std::string segment;
  };
  std::vector<Node> nodes{{&root, 0, -1, ""}};
  // Indices and not pointers, because `nodes` may move its elements when it grows.
  std::vector<int> todo{0};
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    // The root has depth 0, so a value at depth 64 passes and one at 65 is reported.
    if (nodes[i].depth > kMaxNesting) {
      std::string pointer;
      // Walking upward, each segment is put in front of the text so far: "0" and then "children"
      // give "/children/0". The walk stops before node 0, as the root has no segment.
      for (int n = i; n > 0; n = nodes[n].parent) pointer = "/" + nodes[n].segment + pointer;
      return pointer;
    }
    // Refers to the JSON value, not to the node, so it stays valid when push_back moves the nodes.
    const json& v = *nodes[i].v;
    if (!v.is_structured()) continue;
    size_t k = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++k) {
      nodes.push_back({&*it, nodes[i].depth + 1, i, v.is_object() ? it.key() : std::to_string(k)});
      todo.push_back(static_cast<int>(nodes.size()) - 1);
    }
  }
  return "";
}

// An empty name gives the parent itself, and an empty parent gives no leading slash. The checks
// and the builder both make their paths here, so the two spell them alike.
std::string joinPath(const std::string& parent, const std::string& name) {
  if (name.empty()) return parent;
  return parent.empty() ? name : parent + "/" + name;
}

// Finds the object at `path` under `root` ("" is the root itself).
const json* resolveJson(const json& root, const std::string& path) {
  // Goes down one name for each segment. When siblings share a name the first one wins, which is
  // also the object that buildObject keeps under that path.
  const json* o = &root;
  if (path.empty()) return o;
  std::stringstream ss(path);
  std::string seg;
  while (std::getline(ss, seg, '/')) {
    const json* next = nullptr;
    // The tree may still be malformed when this runs, so `children` is tested before it is walked.
    if (o->contains("children") && (*o)["children"].is_array())
      for (auto& c : (*o)["children"])
        if (textOf(c, "name") == seg) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    o = next;
  }
  return o;
}

// The type name must match exactly; a missing or malformed list counts as having no components.
bool hasComponent(const json& obj, const std::string& type) {
  if (!obj.contains("components") || !obj["components"].is_array()) return false;
  for (auto& c : obj["components"])
    if (textOf(c, "type") == type) return true;
  return false;
}

// Checks one file's tree. `root` is the object that paths start from.
class Checker {
 public:
  // Keeps references to the tree and the problem list, so both must outlive the checker. Problems
  // are appended to whatever the list already holds.
  Checker(const Loader& loader, std::string file, const json& root, std::vector<Problem>& out)
      : loader_(loader), file_(std::move(file)), root_(root), out_(out) {}

  void object(const json& o, const std::string& path, bool sceneRoot) { object(o, path, sceneRoot, root_); }

 private:
  // Walks down from `o` and reports as much as it can in one pass: a wrong member is noted and the
  // walk goes on. It returns early only where nothing is left to walk, as with a value that is no
  // object or `children` that are no array. `base` is handed down for the components to resolve
  // their paths from.
  void object(const json& o, const std::string& path, bool sceneRoot, const json& base) {
    if (!o.is_object()) return problem(path, "", "an object must be a JSON object");
    // The new base holds for this subtree only; siblings still get the caller's.
    const json& b = o.contains("$include") ? o : base;
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!knownObjectKey(it.key())) problem(path, it.key(), "unknown key");
    // A scene's root may lack a name or have an empty one, but a name that is there must be a
    // string. All other objects, a template's root included, need a non-empty string.
    if (o.contains("name") ? !o["name"].is_string() || (!sceneRoot && o["name"].get<std::string>().empty()) : !sceneRoot)
      problem(path, "name", "missing or not a string");
    if (o.contains("tag") && !o["tag"].is_string()) problem(path, "tag", "not a string");
    if (o.contains("active") && !o["active"].is_boolean()) problem(path, "active", "not a boolean");
    // fitsInt goes first, as get<int> throws on a value that is no number. Negative layers are
    // refused, so the -1 that buildObject sets always means that no layer was given.
    if (o.contains("layer") && (!fitsInt(o["layer"]) || o["layer"].get<int>() < 0))
      problem(path, "layer", "not a whole number of 0 or more");
    numbers(o, path, "rect", 4);
    numbers(o, path, "scale", 2);
    if (o.contains("components")) {
      if (!o["components"].is_array()) {
        problem(path, "components", "not an array");
      } else if (sceneRoot && !o["components"].empty()) {
        // A scene's root never becomes an object, because build takes only its children, so its
        // components would have no owner. An empty array does no harm and passes.
        problem(path, "components", "a scene file's root carries no components");
      } else {
        int i = 0;
        for (auto& c : o["components"]) component(o, c, path, "components[" + std::to_string(i++) + "]", b);
      }
    }
    if (o.contains("children")) {
      if (!o["children"].is_array()) return problem(path, "children", "not an array");
      for (auto& c : o["children"])
        object(c, joinPath(path, nameOf(c)), false, b);
    }
  }

  void problem(const std::string& path, const std::string& key, const std::string& msg) {
    out_.push_back({file_, path, key, msg});
  }

  void numbers(const json& o, const std::string& path, const char* key, size_t n) {
    // Absence is no problem: buildObject uses the whole canvas for a missing `rect` and leaves a
    // missing `scale` at the object's default.
    if (!o.contains(key)) return;
    const json& v = o[key];
    bool ok = v.is_array() && v.size() == n;
    if (ok)
      for (auto& e : v) ok = ok && isFloat(e);
    if (!ok) problem(path, key, "must be " + std::to_string(n) + " numbers");
  }

  // Compares one entry of the components array with what is registered for its type. A member must
  // be a registered field that scene data may set before its value is looked at, and a bad member
  // does not keep the following ones from being checked.
  void component(const json& owner, const json& c, const std::string& path, const std::string& where, const json& base) {
    // Set for each component, because objectPath is reached through value, bindings and argument,
    // which don't hand the base along.
    base_ = &base;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return problem(path, where + ".type", "missing component type");
    const std::string type = c["type"];
    const ClassInfo* info = Registry::get().find(type);
    if (!info) return problem(path, where + ".type", "unknown component " + type);
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "type") continue;
      auto f = info->fields.find(k);
      // Problems name a field with its type, as in "Type.field", since one object may carry
      // several components.
      const std::string key = type + "." + k;
      if (f == info->fields.end()) {
        problem(path, key, "unknown field of " + type);
        continue;
      }
      if (!f->second.sceneSettable) {
        problem(path, key, "set by the code, not by scene data");
        continue;
      }
      value(owner, path, key, f->second.kind, v);
    }
  }

  void value(const json& owner, const std::string& path, const std::string& key, const FieldKind& kind, const json& v) {
    if (kind.array) {
      if (!v.is_array()) return problem(path, key, "expected " + kind.describe());
      FieldKind elem = kind;
      // Each element is checked as a single value of the same kind, which ends the recursion after
      // one level. Its key gets the index, as in "Type.field[2]", so a message points to the
      // element itself.
      elem.array = false;
      int i = 0;
      for (auto& e : v) value(owner, path, key + "[" + std::to_string(i++) + "]", elem, e);
      return;
    }
    switch (kind.base) {
      case FieldBase::Int:
        if (!fitsInt(v)) problem(path, key, "expected an integer");
        break;
      case FieldBase::Float:
        if (!isFloat(v)) problem(path, key, "expected a number");
        break;
      case FieldBase::Bool:
        if (!v.is_boolean()) problem(path, key, "expected true or false");
        break;
      case FieldBase::String:
        if (!v.is_string()) problem(path, key, "expected a string");
        break;
      case FieldBase::Color: {
        Color c;
        // The parsed colour is thrown away; only whether parsing succeeds matters here.
        if (!v.is_string() || !parseColor(v.get<std::string>(), c)) problem(path, key, "expected \"#rrggbb[aa]\"");
        break;
      }
      case FieldBase::Object:
        objectPath(path, key, v);
        break;
      case FieldBase::Component: {
        const json* target = objectPath(path, key, v);
        // A null target was reported by objectPath already, so it adds no second problem. A target
        // that isn't null also proves that `v` is a string, which the message below relies on.
        if (target && !hasComponent(*target, kind.component))
          problem(path, key, "no " + std::string(kind.component) + " on " + v.get<std::string>());
        break;
      }
      case FieldBase::Sprite:
        if (!v.is_string() || !validResourceName(v.get<std::string>()))
          problem(path, key, "expected a sprite name");
        else if (!loader_.spriteExists(v.get<std::string>()))
          problem(path, key, "no sprite " + v.get<std::string>());
        break;
      case FieldBase::Clip:
        if (!v.is_string() || !validResourceName(v.get<std::string>()))
          problem(path, key, "expected a sound name");
        else if (!loader_.clipExists(v.get<std::string>()))
          problem(path, key, "no sound " + v.get<std::string>());
        break;
      case FieldBase::Bindings:
        bindings(path, key, v);
        break;
      case FieldBase::AnimClip:
        animClip(owner, path, key, v);
        break;
    }
  }

  // Reports its own problems and returns null after one, so a caller needs to test the result but
  // not to report it again. An empty path is valid and gives the base object.
  const json* objectPath(const std::string& path, const std::string& key, const json& v) {
    if (!v.is_string()) {
      problem(path, key, "expected an object path");
      return nullptr;
    }
    const json* target = resolveJson(*base_, v.get<std::string>());
    if (!target) problem(path, key, "no object at " + v.get<std::string>());
    return target;
  }

  void bindings(const std::string& path, const std::string& key, const json& v) {
    if (!v.is_array()) return problem(path, key, "expected an array of bindings");
    int i = 0;
    for (auto& b : v) binding(path, key + "[" + std::to_string(i++) + "]", b);
  }

  void binding(const std::string& path, const std::string& key, const json& b) {
    if (!b.is_object()) return problem(path, key, "a binding must be an object");
    for (auto it = b.begin(); it != b.end(); ++it) {
      const std::string& k = it.key();
      if (k != "target" && k != "component" && k != "handler" && k != "arg") problem(path, key + "." + k, "unknown key");
    }
    // A missing target reads as "", the base object. In a template that is the root object; in a
    // scene file, outside includes, it is the root that carries no components, so a binding there
    // has to name its target.
    const json* target = objectPath(path, key + ".target", b.value("target", json("")));
    for (const char* k : {"component", "handler"})
      if (!b.contains(k) || !b[k].is_string()) return problem(path, key + "." + k, "expected a string");
    const std::string type = b["component"], handler = b["handler"];
    const ClassInfo* info = Registry::get().find(type);
    if (!info) return problem(path, key + ".component", "unknown component " + type);
    // Skipped without a target, whose absence is reported above; the handler is still checked,
    // since that needs only the type.
    if (target && !hasComponent(*target, type))
      problem(path, key + ".component", "no " + type + " on " + textOf(b, "target"));
    auto h = info->handlers.find(handler);
    if (h == info->handlers.end()) return problem(path, key + ".handler", "no handler " + type + "." + handler);
    // The kind comes from the handler's registration, so the same JSON argument can be right for
    // one handler and wrong for another.
    argument(path, key + ".arg", h->second.arg, b);
  }

  void argument(const std::string& path, const std::string& key, ArgKind kind, const json& b) {
    const bool has = b.contains("arg");
    if (kind == ArgKind::None) {
      if (has) problem(path, key, "the handler takes no argument");
      return;
    }
    if (!has) return problem(path, key, "the handler needs an argument");
    const json& a = b["arg"];
    // A whole number such as 3 passes for a Float handler, but 3.0 is refused for an Int one,
    // because fitsInt wants a number written as an integer.
    const bool ok = (kind == ArgKind::Int && fitsInt(a)) || (kind == ArgKind::Float && isFloat(a)) ||
                    (kind == ArgKind::String && a.is_string()) || (kind == ArgKind::Object && a.is_string());
    if (!ok) return problem(path, key, "wrong kind of argument");
    // An object argument is a path like that of a field, so its target must exist too.
    if (kind == ArgKind::Object) objectPath(path, key, a);
  }

  // Members left out are accepted and get the same defaults that clip() uses: length 0, no loop,
  // no tracks and no events. Tracks and events are checked against `owner`, the object that
  // carries the component, and not against the base that other paths start from.
  void animClip(const json& owner, const std::string& path, const std::string& key, const json& v) {
    if (!v.is_object()) return problem(path, key, "expected an animation clip");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "length" && it.key() != "loop" && it.key() != "tracks" && it.key() != "events")
        problem(path, key + "." + it.key(), "unknown key");
    // Asked for as JSON and not as a number, since value() with a number as default would throw on
    // a wrong kind before it could be reported.
    const json length = v.value("length", json(0));
    if (!isFloat(length) || length.get<double>() < 0) problem(path, key + ".length", "expected a number of 0 or more");
    if (!v.value("loop", json(false)).is_boolean()) problem(path, key + ".loop", "expected true or false");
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
    const std::string prop = textOf(t, "property");
    static const char* props[] = {"position", "scale", "alpha", "color", "active", "sprite"};
    bool known = false;
    for (const char* p : props) known = known || prop == p;
    if (!known) problem(path, key + ".property", "unknown property " + prop);
    // A missing path reads as "", which is the owner itself.
    if (!resolveJson(owner, textOf(t, "path"))) problem(path, key + ".path", "no object at " + textOf(t, "path"));
    // Unlike the path, the keys have no default, because clip() reads them without testing that
    // they are there.
    if (!t.contains("keys") || !t["keys"].is_array()) return problem(path, key + ".keys", "expected keys");
    int i = 0;
    for (auto& k : t["keys"]) {
      const std::string at = key + ".keys[" + std::to_string(i++) + "]";
      // The value is looked at only once the pair has its form; what it must be depends on the
      // track's property.
      if (!k.is_array() || k.size() != 2 || !isFloat(k[0])) problem(path, at, "a key is [time, value]");
      else keyValue(path, at, prop, k[1]);
    }
  }

  // The value a key of that property holds: a flag, a sprite, a colour, or numbers.
  void keyValue(const std::string& path, const std::string& key, const std::string& prop, const json& v) {
    if (prop == "active") {
      if (!v.is_boolean()) problem(path, key, "expected true or false");
    } else if (prop == "sprite") {
      if (!v.is_string() || !validResourceName(v.get<std::string>()) || !loader_.spriteExists(v.get<std::string>()))
        problem(path, key, "no sprite " + (v.is_string() ? v.get<std::string>() : std::string("(not a name)")));
    } else if (prop == "color") {
      Color c;
      if (!v.is_string() || !parseColor(v.get<std::string>(), c)) problem(path, key, "expected \"#rrggbb[aa]\"");
    } else if (prop == "alpha") {
      if (!isFloat(v)) problem(path, key, "expected a number");
    } else if (!v.is_array() || v.size() != 2 || !isFloat(v[0]) || !isFloat(v[1])) {
      // Position and scale end here, and so does an unknown property, which track has reported
      // already.
      problem(path, key, "expected 2 numbers");
    }
  }

  void event(const json& owner, const std::string& path, const std::string& key, const json& e) {
    // The null defaults make a missing member fail the same kind tests as a wrong one.
    if (!e.is_object() || !isFloat(e.value("time", json())) || !e.value("handler", json()).is_string())
      return problem(path, key, "an event is {time, handler}");
    const std::string handler = e["handler"];
    // An event names a handler but no component, so one component with such a handler is enough. A
    // handler that takes an argument doesn't count, as an event carries none.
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

// Reads one file; false with the reason in `err` (and, for too deep a nesting, the JSON
// pointer of where it goes too deep in `key`).
bool readJson(const std::string& file, json& out, std::string& err, std::string& key) {
  std::error_code ec;
  // Tested before opening, because on some platforms a directory opens like a file. The error_code
  // forms keep a failing lookup from throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    err = std::filesystem::exists(file, ec) ? "not a regular file" : "missing file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err = "unreadable file";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  // With exceptions switched off by the last argument, bad text gives a discarded value instead of
  // a throw.
  out = json::parse(s.str(), nullptr, false);
  if (out.is_discarded()) {
    err = "not valid JSON";
    return false;
  }
  // Has to come right after parsing, ahead of the code that recurses through the tree.
  if (key = tooDeepAt(out); !key.empty()) {
    err = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
    // Drops the tree so that the caller is not left with one too deep to walk.
    out = nullptr;
    return false;
  }
  return true;
}

}  // namespace

Loader::Loader(std::string assetRoot) : root_(std::move(assetRoot)) {}

// A refused name gives an empty string and no path, which callers have to tell apart from a real
// file. With root "assets", the name "ui/ok" and ".svg" give "assets/ui/ok.svg".
std::string Loader::fileFor(const std::string& name, const std::string& ext) const {
  if (!validResourceName(name)) return "";
  return (std::filesystem::path(root_) / (name + ext)).string();
}

// Either a picture that pictureFile finds or an .svg of that name will do. A lookup that fails
// counts as not there.
bool Loader::spriteExists(const std::string& name) const {
  std::error_code ec;
  const std::string svg = fileFor(name, ".svg");
  return !pictureFile(root_, name).empty() || (!svg.empty() && std::filesystem::exists(svg, ec));
}

// Tests only that the file is there; load may still refuse what is in it.
bool Loader::templateExists(const std::string& name) const {
  std::error_code ec;
  const std::string file = fileFor(name, ".json");
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

// Any one of the three extensions is enough. Whether a name is refused doesn't depend on the
// extension, so the test of `wav` covers the other two as well.
bool Loader::clipExists(const std::string& name) const {
  std::error_code ec;
  const std::string wav = fileFor(name, ".wav");
  return !wav.empty() && (std::filesystem::exists(wav, ec) || std::filesystem::exists(fileFor(name, ".ogg"), ec) ||
                          std::filesystem::exists(fileFor(name, ".txt"), ec));
}

namespace {

// Replaces every {"template": NAME} object by the root of that file, keeping the
// including object's own name, tag, active, rect and scale.
void expandIncludes(const Loader& loader, json& o, const std::string& file, const std::string& path, int depth,
                    std::vector<Problem>& out) {
  if (!o.is_object()) return;
  if (o.contains("template")) {
    const json ref = o["template"];
    // Runs ahead of the Checker, so it can't count on the right kinds. After a failure `o` stays
    // as it was, `template` key included, and the problem added here makes readTemplate refuse the
    // whole file.
    if (!ref.is_string() || !validResourceName(ref.get<std::string>()))
      return out.push_back({file, path, "template", "expected a template name"});
    if (depth >= kMaxIncludeDepth) return out.push_back({file, path, "template", "templates include too deeply"});
    json inc;
    std::string err, at;
    const std::string incFile = loader.fileFor(ref.get<std::string>(), ".json");
    if (!readJson(incFile, inc, err, at))
      return out.push_back({file, path, "template", err + (at.empty() ? "" : " at " + at) + ": " + incFile});
    // Done with the included file's own name and an empty path, so that a problem with its
    // includes is reported where it stands.
    expandIncludes(loader, inc, incFile, "", depth + 1, out);
    // Only members that are present override. An include that gives just a name keeps the
    // template's rect, scale and layer.
    for (const char* k : {"name", "tag", "active", "rect", "scale", "layer"})
      if (o.contains(k)) inc[k] = o[k];
    // These would be lost when `inc` replaces `o` below, so they are refused.
    if (o.contains("components") || o.contains("children"))
      out.push_back({file, path, "template", "an included object takes no components or children of its own"});
    // Only the presence of the key is tested by Checker and buildObject, not its value.
    inc["$include"] = true;
    o = std::move(inc);
    return;
  }
  if (!o.contains("children") || !o["children"].is_array()) return;
  // Going down to a child is not an include, so `depth` stays the same.
  for (auto& c : o["children"])
    expandIncludes(loader, c, file, joinPath(path, nameOf(c)), depth, out);
}

// Reads, expands and checks, in that order. True means that nothing was added to `out`; after
// false, `t` may be partly filled and must not be built from.
bool readTemplate(const Loader& loader, const std::string& name, Template& t, std::vector<Problem>& out) {
  t.name = name;
  t.file = loader.fileFor(name, ".json");
  if (t.file.empty()) {
    out.push_back({name, "", "", "refused resource name"});
    return false;
  }
  std::string err, key;
  if (!readJson(t.file, t.root, err, key)) {
    out.push_back({t.file, "", key, err});
    return false;
  }
  // "scenes/main" is a scene, "ui/main" a template. Set before the check, which applies other
  // rules to a scene's root.
  t.scene = name.rfind("scenes/", 0) == 0;
  // `out` may hold earlier problems, so success is judged by whether it grew.
  const size_t before = out.size();
  // Expanding comes before checking so that paths can lead into included templates. Problems that
  // the Checker finds inside an include therefore carry the outer file's name and the path from
  // its root.
  expandIncludes(loader, t.root, t.file, "", 0, out);
  Checker(loader, t.file, t.root, out).object(t.root, "", t.scene);
  return out.size() == before;
}

}  // namespace

// Goes around the cache both ways, so it judges the file as it is on disk now and leaves what load
// returns unchanged.
std::vector<Problem> Loader::check(const std::string& name) {
  std::vector<Problem> out;
  Template t;
  readTemplate(*this, name, t, out);
  return out;
}

// A cached template is returned without a look at the disk, so later edits of the file go unseen.
// Refusals are not cached: the next call reads the file again and, when `log` is given, logs its
// problems again.
TemplatePtr Loader::load(const std::string& name, Runtime* log) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto t = std::make_shared<Template>();
  std::vector<Problem> problems;
  if (!readTemplate(*this, name, *t, problems)) {
    if (log)
      for (auto& p : problems) log->log("scene data refused: " + p.text(), true);
    return nullptr;
  }
  cache_[name] = t;
  return t;
}

namespace {

// What the first pass of a build hands to the second: the objects by full path, and the components
// whose fields are still to be set. `data` points into the template's JSON, so the template must
// live until the build is over.
struct Built {
  std::map<std::string, std::shared_ptr<GameObject>> byPath;
  struct Pending {
    std::shared_ptr<Component> component;
    const json* data;
    std::string base;  // the path that the component's paths start from
  };
  std::vector<Pending> components;
};

// Creates `o` and then its children, and only notes the components' data for later. `base` is
// taken by value, so the change at an include reaches this subtree and not the siblings.
std::shared_ptr<GameObject> buildObject(const json& o, const std::string& path, std::string base, Built& b) {
  if (o.contains("$include")) base = path;
  auto obj = std::make_shared<GameObject>();
  obj->name = o.value("name", std::string());
  obj->tag = o.value("tag", std::string());
  obj->setActiveRaw(o.value("active", true));
  obj->layer = o.value("layer", -1);
  if (o.contains("rect")) {
    auto& r = o["rect"];
    obj->rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  } else {
    obj->rect = {0, 0, kCanvasWidth, kCanvasHeight};
  }
  if (o.contains("scale")) obj->scale = {o["scale"][0].get<float>(), o["scale"][1].get<float>()};
  // emplace keeps the first object when siblings share a name, the one that resolveJson found
  // during the checks.
  b.byPath.emplace(path, obj);
  // Being a const lvalue like the other arm of the ?:, it keeps the loops from running over a
  // temporary copy. That matters because the address of each component's JSON is stored below and
  // used after this function has returned.
  static const json none = json::array();
  for (auto& c : o.contains("components") ? o["components"] : none) {
    const ClassInfo* info = Registry::get().find(c["type"].get<std::string>());
    auto comp = info->create();
    obj->addComponent(comp);
    // The fields wait until all objects are in `byPath`.
    b.components.push_back({comp, &c, base});
  }
  for (auto& c : o.contains("children") ? o["children"] : none)
    obj->addChild(buildObject(c, joinPath(path, c["name"].get<std::string>()), base, b));
  return obj;
}

class Assigner {
 public:
  // One is made for each component, because components of different includes have different bases.
  Assigner(Built& b, const std::string& base) : b_(b), base_(base) {}

  void component(Component& comp, const json& data) {
    const ClassInfo* info = Registry::get().find(comp.typeName());
    for (auto it = data.begin(); it != data.end(); ++it) {
      if (it.key() == "type") continue;
      // at() throws for a field that isn't registered; the checks have refused such a file before.
      const FieldInfo& f = info->fields.at(it.key());
      set(f.kind, f, f.address(comp), it.value());
    }
  }

 private:
  // Keys in `byPath` are full paths, so the base goes in front: with base "Shop", "Buy" finds
  // "Shop/Buy" and "" finds the include's root.
  std::shared_ptr<GameObject> object(const json& path) const {
    auto it = b_.byPath.find(joinPath(base_, path.get<std::string>()));
    return it == b_.byPath.end() ? nullptr : it->second;
  }

  // Writes through an untyped address. `kind.base` is all that tells which type lives there, so
  // each cast must agree with the type that FieldTraits maps to that base; a mismatch would
  // overwrite memory as the wrong type.
  void set(const FieldKind& kind, const FieldInfo& f, void* addr, const json& v) {
    if (kind.array) {
      // Sized before the first element is written, as the element addresses would not survive a
      // later resize.
      f.resize(addr, v.size());
      FieldKind elem = kind;
      elem.array = false;
      for (size_t i = 0; i < v.size(); ++i) set(elem, f, f.element(addr, i), v[i]);
      return;
    }
    switch (kind.base) {
      case FieldBase::Int: *static_cast<int*>(addr) = v.get<int>(); break;
      case FieldBase::Float: *static_cast<float*>(addr) = v.get<float>(); break;
      case FieldBase::Bool: *static_cast<bool*>(addr) = v.get<bool>(); break;
      case FieldBase::String: *static_cast<std::string*>(addr) = v.get<std::string>(); break;
      case FieldBase::Color: parseColor(v.get<std::string>(), *static_cast<Color*>(addr)); break;
      case FieldBase::Sprite: *static_cast<Sprite*>(addr) = Sprite{v.get<std::string>()}; break;
      case FieldBase::Clip: *static_cast<AudioClip*>(addr) = AudioClip{v.get<std::string>()}; break;
      case FieldBase::Object: {
        auto o = object(v);
        *static_cast<Obj*>(addr) = o ? Obj(o) : Obj();
        break;
      }
      case FieldBase::Component: {
        // The first pass has attached all components, so one that belongs to a later object is
        // found too.
        auto o = object(v);
        *static_cast<RefBase*>(addr) = RefBase(o ? o->findByType(kind.component) : nullptr);
        break;
      }
      // The whole list is one value here, as is an animation clip, though both are nested in the
      // JSON.
      case FieldBase::Bindings: *static_cast<Bindings*>(addr) = bindings(v); break;
      case FieldBase::AnimClip:
        *static_cast<std::shared_ptr<const AnimationClip>*>(addr) = clip(v);
        break;
    }
  }

  Bindings bindings(const json& v) const {
    Bindings out;
    for (auto& j : v) {
      Binding b;
      // Uses the same default as Checker::binding, so a missing target is the base object in both.
      auto target = object(j.value("target", json("")));
      b.target = target ? Obj(target) : Obj();
      b.component = j["component"].get<std::string>();
      b.handler = j["handler"].get<std::string>();
      const ClassInfo* info = Registry::get().find(b.component);
      // The registered kind decides what is stored, not the form of the number: 3 becomes a float
      // for a Float handler. Without an argument `arg` keeps its empty state.
      const ArgKind kind = info->handlers.at(b.handler).arg;
      if (j.contains("arg")) {
        const json& a = j["arg"];
        if (kind == ArgKind::Int) b.arg = a.get<int>();
        else if (kind == ArgKind::Float) b.arg = a.get<float>();
        else if (kind == ArgKind::String) b.arg = a.get<std::string>();
        else if (kind == ArgKind::Object) {
          auto o = object(a);
          b.arg = o ? Obj(o) : Obj();
        }
      }
      out.push_back(std::move(b));
    }
    return out;
  }

  // Track paths and sprite names are kept as text, and nothing is looked up in `byPath`, which is
  // why this can be static.
  static std::shared_ptr<const AnimationClip> clip(const json& v) {
    auto c = std::make_shared<AnimationClip>();
    c->length = v.value("length", 0.0f);
    c->loop = v.value("loop", false);
    for (auto& t : v.value("tracks", json::array())) {
      AnimationTrack tr;
      tr.path = t.value("path", std::string());
      tr.property = t.value("property", std::string());
      for (auto& k : t["keys"]) tr.keys.push_back(key(k, tr.property));
      c->tracks.push_back(std::move(tr));
    }
    for (auto& e : v.value("events", json::array())) c->events.push_back({e["time"].get<float>(), e["handler"]});
    return c;
  }

  // The property picks the member that is filled: `flag` for active, `text` for sprite and
  // `values` for the others, with four numbers for a colour, two for position or scale and one for
  // alpha.
  static AnimationKey key(const json& k, const std::string& prop) {
    AnimationKey key;
    key.time = k[0].get<float>();
    const json& v = k[1];
    if (prop == "active") key.flag = v.is_boolean() && v.get<bool>();
    else if (prop == "sprite") key.text = v.is_string() ? v.get<std::string>() : "";
    else if (prop == "color") {
      Color c;
      if (v.is_string()) parseColor(v.get<std::string>(), c);
      key.values = {c.r, c.g, c.b, c.a};
    } else if (v.is_array()) {
      for (auto& n : v) key.values.push_back(n.is_number() ? n.get<float>() : 0);
    } else if (v.is_number()) {
      key.values = {v.get<float>()};
    }
    return key;
  }

  Built& b_;
  std::string base_;
};

}  // namespace

// Makes new objects on each call and leaves `t` unchanged, so one cached template can be built
// many times. A scene gives one root for each child of the file's root, and none when it has no
// children; a template gives exactly one.
std::vector<std::shared_ptr<GameObject>> Loader::build(const Template& t) const {
  Built b;
  std::vector<std::shared_ptr<GameObject>> roots;
  if (t.scene) {
    if (t.root.contains("children"))
      for (auto& c : t.root["children"]) roots.push_back(buildObject(c, c["name"], "", b));
  } else {
    // The template's root gets the path "", so its own name is in no path: its child is "Title"
    // and not "Panel/Title".
    roots.push_back(buildObject(t.root, "", "", b));
  }
  // In a scene file a path's first segment names a root object; in a template "" is its
  // root; inside an included template, paths start at the include's root.
  for (auto& p : b.components) Assigner(b, p.base).component(*p.component, *p.data);
  return roots;
}

}  // namespace eng
