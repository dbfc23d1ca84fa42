#include "platform/runtime.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/ads_simulator.h"
#include "platform/prefetch.h"
#include "platform/registry.h"

namespace eng {

namespace {
Runtime* currentRuntime = nullptr;  // the engine: the one running app
}  // namespace

// A call waiting for its time. The weak target does not keep the component alive; runTimers drops
// the entry once the target is gone.
struct Runtime::Delayed {
  std::weak_ptr<Component> target;
  std::string handler;
  float remaining;
};

struct Runtime::RoutineEntry {
  std::weak_ptr<Component> owner;
  Routine routine;
};

struct Runtime::PendingPointer {
  enum Kind { Down, Move, Up } kind;
  Vec2 p;
};

Runtime::Runtime(RuntimeOptions options, AudioOut& audio, HostOut& host)
    : options_(std::move(options)),
      audio_(audio),
      host_(host),
      logTo_([&host](const std::string& line, bool error) { host.log(line, error); }),
      loader_(options_.assetRoot),
      store_(options_.storePath),
      ads_(options_.ads ? options_.ads(host) : std::make_unique<ads::Simulator>(host)) {
  currentRuntime = this;
}

ads::Simulator& Runtime::adSim() {
  auto* sim = dynamic_cast<ads::Simulator*>(ads_.get());
  if (!sim) throw std::logic_error("the ads of this app are not simulated");
  return *sim;
}

Runtime::~Runtime() {
  currentRuntime = this;
  // A copy, because destroyNow takes each root out of roots_. The current runtime is set first, so
  // that OnDestroy code can still reach it.
  auto roots = roots_;
  for (auto& r : roots) destroyNow(r);
  roots_.clear();
  routines_.clear();
  currentRuntime = nullptr;
}

Runtime* Runtime::current() { return currentRuntime; }

void Runtime::log(const std::string& line, bool error) { host_.log(line, error); }

void Runtime::start(const std::string& scene) {
  currentRuntime = this;
  store_.open();
  pendingScene_ = scene.empty() ? options_.firstScene : scene;
  endOfFrame();
  flushStore();
}

// The saves of one frame (one player action may save twice) reach the disk as one write,
// so that the store and its backup always hold a state between two actions.
void Runtime::flushStore() {
  if (store_.flushDue()) store_.flush();
}

// ---- object tree ----

void Runtime::awakeTree(GameObject& o) {
  if (!o.activeInHierarchy()) return;
  auto keep = o.shared_from_this();  // an Awake may destroy o or take it out of the tree
  for (auto comps = o.components(); auto& c : comps) {
    auto* b = c->asBehaviour();
    if (!b || b->awoken) continue;
    b->awoken = true;
    b->Awake();
  }
  for (auto children = o.children(); auto& c : children) awakeTree(*c);
}

namespace {
void placeOn(GameObject& o, const ScreenArea& area) {
  if (o.anchor != Anchor::None) o.screenArea = &area;
  for (auto& c : o.children()) placeOn(*c, area);
}
}  // namespace

void Runtime::setScreen(const ScreenArea& area) {
  if (area.screen == screenArea_.screen && area.safe == screenArea_.safe) return;
  screenArea_ = area;
  markChanged();  // anchored objects move
}

Obj Runtime::instantiate(const TemplatePtr& t) {
  if (!t) return {};
  auto built = loader_.build(*t);
  for (auto& r : built) placeOn(*r, screenArea_);
  for (auto& r : built) roots_.push_back(r);
  markTreeChanged();
  for (auto& r : built) awakeTree(*r);
  // A few are enough: without a back end that asks, nobody takes them.
  constexpr size_t kKept = 8;
  createdTemplates_.push_back(t->name);
  if (createdTemplates_.size() > kKept) createdTemplates_.erase(createdTemplates_.begin());
  return built.empty() ? Obj() : Obj(built.front());
}

std::vector<AheadPicture> Runtime::picturesToPrefetch() {
  std::vector<AheadPicture> out;
  for (const std::string& created : std::exchange(createdTemplates_, {})) addPictures(out, picturesAround(created));
  return out;
}

// Templates and the asset folder never change while the game runs: each template's list is
// worked out once, not at every visit.
const std::vector<AheadPicture>& Runtime::picturesAround(const std::string& name) {
  auto [it, fresh] = picturesAround_.try_emplace(name);
  if (!fresh) return it->second;
  TemplatePtr t = loader_.load(name, false);
  for (const std::string& next : t ? templatesNamedByControls(*t, options_.assetRoot) : std::vector<std::string>{})
    if (TemplatePtr n = loader_.load(next, false)) addPictures(it->second, picturesOf(*n));
  return it->second;
}

void Runtime::setActive(GameObject& o, bool active) {
  if (o.activeSelf() == active) return;
  o.setActiveRaw(active);
  // awakeTree passes over behaviours already awoken, so hiding and showing an object does not
  // repeat Awake.
  if (active) awakeTree(o);
}

void Runtime::setParent(GameObject& child, GameObject* parent) {
  auto keep = child.shared_from_this();  // child's last owner may be the list it leaves
  roots_.erase(std::remove(roots_.begin(), roots_.end(), keep), roots_.end());
  child.removeFromParent();
  if (parent) parent->addChild(keep);
  else roots_.push_back(keep);
  markTreeChanged();
}

void Runtime::destroy(const Obj& o) {
  GameObject* g = o.get();
  if (!g || g->pendingDestroy()) return;
  g->markPendingDestroy();
  markChanged();  // drawn no more from this frame on
  pendingDestroy_.push_back(o.lock());
}

void Runtime::destroyComponent(Component* c) {
  if (!c || !c->owner()) return;
  // The owner is stored beside the raw pointer so that endOfFrame can check that it still exists
  // before it touches the component.
  pendingComponentDestroy_.push_back({c->owner()->shared_from_this(), c});
}

void Runtime::dontDestroyOnLoad(const Obj& o) {
  GameObject* g = o.get();
  if (!g) return;
  while (g->parent()) g = g->parent();
  // endOfFrame tests this flag on roots alone, so it goes on the topmost ancestor, and everything
  // under that ancestor is kept too.
  g->survivesLoad = true;
}

namespace {
// Whether the draw list shows o: as drawObject walks, nothing on its way out or inactive,
// nor anything under such an object.
bool drawn(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent())
    if (g->destroyed() || g->pendingDestroy() || !g->activeSelf()) return false;
  return true;
}
}  // namespace

