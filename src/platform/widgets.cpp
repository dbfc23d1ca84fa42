/*
 * Registers the fields of the built-in components and holds the behaviour that needs the running
 * engine. Animation takes the longest path: Animator::advance moves the clock, hands each track of
 * the clip to applyTrack, then invokes the handlers of the events it passed. applyTrack finds the
 * target object, picks the keys around the time and writes the result straight into that object's
 * rect, scale, active flag or Image. Slider and AudioSource reach the engine through
 * Runtime::current(); without a Runtime the slider just keeps its value and the sources stay
 * silent. The types themselves are registered during static initialisation.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

namespace eng {

void Image::Register(ClassBuilder<Image>& b) {
  b.field("sprite", &Image::sprite).field("color", &Image::color).field("tappable", &Image::tappable);
}

void Text::Register(ClassBuilder<Text>& b) {
  b.field("text", &Text::text)
      .field("size", &Text::size)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .field("valign", &Text::valign)
      .field("lineSpacing", &Text::lineSpacing);
}

void Button::Register(ClassBuilder<Button>& b) {
  b.field("onClick", &Button::onClick).field("onDown", &Button::onDown).field("onUp", &Button::onUp);
  b.field("interactable", &Button::interactable).field("back", &Button::back);
}

// Commands before `from` belong to others and stay untouched. Alpha is kept, so see-through parts
// stay see-through: {1, 1, 1, 0.5} becomes {0.7, 0.7, 0.7, 0.5}.
void Button::drawPressed(std::vector<DrawCmd>& cmds, size_t from) const {
  constexpr float kTint = 0.7f;  // the usual toolkit's pressed shade
  if (!pressed || !interactable || !owner()) return;
  if (from >= cmds.size()) {
    DrawCmd veil;
    veil.rect = owner()->worldRect();
    veil.color = {0, 0, 0, 0.25f};
    cmds.push_back(std::move(veil));
    return;
  }
  for (size_t i = from; i < cmds.size(); ++i) {
    Color& c = cmds[i].color;
    c = {c.r * kTint, c.g * kTint, c.b * kTint, c.a};
  }
}

void Slider::Register(ClassBuilder<Slider>& b) {
  b.field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("onValueChanged", &Slider::onValueChanged)
      .field("handle", &Slider::handle);
}

// The value is stored before the bindings fire, so a handler that reads the slider sees the new
// one. The comparison follows the clamp: at 1 in a range of 0 to 1, SetValue(1.5) becomes 1 and
// fires nothing.
void Slider::SetValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  if (v == value) return;
  value = v;
  markChanged();
  if (Runtime* rt = Runtime::current()) rt->fireBindings(onValueChanged, Arg(value));
}

void Opacity::Register(ClassBuilder<Opacity>& b) { b.field("alpha", &Opacity::alpha); }

void Animator::Register(ClassBuilder<Animator>& b) {
  b.field("clip", &Animator::clip).field("speed", &Animator::speed).state("time", &Animator::time);
}

namespace {

// Walks down one child per segment: "a/b" looks for a under self, then for b under a. A segment
// that isn't found ends the walk with a null Obj.
Obj trackTarget(GameObject& self, const std::string& path) {
  Obj o = self.handle();
  if (path.empty()) return o;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    o = o.FindChild(seg);
    if (!o || slash == std::string::npos) break;
    start = slash + 1;
  }
  return o;
}

// The last key at or before t, and the one after it.
std::pair<const AnimationKey*, const AnimationKey*> around(const std::vector<AnimationKey>& keys, float t) {
  // Relies on the keys being in ascending time order. With keys at 0, 1 and 3, t = 1 gives the
  // keys at 1 and 3; before the first key `prev` is null, from the last key on `next` is null.
  const AnimationKey* prev = nullptr;
  const AnimationKey* next = nullptr;
  for (auto& k : keys) {
    if (k.time <= t) prev = &k;
    else if (!next) next = &k;
  }
  return {prev, next};
}

// Keys {0} at 1 and {10} at 3 give f = 0.25 and the value 2.5 at t = 1.5. Beyond either end the
// nearest key holds. At least one of a and b must be set, which applyTrack ensures by skipping
// tracks without keys.
std::vector<float> interpolate(const AnimationKey* a, const AnimationKey* b, float t) {
  if (!a) return b->values;
  if (!b || b->time <= a->time) return a->values;
  const float f = (t - a->time) / (b->time - a->time);
  std::vector<float> v = a->values;
  for (size_t i = 0; i < v.size() && i < b->values.size(); ++i) v[i] += (b->values[i] - v[i]) * f;
  return v;
}

void applyTrack(GameObject& self, const AnimationTrack& tr, float t) {
  if (tr.keys.empty()) return;
  Obj target = trackTarget(self, tr.path);
  GameObject* o = target.get();
  if (!o) return;
  auto [a, b] = around(tr.keys, t);
  // Before the first key the track already shows that key's value.
  const AnimationKey* last = a ? a : b;
  // Flags and sprite names can't be blended, so they step: each holds until the next key is
  // reached.
  if (tr.property == TrackProperty::Active) {
    // Tracks are applied on every advance, so SetActive is called just when the state really
    // differs.
    if (last->flag != o->activeSelf()) target.SetActive(last->flag);
    return;
  }
  auto img = o->find<Image>();
  if (tr.property == TrackProperty::Sprite) {
    if (img) img->sprite = Sprite{last->text};
    return;
  }
  const std::vector<float> v = interpolate(a, b, t);
  switch (tr.property) {
    case TrackProperty::Position:
      // Value lists too short for their property are ignored rather than read past their end.
      if (v.size() < 2) return;
      o->rect.x = v[0];
      o->rect.y = v[1];
      return;
    case TrackProperty::Scale:
      if (v.size() >= 2) o->scale = {v[0], v[1]};
      return;
    case TrackProperty::Alpha:
      if (!v.empty() && img) img->color.a = v[0];
      return;
    case TrackProperty::Color:
      if (v.size() >= 4 && img) img->color = {v[0], v[1], v[2], v[3]};
      return;
    // Both returned above; they are listed so that the switch names every enumerator.
    case TrackProperty::Active:
    case TrackProperty::Sprite:
      return;
  }
}

}  // namespace

// The match is exact, and `out` keeps its old value when the name is unknown.
bool parseTrackProperty(const std::string& name, TrackProperty& out) {
  static const std::pair<const char*, TrackProperty> kNames[] = {
      {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},   {"alpha", TrackProperty::Alpha},
      {"color", TrackProperty::Color},       {"active", TrackProperty::Active}, {"sprite", TrackProperty::Sprite}};
  for (const auto& [n, p] : kNames)
    if (name == n) {
      out = p;
      return true;
    }
  return false;
}

void Animator::advance(float dt) {
  if (!clip || !owner()) return;
  const float before = time;
  time += dt * speed;
  // A loop keeps the overshoot: with length 2, a time of 2.1 becomes 0.1. A clip that doesn't loop
  // stops at its length and holds its last frame.
  if (clip->loop && clip->length > 0 && time > clip->length) time = std::fmod(time, clip->length);
  else if (time > clip->length) time = clip->length;
  GameObject& self = *owner();
  std::shared_ptr<const AnimationClip> keep = clip;  // an event may remove this animator
  for (auto& tr : keep->tracks) applyTrack(self, tr, time);
  if (time == before) return;  // the tracks wrote what they wrote the last time
  markChanged();
  Runtime* rt = Runtime::current();
  for (auto& ev : keep->events) {
    // The window excludes `before` and includes `time`, so an event on a frame boundary is raised
    // once; the extra test lets an event at 0 fire when playback starts from 0. After a wrap from
    // 1.9 to 0.1, events later than 1.9 or up to 0.1 count as passed.
    const bool passed = time >= before ? (ev.time > before && ev.time <= time) || (before == 0 && ev.time == 0)
                                       : (ev.time > before || ev.time <= time);
    if (!passed || !rt) continue;
    for (auto& c : self.components()) {
      auto* beh = c->asBehaviour();
      const ClassInfo* info = beh ? Registry::get().find(beh->typeName()) : nullptr;
      if (info && info->handlers.count(ev.handler)) rt->invoke(*beh, ev.handler, {});
    }
    // A handler may have destroyed the object or removed its animator; the remaining events are
    // then dropped.
    if (self.destroyed() || !self.find<Animator>()) return;
  }
}

void AudioSource::Register(ClassBuilder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("loop", &AudioSource::loop);
}

// The id is requested on first use and cached, hence the mutable member. Without a Runtime it
// stays -1 and the next call tries again.
int AudioSource::id() const {
  if (id_ < 0)
    if (Runtime* rt = Runtime::current()) id_ = rt->audioSourceId();
  return id_;
}

void AudioSource::Play() {
  if (Runtime* rt = Runtime::current(); rt && clip) rt->audio().play(id(), clip.name, loop, volume);
}

void AudioSource::Stop() {
  if (Runtime* rt = Runtime::current()) rt->audio().stop(id());
}

bool AudioSource::isPlaying() const {
  Runtime* rt = Runtime::current();
  return rt && rt->audio().isPlaying(id());
}

// Shares the source's id and volume but plays the clip passed in, and ignores `loop`.
void AudioSource::PlayOneShot(const AudioClip& c) {
  if (Runtime* rt = Runtime::current(); rt && c) rt->audio().playOneShot(id(), c.name, volume);
}

// The && chain stops at the first registration that returns false, leaving the types after it
// unregistered.
[[maybe_unused]] static const bool registeredWidgets = registerClass<Image>("Image", false) &&
                                                       registerClass<Text>("Text", false) &&
                                                       registerClass<Button>("Button", false) &&
                                                       registerClass<Slider>("Slider", false) &&
                                                       registerClass<Opacity>("Opacity", false) &&
                                                       registerClass<Animator>("Animator", false) &&
                                                       registerClass<AudioSource>("AudioSource", false);

Component* controlAbove(GameObject* g) {
  for (; g; g = g->parent()) {
    // On an object carrying both, the Button wins over the Slider.
    if (auto b = g->find<Button>()) return b.get();
    if (auto s = g->find<Slider>()) return s.get();
  }
  return nullptr;
}

}  // namespace eng

