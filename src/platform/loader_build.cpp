#include "platform/loader_build.h"

#include <map>

#include "platform/loader_json.h"
#include "platform/registry.h"
#include "platform/widgets.h"

namespace eng::scenefile {

namespace {

template <class T>
using As = std::type_identity<T>;

struct Built {
  std::map<std::string, std::shared_ptr<GameObject>> byPath;
  struct Pending {
    std::shared_ptr<Component> component;
    const json* data;
    std::string base;  // the path that the component's paths start from
  };
  std::vector<Pending> components;
};

std::shared_ptr<GameObject> buildObject(const json& o, const std::string& path, std::string base, Built& b) {
  if (o.contains("$include")) base = path;
  auto obj = std::make_shared<GameObject>();
  obj->name = o.value("name", std::string());
  obj->tag = o.value("tag", std::string());
  obj->setActiveRaw(o.value("active", true));
  obj->layer = o.value("layer", -1);
  if (o.contains("anchor")) obj->anchor = anchorOf(o["anchor"]);
  if (o.contains("rect")) {
    auto& r = o["rect"];
    obj->rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  } else {
    obj->rect = {0, 0, kCanvasWidth, kCanvasHeight};
  }
  if (o.contains("scale")) obj->scale = {o["scale"][0].get<float>(), o["scale"][1].get<float>()};
  b.byPath.emplace(path, obj);
  static const json none = json::array();
  for (auto& c : o.contains("components") ? o["components"] : none) {
    const ClassInfo* info = Registry::get().find(c["type"].get<std::string>());
    auto comp = info->create();
    obj->addComponent(comp);
    b.components.push_back({comp, &c, base});
  }
  for (auto& c : o.contains("children") ? o["children"] : none)
    obj->addChild(buildObject(c, joinPath(path, c["name"].get<std::string>()), base, b));
  return obj;
}

// Sets a component's fields from its checked data.
class Assigner {
 public:
  Assigner(Built& b, const std::string& base) : b_(b), base_(base) {}

  void component(Component& comp, const json& data) {
    const ClassInfo* info = Registry::get().find(comp.typeName());
    for (auto it = data.begin(); it != data.end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo& f = info->fields.at(it.key());
      set(f.kind, f, f.address(comp), it.value());
    }
  }

 private:
  std::shared_ptr<GameObject> object(const json& path) const {
    auto it = b_.byPath.find(joinPath(base_, path.get<std::string>()));
    return it == b_.byPath.end() ? nullptr : it->second;
  }

  void set(const FieldKind& kind, const FieldInfo& f, void* addr, const json& v) {
    if (kind.array) {
      f.resize(addr, v.size());
      FieldKind elem = kind;
      elem.array = false;
      for (size_t i = 0; i < v.size(); ++i) set(elem, f, f.element(addr, i), v[i]);
      return;
    }
    withFieldType(kind.base, [&](auto type) {
      using T = typename decltype(type)::type;
      *static_cast<T*>(addr) = read(type, kind, v);
    });
  }

  int read(As<int>, const FieldKind&, const json& v) const { return v.get<int>(); }
  float read(As<float>, const FieldKind&, const json& v) const { return v.get<float>(); }
  bool read(As<bool>, const FieldKind&, const json& v) const { return v.get<bool>(); }
  std::string read(As<std::string>, const FieldKind&, const json& v) const { return v.get<std::string>(); }
  Color read(As<Color>, const FieldKind&, const json& v) const {
    Color c;
    parseColor(v.get<std::string>(), c);
    return c;
  }
  HAlign read(As<HAlign>, const FieldKind&, const json& v) const {
    HAlign a{};
    parseAlign(v.get<std::string>(), a);
    return a;
  }
  VAlign read(As<VAlign>, const FieldKind&, const json& v) const {
    VAlign a{};
    parseAlign(v.get<std::string>(), a);
    return a;
  }
  Sprite read(As<Sprite>, const FieldKind&, const json& v) const { return Sprite{v.get<std::string>()}; }
  AudioClip read(As<AudioClip>, const FieldKind&, const json& v) const { return AudioClip{v.get<std::string>()}; }
  Obj read(As<Obj>, const FieldKind&, const json& v) const {
    auto o = object(v);
    return o ? Obj(o) : Obj();
  }
  RefBase read(As<RefBase>, const FieldKind& kind, const json& v) const {
    auto o = object(v);
    return RefBase(o ? o->findByType(kind.component) : nullptr);
  }
  Bindings read(As<Bindings>, const FieldKind&, const json& v) const {
    Bindings out;
    for (auto& j : v) out.push_back(binding(j));
    return out;
  }
  std::shared_ptr<const AnimationClip> read(As<std::shared_ptr<const AnimationClip>>, const FieldKind&,
                                            const json& v) const {
    return clip(v);
  }

  Binding binding(const json& j) const {
    Binding b;
    auto target = object(j.value("target", json("")));
    b.target = target ? Obj(target) : Obj();
    b.component = j["component"].get<std::string>();
    b.handler = j["handler"].get<std::string>();
    const ClassInfo* info = Registry::get().find(b.component);
    const ArgKind kind = info->handlers.at(b.handler).arg;
    if (!j.contains("arg")) return b;
    const json& a = j["arg"];
    if (kind == ArgKind::Int) b.arg = a.get<int>();
    else if (kind == ArgKind::Float) b.arg = a.get<float>();
    else if (kind == ArgKind::String) b.arg = a.get<std::string>();
    else if (kind == ArgKind::Object) b.arg = read(As<Obj>{}, {}, a);
    return b;
  }

  static std::shared_ptr<const AnimationClip> clip(const json& v) {
    auto c = std::make_shared<AnimationClip>();
    c->length = v.value("length", 0.0f);
    c->loop = v.value("loop", false);
    for (auto& t : v.value("tracks", json::array())) {
      AnimationTrack tr;
      tr.path = t.value("path", std::string());
      parseTrackProperty(t.value("property", std::string()), tr.property);
      for (auto& k : t["keys"]) tr.keys.push_back(key(k, tr.property));
      c->tracks.push_back(std::move(tr));
    }
    for (auto& e : v.value("events", json::array())) c->events.push_back({e["time"].get<float>(), e["handler"]});
    return c;
  }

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

  Built& b_;
  std::string base_;
};

}  // namespace

std::vector<std::shared_ptr<GameObject>> buildTree(const Template& t) {
  Built b;
  std::vector<std::shared_ptr<GameObject>> roots;
  if (t.scene) {
    if (t.root.contains("children"))
      for (auto& c : t.root["children"]) roots.push_back(buildObject(c, c["name"], "", b));
  } else {
    roots.push_back(buildObject(t.root, "", "", b));
  }
  // In a scene file a path's first segment names a root object; in a template "" is its
  // root; inside an included template, paths start at the include's root.
  for (auto& p : b.components) Assigner(b, p.base).component(*p.component, *p.data);
  return roots;
}

}  // namespace eng::scenefile