void Runtime::destroyNow(const std::shared_ptr<GameObject>& o) {
  if (!o || o->destroyed()) return;
  for (auto children = o->children(); auto& c : children) destroyNow(c);
  for (auto comps = o->components(); auto& c : comps)
    if (auto* b = c->asBehaviour(); b && b->awoken) b->OnDestroy();
  // What leaves the tree drops out of the phase lists by itself (each entry is checked
  // before its call), and what was not drawn leaves the draw list as it is: neither is
  // taken again for it. An OnDestroy's changes still have them taken.
  const bool listsHold = !treeChanged_, drawHolds = !changed_ && !drawn(*o);
  o->markDestroyed();
  if (o->parent()) o->removeFromParent();
  else roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  if (listsHold) treeChanged_ = false;
  if (drawHolds) changed_ = false;
}

namespace {
template <class F>
void walk(const std::shared_ptr<GameObject>& o, bool activeOnly, const F& fn) {
  if (o->destroyed() || (activeOnly && !o->activeSelf())) return;
  fn(*o);
  // The copy lets fn add or remove children during the walk; a child destroyed meanwhile is turned
  // away by the test above.
  for (auto children = o->children(); auto& c : children) walk(c, activeOnly, fn);
}

// As walk, without the copies that keep it safe: for an fn that leaves the tree as it is.
template <class F>
void look(GameObject& o, bool activeOnly, const F& fn) {
  if (o.destroyed() || (activeOnly && !o.activeSelf())) return;
  fn(o);
  for (auto& c : o.children()) look(*c, activeOnly, fn);
}

// The first object in tree order from o on (o itself first) that `pred` holds for, or null;
// the walk ends there.
template <class F>
GameObject* firstWhere(GameObject& o, bool activeOnly, const F& pred) {
  if (o.destroyed() || (activeOnly && !o.activeSelf())) return nullptr;
  if (pred(o)) return &o;
  for (auto& c : o.children())
    if (GameObject* found = firstWhere(*c, activeOnly, pred)) return found;
  return nullptr;
}
}  // namespace

