/*
 * Turns a checked template's JSON into a BuildPlan, then makes live objects from that plan as
 * often as asked. A Planner works in two passes: object() walks the tree and records objects by
 * path, and fields() turns component values into write closures, so that a path may name an object
 * later in the tree. buildFrom likewise creates the whole tree before it runs the writes. Places
 * in tree order join the two halves: the same number indexes plan.objects and Made. The reading
 * here relies on checkTree having found no problem.
 */
#include "platform/loader_build.h"

#include <functional>
#include <map>
#include <string>

#include "platform/loader_json.h"
#include "platform/registry.h"
#include "platform/widgets.h"

namespace eng::scenefile {

namespace {

template <class T>
using As = std::type_identity<T>;

// The objects of one build, in tree order.
using Made = std::vector<std::shared_ptr<GameObject>>;

// A field value as the plan holds it: most are the value itself.
template <class T>
struct Planned {
  T value;
  T get(const Made&) const { return value; }
};

// An object by its place in tree order; -1 for a path that names none.
template <>
struct Planned<Obj> {
  int at = -1;
  // made must already hold the whole tree, as the place may lie after the object being written.
  Obj get(const Made& made) const { return at < 0 ? Obj() : Obj(made[at]); }
};

template <>
struct Planned<RefBase> {
  int at = -1;
  std::string type;  // the object's first component of this type
  RefBase get(const Made& made) const { return RefBase(at < 0 ? nullptr : made[at]->findByType(type)); }
};

struct PlannedBinding {
  Planned<Obj> target;
  std::string component;
  std::string handler;
  Arg arg;
  bool objectArg = false;  // the argument is the object argObject
  Planned<Obj> argObject;
  // An object argument can't be settled when the plan is made: the object differs from build to
  // build, so it is filled in here from its place.
  Binding get(const Made& made) const {
    return {target.get(made), component, handler, objectArg ? Arg(argObject.get(made)) : arg};
  }
};

template <>
struct Planned<Bindings> {
  std::vector<PlannedBinding> items;
  Bindings get(const Made& made) const {
    Bindings out;
    for (auto& b : items) out.push_back(b.get(made));
    return out;
  }
};

}  // namespace

// Holds places and values but no GameObject, so buildFrom can read one plan again and again. It
// points at ClassInfo entries of the registry, which must outlive it.
struct BuildPlan {
  struct Object {
    std::string name;
    std::string tag;
    bool active = true;
    // -1 when the data gives none; the checks refuse negative layers, so it can't come from a
    // file.
    int layer = -1;
    Anchor anchor = Anchor::None;
    Rect rect{0, 0, kCanvasWidth, kCanvasHeight};
    Vec2 scale{1, 1};
    int parent = -1;  // its place in tree order; -1 for a root
    size_t children = 0;
    std::vector<const ClassInfo*> components;
  };
  struct FieldWrite {
    int object;
    int component;  // its place among the object's components
    std::function<void(Component&, const Made&)> write;
  };
  std::vector<Object> objects;     // in tree order
  std::vector<FieldWrite> writes;  // component by component in tree order, each in its data's key order
};

namespace {

// Reads a checked template's JSON into a plan: first the objects, then, with every path
// known, the field values.
class Planner {
 public:
  explicit Planner(BuildPlan& plan) : plan_(plan) {}

  // Depth first, parent before children: a root with children A and C, where A holds B, gets
  // places root 0, A 1, B 2, C 3. A parent's place is thus always lower than its children's, which
  // buildFrom relies on. base is taken by value, so a change for an include reaches its subtree
  // but not its siblings.
  void object(const json& o, const std::string& path, std::string base, int parent) {
    if (o.contains("$include")) base = path;
    const int at = static_cast<int>(plan_.objects.size());
    BuildPlan::Object p;
    p.name = o.value("name", std::string());
    p.tag = o.value("tag", std::string());
    p.active = o.value("active", true);
    p.layer = o.value("layer", -1);
    if (o.contains("anchor")) p.anchor = anchorOf(o["anchor"]);
    if (o.contains("rect")) {
      auto& r = o["rect"];
      p.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    }
    if (o.contains("scale")) p.scale = {o["scale"][0].get<float>(), o["scale"][1].get<float>()};
    p.parent = parent;
    // emplace keeps the first of two objects with the same path, as resolveJson does among
    // siblings.
    byPath_.emplace(path, at);
    static const json none = json::array();
    // Both arms are const json lvalues, so the loop runs over the template's own array and not a
    // copy; pending_ keeps the addresses of its elements.
    for (auto& c : o.contains("components") ? o["components"] : none) {
      pending_.push_back({at, static_cast<int>(p.components.size()), &c, base});
      p.components.push_back(Registry::get().find(c["type"].get<std::string>()));
    }
    // Stored before the recursion, since the children count themselves into this entry. Entries
    // are reached by place, not by reference, because push_back can move them.
    plan_.objects.push_back(std::move(p));
    if (parent >= 0) ++plan_.objects[parent].children;
    for (auto& c : o.contains("children") ? o["children"] : none)
      object(c, joinPath(path, c["name"].get<std::string>()), base, at);
  }

