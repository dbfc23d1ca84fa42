// The scene-object tree: objects, components and the handles that refer to them.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/types.h"

namespace eng {

class GameObject;
class Component;
class Behaviour;

// The untyped part of a component handle, which the loader fills in.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const std::shared_ptr<Component>& c) : p_(c) {}
  Component* component() const;  // null once the component or its object is destroyed

 private:
  std::weak_ptr<Component> p_;
};

// Debug builds: an error line, once per type, when `->` on a gone handle reaches the
// stand-in, so that a stale reference shows.
void reportStaleHandle(const char* type);

// Tells the running app that what it draws may have changed: its next frame builds the
// draw list again. The setters of the tree, of an object's place and of a widget reached
// through a handle call it; a frame after none of them builds nothing.
void markChanged();

// A handle to a widget component. Once the component (or its object) is destroyed the
// handle reads as gone; `->` on a gone handle reaches a harmless stand-in, so a write
// through a stale reference does nothing instead of crashing. `->` may write, so it marks
// the frame changed (markChanged). Game behaviours refer to
// other behaviours by plain pointers taken on their first frame, never through Ref.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(const std::shared_ptr<T>& p) : RefBase(p) {}  // NOLINT: implicit by design
  T* get() const { return static_cast<T*>(component()); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    if (T* t = get()) {
      markChanged();
      return t;
    }
#ifndef NDEBUG
    static const bool reported = (reportStaleHandle(T::kType), true);
    (void)reported;
#endif
    static T standIn;  // absorbs writes through a handle whose target is gone
    return &standIn;
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
};

// A handle to a scene object. Every call on a gone handle does nothing.
class Obj {
 public:
  Obj() = default;
  Obj(const std::shared_ptr<GameObject>& p) : p_(p) {}  // NOLINT: implicit by design
  GameObject* get() const;
  std::shared_ptr<GameObject> lock() const { return p_.lock(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Obj& o) const { return get() == o.get(); }

  std::string name() const;
  bool activeSelf() const;
  bool activeInHierarchy() const;
  void SetActive(bool active) const;
  void Destroy() const;
  // The direct child with this name (inactive ones too), or none.
  Obj FindChild(const std::string& name) const;
  void SetParent(const Obj& parent) const;
  void SetLocalPosition(Vec2 p) const;
  void SetLocalScale(Vec2 s) const;
  template <class T>
  Ref<T> GetComponent() const;

 private:
  std::weak_ptr<GameObject> p_;
};

class Component {
 public:
  virtual ~Component() = default;
  Obj gameObject() const;
  GameObject* owner() const { return owner_; }
  // The type name that scene data uses for this component.
  virtual const std::string& typeName() const = 0;
  // This component as a behaviour, or null: asked of every component by the engine's walks.
  virtual Behaviour* asBehaviour() { return nullptr; }
  virtual const Behaviour* asBehaviour() const { return nullptr; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

// How an object meets a screen taller or wider than the canvas (which sits at the top of the
// part no notch or system bar covers): kept to the bottom of that part, or its own rectangle
// grown to the whole screen, stretched (`Fill`) or scaled alike both ways (`Cover`, for
// pictures); the children of those two stay where they were laid out.
enum class Anchor { None, Bottom, Fill, Cover };

// The screen in canvas pixels (it holds the canvas), and the part of it that no notch or
// system bar covers. Until a back end tells, the shortest screen there is room for.
struct ScreenArea {
  Rect screen{0, 0, kCanvasWidth, kLeastScreenHeight};
  Rect safe{0, 0, kCanvasWidth, kLeastScreenHeight};
};

// c as a T, or null. The widgets are final classes, matched by their exact type, and a
// behaviour says so itself: both cheaper than a dynamic_cast, which the per-frame walks
// would make for every component.
template <class T>
T* componentAs(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Behaviour>) return c->asBehaviour();
  else if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}
template <class T>
const T* componentAs(const Component* c) {
  return componentAs<T>(const_cast<Component*>(c));
}

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  std::string name;
  std::string tag;
  Rect rect;            // in the parent's space, before scale
  Vec2 scale{1, 1};     // around the rectangle's centre; applies to children too
  bool survivesLoad = false;  // a root kept across scene loads
  int layer = -1;  // drawing layer: higher layers draw (and take taps) over lower ones; -1 inherits
  Anchor anchor = Anchor::None;
  const ScreenArea* screenArea = nullptr;  // where the anchor places it; none: on the canvas as laid out

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  bool destroyed() const { return destroyed_; }
  bool pendingDestroy() const { return pendingDestroy_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Obj handle() { return Obj(shared_from_this()); }
  void addChild(const std::shared_ptr<GameObject>& child);
  void removeFromParent();
  void addComponent(const std::shared_ptr<Component>& c);
  // Room for that many components and children, for a builder that knows how many come.
  void reserve(size_t components, size_t children) {
    components_.reserve(components);
    children_.reserve(children);
  }
  void removeComponent(Component* c);
  void setActiveRaw(bool a);
  void markPendingDestroy() { pendingDestroy_ = true; }
  void markDestroyed();

  template <class T>
  std::shared_ptr<T> find() const {
    for (auto& c : components_)
      if (T* t = componentAs<T>(c.get())) return std::shared_ptr<T>(c, t);
    return nullptr;
  }
  std::shared_ptr<Component> findByType(const std::string& type) const;

  // The rectangle on the canvas after every ancestor's position and scale, and the anchor.
  Rect worldRect() const;
  // Maps a point of this object's own space (0..w, 0..h) to the canvas.
  Vec2 toWorld(Vec2 local) const;
  Vec2 worldScale() const;
  // "root/child/…" from the topmost ancestor, for log lines.
  std::string path() const;

 private:
  Vec2 anchorShift() const;
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

inline Component* RefBase::component() const {
  auto c = p_.lock();
  if (!c || !c->owner() || c->owner()->destroyed()) return nullptr;
  return c.get();
}

template <class T>
Ref<T> Obj::GetComponent() const {
  auto s = p_.lock();
  if (!s || s->destroyed()) return {};
  return Ref<T>(s->find<T>());
}

}  // namespace eng