void Runtime::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (auto roots = roots_; auto& r : roots) walk(r, false, fn);
}

Obj Runtime::find(const std::string& name) const {
  for (auto& r : roots_)
    if (GameObject* found = firstWhere(*r, true, [&](const GameObject& o) { return o.name == name; }))
      return found->handle();
  return {};
}

std::vector<Obj> Runtime::findWithTag(const std::string& tag) const {
  std::vector<Obj> out;
  for (auto& r : roots_)
    look(*r, true, [&](GameObject& o) {
      if (o.tag == tag) out.push_back(o.handle());
    });
  return out;
}

// Hidden objects count too. The pointers own nothing, so use them before anything can remove a
// component.
std::vector<Component*> Runtime::components(const std::string& type) const {
  std::vector<Component*> out;
  for (auto& r : roots_)
    look(*r, false, [&](GameObject& o) {
      for (auto& c : o.components())
        if (c->typeName() == type) out.push_back(c.get());
    });
  return out;
}

namespace {
// Calls fn on each component of the list (one phase's, taken when it began) whose object is
// still active, in tree order. Each entry is checked again right before its call, as an
// earlier call may destroy, hide or create objects; what it creates waits for the next visit.
template <class T, class F>
void eachActive(const std::vector<std::weak_ptr<Component>>& list, const F& fn) {
  for (auto& w : list) {
    auto keep = w.lock();  // the call may remove its own component
    if (!keep || !keep->owner() || !keep->owner()->activeInHierarchy()) continue;
    fn(*static_cast<T*>(keep.get()));
  }
}
}  // namespace

namespace {
using VisitList = std::vector<std::weak_ptr<Component>>;

struct Collected {
  VisitList behaviours, animators, audioSources;
};

// One walk for the three lists: `active` is whether o and every ancestor are.
void collect(const GameObject& o, bool active, Collected& out) {
  if (o.destroyed()) return;
  active = active && o.activeSelf();
  for (auto& c : o.components()) {
    if (active && c->asBehaviour()) out.behaviours.push_back(c);
    else if (active && componentAs<Animator>(c.get())) out.animators.push_back(c);
    else if (componentAs<AudioSource>(c.get())) out.audioSources.push_back(c);
  }
  for (auto& c : o.children()) collect(*c, active, out);
}
}  // namespace

// What the phases visit: behaviours and animators on active objects, audio sources on all.
// Taken again only after the tree changed, not at every phase of every frame.
const Runtime::PhaseLists& Runtime::phaseLists() {
  if (!treeChanged_) return lists_;
  treeChanged_ = false;
  const auto sizeOf = [](const Visits& v) { return v ? v->size() : 0; };
  Collected all;
  all.behaviours.reserve(sizeOf(lists_.behaviours));  // about as many as the last time
  all.animators.reserve(sizeOf(lists_.animators));
  all.audioSources.reserve(sizeOf(lists_.audioSources));
  for (auto& r : roots_) collect(*r, true, all);
  const auto shared = [](VisitList& list) { return std::make_shared<const VisitList>(std::move(list)); };
  lists_ = {shared(all.behaviours), shared(all.animators), shared(all.audioSources)};
  return lists_;
}

template <class F>
void Runtime::eachBehaviour(Stage stage, const F& fn) {
  const Visits list = phaseLists().behaviours;
  eachActive<Behaviour>(*list, [&](Behaviour& b) {
    if (!b.awoken) return;
    if (stage == Stage::Unstarted && b.started) return;
    if (stage == Stage::Started && !b.started) return;
    fn(b);
  });
}