  // In a scene file a path's first segment names a root object; in a template "" is its
  // root; inside an included template, paths start at the include's root.
  void fields() {
    for (const Pending& p : pending_) {
      base_ = p.base;
      const ClassInfo* info = plan_.objects[p.object].components[p.component];
      // nlohmann::json keeps keys sorted, so the writes follow alphabetical key order, not the
      // order in the file.
      for (auto it = p.data->begin(); it != p.data->end(); ++it) {
        if (it.key() == "type") continue;
        plan_.writes.push_back({p.object, p.component, write(info->fields.at(it.key()), it.value())});
      }
    }
  }

 private:
  struct Pending {
    int object;
    int component;
    const json* data;
    std::string base;  // the path that the component's paths start from
  };

  // Reads the value now and captures it, so the closure no longer needs the JSON. It does hold a
  // reference to the registry's FieldInfo. The return type is spelled out since the single and
  // array cases return different lambda types.
  std::function<void(Component&, const Made&)> write(const FieldInfo& f, const json& v) const {
    return withFieldType(f.kind.base, [&](auto type) -> std::function<void(Component&, const Made&)> {
      using T = typename decltype(type)::type;
      if (!f.kind.array)
        return [&f, value = read(type, f.kind, v)](Component& c, const Made& made) {
          *static_cast<T*>(f.address(c)) = value.get(made);
        };
      std::vector<Planned<T>> items;
      for (auto& e : v) items.push_back(read(type, f.kind, e));
      return [&f, items = std::move(items)](Component& c, const Made& made) {
        void* addr = f.address(c);
        f.resize(addr, items.size());
        for (size_t i = 0; i < items.size(); ++i) *static_cast<T*>(f.element(addr, i)) = items[i].get(made);
      };
    });
  }

  // With base_ "Menu/Button", the path "Label" looks up "Menu/Button/Label", and "" the include's
  // root itself. In a scene file outside an include, "" finds nothing and gives -1, because the
  // holder of the roots is not planned.
  int object(const json& path) const {
    auto it = byPath_.find(joinPath(base_, path.get<std::string>()));
    return it == byPath_.end() ? -1 : it->second;
  }

  Planned<int> read(As<int>, const FieldKind&, const json& v) const { return {v.get<int>()}; }
  Planned<float> read(As<float>, const FieldKind&, const json& v) const { return {v.get<float>()}; }
  Planned<bool> read(As<bool>, const FieldKind&, const json& v) const { return {v.get<bool>()}; }
  Planned<std::string> read(As<std::string>, const FieldKind&, const json& v) const {
    return {v.get<std::string>()};
  }
  Planned<Color> read(As<Color>, const FieldKind&, const json& v) const {
    Color c;
    parseColor(v.get<std::string>(), c);
    return {c};
  }
  Planned<HAlign> read(As<HAlign>, const FieldKind&, const json& v) const {
    HAlign a{};
    parseAlign(v.get<std::string>(), a);
    return {a};
  }
  Planned<VAlign> read(As<VAlign>, const FieldKind&, const json& v) const {
    VAlign a{};
    parseAlign(v.get<std::string>(), a);
    return {a};
  }
  Planned<Sprite> read(As<Sprite>, const FieldKind&, const json& v) const { return {Sprite{v.get<std::string>()}}; }
  Planned<AudioClip> read(As<AudioClip>, const FieldKind&, const json& v) const {
    return {AudioClip{v.get<std::string>()}};
  }
  Planned<Obj> read(As<Obj>, const FieldKind&, const json& v) const { return {object(v)}; }
  Planned<RefBase> read(As<RefBase>, const FieldKind& kind, const json& v) const { return {object(v), kind.component}; }
  Planned<Bindings> read(As<Bindings>, const FieldKind&, const json& v) const {
    Planned<Bindings> out;
    for (auto& j : v) out.items.push_back(binding(j));
    return out;
  }
  // Every object built from the plan shares the one clip: clips are never written.
  Planned<std::shared_ptr<const AnimationClip>> read(As<std::shared_ptr<const AnimationClip>>, const FieldKind&,
                                                     const json& v) const {
    return {clip(v)};
  }

