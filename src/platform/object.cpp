/*
 * Carries out what the handles promise and keeps the tree's links and flags. A handle first
 * resolves its weak pointer, then goes through the current Runtime to destroy or reparent, while
 * position and scale are written straight into the object. Edits of the tree's structure report a
 * tree change and moves made through a handle a plain change. World places are worked out on
 * demand by climbing the parent links, so there is no stored result to refresh.
 */
#include "platform/object.h"

#include <algorithm>
#include <iostream>

#include "platform/runtime.h"

namespace eng {

void reportStaleHandle(const char* type) {
  const std::string line =
      std::string("a ") + type + " handle without a target (destroyed, or never set) was used; its writes go nowhere";
  if (Runtime* rt = Runtime::current()) rt->log(line, true);
  else std::cerr << "ERROR: " << line << "\n";
}

void markChanged() {
  if (Runtime* rt = Runtime::current()) rt->markChanged();
}

namespace {
void markTreeChanged() {
  if (Runtime* rt = Runtime::current()) rt->markTreeChanged();
}
}  // namespace

// The lock ends on return, so the pointer does not keep the object alive; use it at once rather
// than store it.
GameObject* Obj::get() const {
  auto s = p_.lock();
  return s && !s->destroyed() ? s.get() : nullptr;
}

std::string Obj::name() const {
  GameObject* o = get();
  return o ? o->name : "";
}

bool Obj::activeSelf() const {
  GameObject* o = get();
  return o && o->activeSelf();
}

bool Obj::activeInHierarchy() const {
  GameObject* o = get();
  return o && o->activeInHierarchy();
}

void Obj::SetActive(bool active) const {
  GameObject* o = get();
  if (!o) return;
  if (Runtime* rt = Runtime::current()) {
    rt->setActive(*o, active);
  } else {
    // With no runtime current the flag is set directly, so a tree can be built and changed without
    // an app.
    o->setActiveRaw(active);
  }
}

void Obj::Destroy() const {
  if (!get()) return;
  if (Runtime* rt = Runtime::current()) rt->destroy(*this);
}

Obj Obj::FindChild(const std::string& childName) const {
  GameObject* o = get();
  if (!o) return {};
  for (auto& c : o->children())
    if (c->name == childName && !c->destroyed()) return Obj(c);
  return {};
}

void Obj::SetParent(const Obj& parent) const {
  GameObject* o = get();
  GameObject* p = parent.get();
  if (!o || !p) return;
  if (Runtime* rt = Runtime::current()) rt->setParent(*o, p);
}

void Obj::SetLocalPosition(Vec2 p) const {
  if (GameObject* o = get()) {
    o->rect.x = p.x;
    o->rect.y = p.y;
    markChanged();
  }
}

void Obj::SetLocalScale(Vec2 s) const {
  if (GameObject* o = get()) {
    o->scale = s;
    markChanged();
  }
}

Obj Component::gameObject() const { return owner_ ? owner_->handle() : Obj(); }

// A destroyed ancestor counts like an inactive one, so a whole branch goes dark from its top.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void GameObject::setActiveRaw(bool a) {
  if (active_ == a) return;
  active_ = a;
  markTreeChanged();
}

// Detaching first keeps a child in one parent's list at a time; adding it again to the same parent
// moves it to the end.
void GameObject::addChild(const std::shared_ptr<GameObject>& child) {
  child->removeFromParent();
  child->parent_ = this;
  children_.push_back(child);
  markTreeChanged();
}

void GameObject::removeFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove_if(sib.begin(), sib.end(), [this](auto& c) { return c.get() == this; }), sib.end());
  parent_ = nullptr;
  markTreeChanged();
}

void GameObject::addComponent(const std::shared_ptr<Component>& c) {
  // Without this link RefBase::component would read the component as gone.
  c->owner_ = this;
  components_.push_back(c);
  markTreeChanged();
}

void GameObject::removeComponent(Component* c) {
  components_.erase(std::remove_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; }),
                    components_.end());
  markTreeChanged();
}

// Only flags change: the objects stay in their lists, yet every handle into the branch reads as
// gone from here on.
void GameObject::markDestroyed() {
  destroyed_ = true;
  for (auto& c : children_) c->markDestroyed();
  markTreeChanged();
}

std::shared_ptr<Component> GameObject::findByType(const std::string& type) const {
  for (auto& c : components_)
    if (c->typeName() == type) return c;
  return nullptr;
}

Vec2 GameObject::worldScale() const {
  Vec2 s = scale;
  for (const GameObject* p = parent_; p; p = p->parent_) {
    s.x *= p->scale.x;
    s.y *= p->scale.y;
  }
  return s;
}

// If the safe part starts at 0 and ends 100 pixels below the canvas, a Bottom object moves down by
// 100.
Vec2 GameObject::anchorShift() const {
  if (!screenArea) return {};
  const Rect& safe = screenArea->safe;
  if (anchor == Anchor::Bottom) return {0, safe.y + safe.h - kCanvasHeight};
  return {};
}

Vec2 GameObject::toWorld(Vec2 local) const {
  // Scale about the rectangle's centre, then place in the parent's space.
  const Vec2 shift = anchorShift();
  // With x 10, width 100 and scale 2, local 0 maps to 10 + 50 - 100 = -40 and local 100 to 160:
  // twice as wide, still centred on 60.
  Vec2 p{rect.x + shift.x + rect.w / 2 + (local.x - rect.w / 2) * scale.x,
         rect.y + shift.y + rect.h / 2 + (local.y - rect.h / 2) * scale.y};
  return parent_ ? parent_->toWorld(p) : p;
}

Rect GameObject::worldRect() const {
  Vec2 a = toWorld({0, 0});
  Vec2 b = toWorld({rect.w, rect.h});
  // A negative scale swaps the corners; min and abs keep the size from going negative.
  const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  // An empty rectangle returns here, before the Cover factor divides by its size.
  if (!screenArea || r.w <= 0 || r.h <= 0) return r;
  const Rect& s = screenArea->screen;
  if (anchor == Anchor::Fill) return s;
  if (anchor != Anchor::Cover) return r;
  // Grown alike both ways about its own centre until it reaches every edge of the screen.
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  // A 100 by 100 rectangle centred on (50, 50), on a screen from (0, -50) to (100, 250), needs
  // factor 1 across and 2 * 200 / 100 = 4 down, so it becomes 400 by 400. The floor of 1 keeps it
  // from shrinking.
  const float k = std::max({1.0f, 2 * std::max(cx - s.x, s.x + s.w - cx) / r.w, 2 * std::max(cy - s.y, s.y + s.h - cy) / r.h});
  return {cx - r.w * k / 2, cy - r.h * k / 2, r.w * k, r.h * k};
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

}  // namespace eng