// ---- handlers ----

bool Runtime::invoke(Component& c, const std::string& handler, const Arg& arg) {
  const ClassInfo* info = Registry::get().find(c.typeName());
  auto h = info ? info->handlers.find(handler) : decltype(info->handlers.end()){};
  if (!info || h == info->handlers.end()) {
    logLine(Channel::Scene, "no handler " + c.typeName() + "." + handler);
    return false;
  }
  const bool argFits = h->second.arg == ArgKind::None || !std::holds_alternative<std::monostate>(arg);
  if (!argFits) {
    logLine(Channel::Scene, "handler " + c.typeName() + "." + handler + " needs an argument");
    return false;
  }
  auto keep = c.owner() ? c.owner()->shared_from_this() : nullptr;  // the handler may destroy its own object
  h->second.call(c, arg);
  return true;
}

void Runtime::fireBindings(const Bindings& bindings, const Arg& overrideArg) {
  const Bindings copy = bindings;  // a handler may destroy the control that holds them
  for (auto& b : copy) {
    GameObject* target = b.target.get();
    auto comp = target ? target->findByType(b.component) : nullptr;
    if (!comp) {
      logLine(Channel::Scene, "binding to " + b.component + "." + b.handler + " has no target");
      continue;
    }
    const ClassInfo* info = Registry::get().find(b.component);
    const bool wantsValue = info && info->handlers.count(b.handler) &&
                            info->handlers.at(b.handler).arg == ArgKind::Float &&
                            !std::holds_alternative<std::monostate>(overrideArg);
    invoke(*comp, b.handler, wantsValue ? overrideArg : b.arg);
  }
}

void Runtime::invokeLater(Behaviour& b, const std::string& handler, float seconds) {
  if (!b.owner()) return;
  // Finds the shared pointer behind b, which the weak target needs; a behaviour no longer in its
  // owner's list queues nothing.
  for (auto& c : b.owner()->components())
    if (c.get() == &b) delayed_.push_back(std::make_unique<Delayed>(Delayed{c, handler, seconds}));
}

void Runtime::startRoutine(Behaviour& b, Routine r) {
  if (!b.owner()) return;
  for (auto& c : b.owner()->components())
    if (c.get() == &b) routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{c, std::move(r)}));
}

// ---- input ----

void Runtime::pointerDown(Vec2 p) { pointerQueue_.push_back({PendingPointer::Down, p}); }
void Runtime::pointerMove(Vec2 p) { pointerQueue_.push_back({PendingPointer::Move, p}); }
void Runtime::pointerUp(Vec2 p) { pointerQueue_.push_back({PendingPointer::Up, p}); }
void Runtime::keyDown(Key k) { keyQueue_.push_back({k, true}); }
void Runtime::keyUp(Key k) { keyQueue_.push_back({k, false}); }

bool Runtime::keyHeld(Key k) const { return std::find(held_.begin(), held_.end(), k) != held_.end(); }
// True only in the frame of the press, whereas keyHeld stays true until the release.
bool Runtime::keyWentDown(Key k) const { return std::find(down_.begin(), down_.end(), k) != down_.end(); }