  PlannedBinding binding(const json& j) const {
    PlannedBinding b;
    // A missing target counts as "", the object that paths start from.
    b.target.at = object(j.value("target", json("")));
    b.component = j["component"].get<std::string>();
    b.handler = j["handler"].get<std::string>();
    const ClassInfo* info = Registry::get().find(b.component);
    // The handler's declared kind decides how arg is read, not the JSON's: 2 for a Float handler
    // is stored as 2.0f.
    const ArgKind kind = info->handlers.at(b.handler).arg;
    if (!j.contains("arg")) return b;
    const json& a = j["arg"];
    if (kind == ArgKind::Int) b.arg = a.get<int>();
    else if (kind == ArgKind::Float) b.arg = a.get<float>();
    else if (kind == ArgKind::String) b.arg = a.get<std::string>();
    else if (kind == ArgKind::Object) {
      b.objectArg = true;
      b.argObject.at = object(a);
    }
    return b;
  }

  static std::shared_ptr<const AnimationClip> clip(const json& v) {
    auto c = std::make_shared<AnimationClip>();
    c->length = v.value("length", 0.0f);
    c->loop = v.value("loop", false);
    for (auto& t : v.value("tracks", json::array())) {
      AnimationTrack tr;
      tr.path = t.value("path", std::string());
      // Before the keys, because the property decides how key() reads their values.
      parseTrackProperty(t.value("property", std::string()), tr.property);
      for (auto& k : t["keys"]) tr.keys.push_back(key(k, tr.property));
      c->tracks.push_back(std::move(tr));
    }
    for (auto& e : v.value("events", json::array())) c->events.push_back({e["time"].get<float>(), e["handler"]});
    return c;
  }

  // Reads [time, value]: for a position, [0.5, [10, 20]] gives time 0.5 and values 10 and 20. A
  // value of the wrong kind is not reported here; it leaves the default, or 0 for a coordinate.
  static AnimationKey key(const json& k, TrackProperty prop) {
    AnimationKey key;
    key.time = k[0].get<float>();
    const json& v = k[1];
    switch (prop) {
      case TrackProperty::Active: key.flag = v.is_boolean() && v.get<bool>(); break;
      case TrackProperty::Sprite: key.text = v.is_string() ? v.get<std::string>() : ""; break;
      case TrackProperty::Color: {
        Color c;
        if (v.is_string()) parseColor(v.get<std::string>(), c);
        key.values = {c.r, c.g, c.b, c.a};
        break;
      }
      case TrackProperty::Alpha:
        if (v.is_number()) key.values = {v.get<float>()};
        break;
      case TrackProperty::Position:
      case TrackProperty::Scale:
        if (v.is_array())
          for (auto& n : v) key.values.push_back(n.is_number() ? n.get<float>() : 0);
        break;
    }
    return key;
  }

  BuildPlan& plan_;
  std::map<std::string, int> byPath_;  // the first object of each path
  std::vector<Pending> pending_;
  std::string base_;
};

}  // namespace

std::shared_ptr<const BuildPlan> makePlan(const Template& t) {
  auto plan = std::make_shared<BuildPlan>();
  Planner planner(*plan);
  // A scene's root just holds the real roots, so its children are planned with parent -1 and it
  // gets no object itself.
  if (t.scene) {
    if (t.root.contains("children"))
      for (auto& c : t.root["children"]) planner.object(c, c["name"], "", -1);
  } else {
    planner.object(t.root, "", "", -1);
  }
  planner.fields();
  return plan;
}

std::vector<std::shared_ptr<GameObject>> buildFrom(const BuildPlan& plan) {
  Made made;
  made.reserve(plan.objects.size());
  std::vector<std::shared_ptr<GameObject>> roots;
  for (const BuildPlan::Object& p : plan.objects) {
    auto obj = std::make_shared<GameObject>();
    obj->name = p.name;
    obj->tag = p.tag;
    obj->setActiveRaw(p.active);
    obj->layer = p.layer;
    obj->anchor = p.anchor;
    obj->rect = p.rect;
    obj->scale = p.scale;
    obj->reserve(p.components.size(), p.children);
    // Added in plan order, so that FieldWrite::component finds the same one among components().
    for (const ClassInfo* info : p.components) obj->addComponent(info->create());
    if (p.parent < 0) roots.push_back(obj);
    else made[p.parent]->addChild(obj);
    made.push_back(std::move(obj));
  }
  // Last, because a reference may point at an object or component created later than the one
  // written.
  for (const BuildPlan::FieldWrite& w : plan.writes) w.write(*made[w.object]->components()[w.component], made);
  return roots;
}

}  // namespace eng::scenefile
