// Registration tables: each component class lists its scene-settable fields and its
// handlers once, by their exact names, and the engine, the loader and the tools work
// from those tables.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/behaviour.h"
#include "platform/fields.h"

namespace eng {

struct HandlerInfo {
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
  bool byCode = false;  // called by name from the class's own code (a delayed call)
};

struct FieldInfo {
  FieldKind kind;
  bool sceneSettable = true;  // false: read by tools only (state the code sets)
  std::function<void*(Component&)> address;
  // For arrays: the element count, a resize, and an element's address.
  std::function<size_t(void*)> size;
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> element;
  bool positive = false;    // scene data must give more than 0: the code divides by it
  bool namesScene = false;  // holds the name of a scene that must exist
  bool notStored = false;   // state of a class the save store holds that the store leaves out
};

template <class F>
struct ArrayAccess {
  static void fill(FieldInfo&) {}
};
template <class E>
struct ArrayAccess<std::vector<E>> {
  static void fill(FieldInfo& f) {
    f.size = [](void* v) { return static_cast<std::vector<E>*>(v)->size(); };
    f.resize = [](void* v, size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
    f.element = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
  }
};

struct ClassInfo {
  std::string name;
  bool behaviour = true;
  std::function<std::shared_ptr<Component>()> create;
  std::map<std::string, FieldInfo> fields;
  std::map<std::string, HandlerInfo> handlers;
  std::vector<std::string> handlerOrder;  // declaration order, for listings
  std::vector<std::string> faults;        // slips in the table: names given twice (the first stays)
  std::vector<std::string> scenes;        // scenes the code loads by name
  std::string endEvent;                   // the animation event without which it never finishes
  std::string backHandler;                // called on back where no control is declared "back"
};

class Registry {
 public:
  static Registry& get();
  // Refuses a class name registered before; reports that, and each slip in the class's
  // table, on stderr and in faults().
  void add(ClassInfo info);
  const ClassInfo* find(const std::string& name) const;
  const std::map<std::string, ClassInfo>& all() const { return classes_; }
  // What registration refused, one line each, naming the class.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void fault(const std::string& line);
  std::map<std::string, ClassInfo> classes_;
  std::vector<std::string> faults_;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A field that scene data may set.
  template <class F>
  ClassBuilder& field(const char* name, F T::*member) {
    add(name, member, true);
    return *this;
  }
  // A field the code sets; tools may read and write it, scene data may not.
  template <class F>
  ClassBuilder& state(const char* name, F T::*member) {
    add(name, member, false);
    return *this;
  }
  // The field declared last must be above 0 in scene data: the code divides by it.
  ClassBuilder& positive() {
    if (FieldInfo* f = lastField()) f->positive = true;
    return *this;
  }
  // The field declared last holds the name of a scene that must exist.
  ClassBuilder& namesScene() {
    if (FieldInfo* f = lastField()) f->namesScene = true;
    return *this;
  }
  // The field declared last is state that the save store does not hold (it lives for one
  // session), in a class whose other state the store keeps.
  ClassBuilder& notStored() {
    if (FieldInfo* f = lastField()) f->notStored = true;
    return *this;
  }
  // A scene that the class's code loads by name.
  ClassBuilder& loads(const char* scene) {
    info_.scenes.push_back(scene);
    return *this;
  }
  // The handler that the animation of the class's object must raise, or it never finishes.
  ClassBuilder& endsOn(const char* handler) {
    info_.endEvent = handler;
    return *this;
  }
  // The handler that the back gesture calls on a live object of the class when no control
  // declared "back" can be reached (the question whether to leave).
  ClassBuilder& answersBack(const char* handler) {
    info_.backHandler = handler;
    return *this;
  }
  ClassBuilder& handler(const char* name, void (T::*fn)()) {
    return addHandler(name, ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); });
  }
  // A handler that the class's own code calls by name (Invoke), not scene data.
  ClassBuilder& delayed(const char* name, void (T::*fn)()) {
    if (info_.handlers.count(name)) return refuse("handler", name);
    handler(name, fn);
    info_.handlers[name].byCode = true;
    return *this;
  }
  ClassBuilder& handler(const char* name, void (T::*fn)(int)) {
    return addHandler(name, ArgKind::Int, [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(argInt(a)); });
  }
  ClassBuilder& handler(const char* name, void (T::*fn)(float)) {
    return addHandler(name, ArgKind::Float,
                      [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(argFloat(a)); });
  }
  ClassBuilder& handler(const char* name, void (T::*fn)(std::string)) {
    return addHandler(name, ArgKind::String,
                      [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(argString(a)); });
  }
  ClassBuilder& handler(const char* name, void (T::*fn)(Obj)) {
    return addHandler(name, ArgKind::Object,
                      [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(argObj(a)); });
  }

 private:
  template <class F>
  void add(const char* name, F T::*member, bool settable) {
    if (info_.fields.count(name)) {
      refuse("field", name);
      return;
    }
    FieldInfo f{FieldTraits<F>::kind, settable,
                [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }, {}, {}, {}};
    ArrayAccess<F>::fill(f);
    info_.fields[name] = std::move(f);
    last_ = name;
  }
  FieldInfo* lastField() {
    auto it = info_.fields.find(last_);
    if (it != info_.fields.end()) return &it->second;
    info_.faults.push_back("a field modifier before any field is ignored");
    return nullptr;
  }
  ClassBuilder& addHandler(const char* name, ArgKind kind, std::function<void(Component&, const Arg&)> f) {
    if (info_.handlers.count(name)) return refuse("handler", name);
    info_.handlerOrder.push_back(name);
    info_.handlers[name] = HandlerInfo{kind, std::move(f)};
    return *this;
  }
  ClassBuilder& refuse(const char* what, const char* name) {
    info_.faults.push_back(std::string(what) + " \"" + name + "\" registered twice; the second is refused");
    return *this;
  }
  ClassInfo& info_;
  std::string last_;  // the field declared last, for the field modifiers
};

template <class T>
bool registerClass(const char* name, bool behaviour = true, Registry& into = Registry::get()) {
  ClassInfo info;
  info.name = name;
  info.behaviour = behaviour;
  info.create = [] { return std::make_shared<T>(); };
  ClassBuilder<T> b(info);
  T::Register(b);
  into.add(std::move(info));
  return true;
}

}  // namespace eng

// Put once in a class's source file.
#define ENG_REGISTER(T) [[maybe_unused]] static const bool eng_registered_##T = ::eng::registerClass<T>(#T)

// In the class body of every registered component: its scene type name and its table.
#define ENG_COMPONENT(T)                                  \
 public:                                                  \
  static constexpr const char* kType = #T;                \
  const std::string& typeName() const override {          \
    static const std::string n = kType;                   \
    return n;                                             \
  }                                                       \
  static void Register(::eng::ClassBuilder<T>& b)