namespace {
struct Hit {
  GameObject* object = nullptr;
  int layer = -1;
};

// Whether every awoken behaviour of o has had its first frame. Until then what o shows
// may not be what its Start leaves (a used item's picture that Start removes).
bool settled(const GameObject& o) {
  for (auto& c : o.components())
    if (auto* b = c->asBehaviour(); b && b->awoken && !b->started) return false;
  return true;
}

// The topmost tappable image under p, in drawing order: the last one of the highest layer.
// Nothing under an object on its way out or not yet settled takes a tap.
void topmostAt(const std::shared_ptr<GameObject>& o, Vec2 p, int layer, Hit& hit) {
  // Turns away the whole subtree, not just this object.
  if (o->destroyed() || o->pendingDestroy() || !o->activeSelf() || !settled(*o)) return;
  if (o->layer >= 0) layer = o->layer;
  auto img = o->find<Image>();
  // With >=, a later image of the same layer wins, as it is drawn on top. Once an image in layer 2
  // is hit, a later one in layer 0 fails the test 0 >= 2. An image that is not tappable lets the
  // tap through.
  if (img && img->tappable && layer >= hit.layer && o->worldRect().contains(p.x, p.y)) hit = {o.get(), layer};
  for (auto& c : o->children()) topmostAt(c, p, layer, hit);
}

void dragSlider(Slider& s, Vec2 p) {
  Rect r = s.owner()->worldRect();
  if (r.w <= 0) return;
  // On a track from x 100 with width 200, a finger at 150 gives 0.25, or 2.5 in a range of 0 to
  // 10; a finger beyond either end gives that end's value.
  const float f = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
  s.SetValue(s.minValue + f * (s.maxValue - s.minValue));
}
}  // namespace

GameObject* Runtime::graphicAt(Vec2 p) const {
  Hit hit;
  for (auto& r : roots_) topmostAt(r, p, 0, hit);
  return hit.object;
}

Button* Runtime::hitTest(Vec2 p, GameObject** graphic) const {
  GameObject* hit = graphicAt(p);
  if (graphic) *graphic = hit;
  auto* b = componentAs<Button>(controlAbove(hit));
  return b && b->interactable ? b : nullptr;
}

void Runtime::processInput() {
  down_.clear();
  for (auto [k, isDown] : keyQueue_) {
    auto it = std::find(held_.begin(), held_.end(), k);
    if (isDown && it == held_.end()) {
      held_.push_back(k);
      down_.push_back(k);
    } else if (!isDown && it != held_.end()) {
      held_.erase(it);
    }
  }
  keyQueue_.clear();
  if (keyWentDown(Key::Escape)) goBack();
  auto events = std::move(pointerQueue_);
  pointerQueue_.clear();
  if (!events.empty()) markChanged();  // a control's pressed look, a slider's drag
  for (auto& e : events) {
    if (e.kind == PendingPointer::Down) {
      if (auto* old = componentAs<Button>(pressed_.lock().get())) old->pressed = false;
      pressed_.reset();
      if (ads_->press(e.p.x, e.p.y)) continue;
      Component* control = controlAbove(graphicAt(e.p));
      auto* b = componentAs<Button>(control);
      if (!control || (b && !b->interactable)) continue;
      pressed_ = control->owner()->findByType(control->typeName());
      if (b) {
        b->pressed = true;
        fireBindings(b->onDown);
      } else if (auto* s = componentAs<Slider>(control)) dragSlider(*s, e.p);
      continue;
    }
    auto pressed = pressed_.lock();
    Component* c = pressed && pressed->owner() && !pressed->owner()->destroyed() ? pressed.get() : nullptr;
    auto* b = componentAs<Button>(c);
    if (e.kind == PendingPointer::Move) {
      if (b) b->pressed = hitTest(e.p) == b;  // the pressed look follows the finger
      if (auto* s = componentAs<Slider>(c)) dragSlider(*s, e.p);
      continue;
    }
    pressed_.reset();
    if (!b) continue;
    b->pressed = false;
    const Bindings click = b->onClick;
    const bool onIt = hitTest(e.p) == b;
    fireBindings(b->onUp);
    if (onIt) fireBindings(click);
  }
}

// ---- back ----

namespace {
struct BackCandidate {
  int layer;
  Button* button;
};

void backControls(const std::shared_ptr<GameObject>& o, int layer, std::vector<BackCandidate>& out) {
  if (o->destroyed() || o->pendingDestroy() || !o->activeSelf() || !settled(*o)) return;
  if (o->layer >= 0) layer = o->layer;
  if (auto b = o->find<Button>(); b && b->back && b->interactable) out.push_back({layer, b.get()});
  for (auto& c : o->children()) backControls(c, layer, out);
}
}  // namespace

// The topmost control declared "back" that a tap at its middle reaches: a close-up's
// shield hides the view's own back control beneath it.
Button* Runtime::backControl() const {
  std::vector<BackCandidate> found;
  for (auto& r : roots_) backControls(r, 0, found);
  // Drawing order: by layer, later in the tree over earlier.
  std::stable_sort(found.begin(), found.end(), [](const BackCandidate& a, const BackCandidate& b) { return a.layer < b.layer; });
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const Rect r = it->button->owner()->worldRect();
    if (hitTest({r.x + r.w / 2, r.y + r.h / 2}) == it->button) return it->button;
  }
  return nullptr;
}

// As a tap on it does.
void Runtime::press(Button& b) {
  auto keep = b.owner()->shared_from_this();  // a handler may destroy the control
  const Bindings down = b.onDown, up = b.onUp, click = b.onClick;
  fireBindings(down);
  fireBindings(up);
  fireBindings(click);
}

// Back (the browser's back gesture, Escape): the control declared for it where a tap
// reaches one, else what a class answers back with (the question whether to leave). A
// video ad is not left this way.
void Runtime::goBack() {
  if (ads_->showing()) return;
  if (Button* b = backControl()) return press(*b);
  Behaviour* answer = nullptr;
  eachBehaviour(Stage::Started, [&](Behaviour& b) {
    const ClassInfo* info = Registry::get().find(b.typeName());
    if (!answer && info && !info->backHandler.empty()) answer = &b;
  });
  if (answer) invoke(*answer, Registry::get().find(answer->typeName())->backHandler, {});
}

void Runtime::leave() {
  log("the player left the game", false);
  host_.leave();
}

// ---- the frame ----

void Runtime::frame(float dt) {
  currentRuntime = this;
  dt_ = dt;
  time_ += dt;
  ++frames_;
  const bool input = !pointerQueue_.empty() || !keyQueue_.empty();
  marked_ = false;
  // Objects created late in the last frame start before this frame's taps reach them.
  runStarts();
  processInput();
  runStarts();
  runUpdates();
  runTimers();
  runAnimators();
  const Visits sources = phaseLists().audioSources;
  for (auto& w : *sources)
    if (auto c = w.lock(); c && c->owner() && !c->owner()->destroyed()) {
      auto* src = static_cast<AudioSource*>(c.get());
      audio_.setVolume(src->id(), src->volume);
    }
  draw();
  endOfFrame();
  flushStore();
  idle_ = !input && !marked_ && !drawChanged_ && nothingToDo();
}

double Runtime::untilDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& d : delayed_) due = std::min(due, static_cast<double>(d->remaining));
  for (const auto& r : routines_) due = std::min(due, static_cast<double>(r->routine.waiting()));
  return std::max(0.0, due);
}

void Runtime::passStill(double seconds) {
  time_ += seconds;
  for (auto& d : delayed_) d->remaining -= static_cast<float>(seconds);
  for (auto& r : routines_) r->routine.pass(static_cast<float>(seconds));
}

bool Runtime::nothingToDo() const {
  if (animating_ || !held_.empty() || !pressed_.expired()) return false;
  if (!pendingScene_.empty() || ads_->ticking()) return false;
  bool ticking = false;
  const Visits list = lists_.behaviours;
  if (list)
    eachActive<Behaviour>(*list, [&](Behaviour& b) { ticking = ticking || (b.awoken && (!b.started || b.Ticking())); });
  return !ticking;
}

void Runtime::runStarts() {
  eachBehaviour(Stage::Unstarted, [](Behaviour& b) {
    b.started = true;
    b.Start();
  });
}

void Runtime::runUpdates() {
  eachBehaviour(Stage::Started, [](Behaviour& b) { b.Update(); });
}

void Runtime::runTimers() {
  // Taken whole, so a call queued by a handler below goes into the fresh list and starts counting
  // down next frame. Hidden objects keep their timers; destroyed ones lose them.
  auto due = std::move(delayed_);
  delayed_.clear();
  for (auto& d : due) {
    auto c = d->target.lock();
    if (!c || !c->owner() || c->owner()->destroyed()) continue;
    d->remaining -= dt_;
    // A remainder within the tolerance counts as due; otherwise rounding in the subtractions could
    // hold a call back one more frame.
    if (d->remaining > kTimeTolerance) {
      delayed_.push_back(std::move(d));
      continue;
    }
    invoke(*c, d->handler, {});
  }
  auto routines = std::move(routines_);
  routines_.clear();
  for (auto& r : routines) {
    auto c = r->owner.lock();
    if (!c || !c->owner() || c->owner()->destroyed()) continue;
    r->routine.step(dt_);
    if (!r->routine.done()) routines_.push_back(std::move(r));
  }
  // Routines started during this step run from the next frame on.
  ads_->update(time_, dt_);
}

void Runtime::runAnimators() {
  animating_ = ads_->showing();
  const Visits list = phaseLists().animators;
  eachActive<Animator>(*list, [&](Animator& a) {
    a.advance(dt_);
    if (a.clip && a.speed != 0 && (a.clip->loop || a.time < a.clip->length)) animating_ = true;
  });
}

namespace {
// A slider's handle sits along its track at the slider's value.
void placeHandle(const Slider& s, const GameObject& track) {
  GameObject* h = s.handle.get();
  // The handle must be a direct child, because its x is set in the track's own space. An empty
  // range is left out, as the next line divides by it.
  if (!h || h->parent() != &track || s.maxValue <= s.minValue) return;
  const float f = std::clamp((s.value - s.minValue) / (s.maxValue - s.minValue), 0.0f, 1.0f);
  // The handle's travel is the track less its own width: at half value, a handle 20 wide on a
  // track of 200 sits at x 90, and at full value its right edge meets the track's.
  h->rect.x = f * (track.rect.w - h->rect.w);
}
}  // namespace

void Runtime::drawObject(const GameObject& o, float alpha, int layer) {
  if (o.destroyed() || o.pendingDestroy() || !o.activeSelf()) return;
  if (o.layer >= 0) layer = o.layer;
  // Moves the handle before the children are drawn, so it shows this frame's value.
  if (auto s = o.find<Slider>()) placeHandle(*s, o);
  // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
  if (auto op = o.find<Opacity>()) alpha *= op->alpha;
  // Marks where this object's commands begin in its layer. After the children are drawn,
  // drawPressed gets this index, from which the commands of the button and of its children in the
  // same layer run to the end.
  const size_t drawnBefore = layers_[layer].size();
  const Rect r = o.worldRect();
  if (auto img = o.find<Image>()) {
    DrawCmd c;
    c.kind = img->sprite ? DrawCmd::Kind::Picture : DrawCmd::Kind::Box;
    c.rect = r;
    c.color = img->color;
    c.color.a *= alpha;
    c.sprite = img->sprite.name;
    if (c.color.a > 0) layers_[layer].push_back(std::move(c));
  }
  if (auto txt = o.find<Text>(); txt && !txt->text.empty()) {
    DrawCmd c;
    c.kind = DrawCmd::Kind::Label;
    c.rect = r;
    c.color = txt->color;
    c.color.a *= alpha;
    c.text = txt->text;
    // The rectangle is already in canvas units, so the text size must be scaled to match; the
    // vertical scale is used.
    c.size = txt->size * o.worldScale().y;
    c.align = txt->align;
    c.valign = txt->valign;
    c.lineSpacing = txt->lineSpacing;
    if (c.color.a > 0) layers_[layer].push_back(std::move(c));
  }
  for (auto& child : o.children()) drawObject(*child, alpha, layer);
  if (auto b = o.find<Button>()) b->drawPressed(layers_[layer], drawnBefore);
}

void Runtime::guiDraw(Rect r, const Texture2D& t) {
  if (!guiTarget_ || guiColor.a <= 0) return;  // a spent fade draws nothing and changes no frame
  DrawCmd c;
  c.kind = DrawCmd::Kind::Pixels;
  c.rect = {r.x + screenArea_.screen.x, r.y + screenArea_.screen.y, r.w, r.h};  // GUI space starts at the screen's corner
  c.color = guiColor;
  c.pixelsW = t.width();
  c.pixelsH = t.height();
  c.pixels = t.pixels();
  guiTarget_->push_back(std::move(c));
}

std::vector<DrawCmd> Runtime::buildObjectList() {
  ++drawListBuilds_;
  for (auto& [layer, layerCmds] : layers_) layerCmds.clear();  // each keeps its room for the next build
  for (auto& r : roots_) drawObject(*r, 1, 0);
  std::vector<DrawCmd> cmds;
  cmds.reserve(objectCount_);
  for (auto& [layer, layerCmds] : layers_) std::move(layerCmds.begin(), layerCmds.end(), std::back_inserter(cmds));
  return cmds;
}

// The objects' part is built only when a setter marked a change since the last frame; the
// immediate GUI (a fade's Update moves it without a setter) and the ads every frame, as
// they are small. Each part is compared with what the draw list shows of it, and the parts
// are moved into the list, not copied: their pictures' names and GUI pixels are many.
void Runtime::draw() {
  drawChanged_ = false;
  const bool built = std::exchange(changed_, false);
  std::vector<DrawCmd> objects = built ? buildObjectList() : std::vector<DrawCmd>{};
  std::vector<DrawCmd> overlay;
  guiTarget_ = &overlay;
  eachBehaviour(Stage::Started, [](Behaviour& b) { b.OnGUI(); });
  guiTarget_ = nullptr;
  guiColor = {1, 1, 1, 1};
  ads_->draw(overlay, screenArea_);
  const auto shown = drawList_.begin() + static_cast<std::ptrdiff_t>(objectCount_);
  const bool newObjects = built && !std::equal(objects.begin(), objects.end(), drawList_.begin(), shown);
  const bool newOverlay = !std::equal(overlay.begin(), overlay.end(), shown, drawList_.end());
  if (!newObjects && !newOverlay) return;
  drawChanged_ = true;
  if (!newObjects) objects.assign(std::make_move_iterator(drawList_.begin()), std::make_move_iterator(shown));
  if (!newOverlay) overlay.assign(std::make_move_iterator(shown), std::make_move_iterator(drawList_.end()));
  objectCount_ = objects.size();
  drawList_ = std::move(objects);
  drawList_.insert(drawList_.end(), std::make_move_iterator(overlay.begin()), std::make_move_iterator(overlay.end()));
}

void Runtime::endOfFrame() {
  auto destroys = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& w : destroys) destroyNow(w.lock());
  auto compDestroys = std::move(pendingComponentDestroy_);
  pendingComponentDestroy_.clear();
  for (auto& [w, c] : compDestroys) {
    auto owner = w.lock();
    if (!owner || owner->destroyed()) continue;
    if (auto* b = c->asBehaviour(); b && b->awoken) b->OnDestroy();
    owner->removeComponent(c);
  }
  if (pendingScene_.empty()) return;
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  TemplatePtr t = loader_.load("scenes/" + name);
  if (!t) {
    logLine(Channel::Scene, "no scene " + name);
    return;
  }
  for (auto roots = roots_; auto& r : roots)
    if (!r->survivesLoad) destroyNow(r);
  activeScene_ = name;
  instantiate(t);
}

// The last name given before the frame ends wins.
void Runtime::loadScene(const std::string& name) { pendingScene_ = name; }

void Runtime::pause(bool paused) {
  currentRuntime = this;
  eachBehaviour(Stage::Any, [&](Behaviour& b) { b.OnApplicationPause(paused); });
  // Flushed after the callbacks, so what they store is written too.
  if (paused && store_.dirty()) store_.flush();
}

void Runtime::quit() {
  currentRuntime = this;
  eachBehaviour(Stage::Any, [](Behaviour& b) { b.OnApplicationQuit(); });
  if (store_.dirty()) store_.flush();
}

}  // namespace eng
