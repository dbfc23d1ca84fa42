// Built-in components: pictures, texts, controls, a slider, own opacity, the animation
// player and audio sources. They are final: the engine finds them by their exact type
// (componentAs in object.h).
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/fields.h"
#include "platform/registry.h"

namespace eng {

// A picture over the object's rectangle. A plain colour box when it has no sprite.
class Image final : public Component {
  ENG_COMPONENT(Image);
  Sprite sprite;
  Color color;
  bool tappable = true;  // takes part in hit testing (and so blocks what lies under it)
};

class Text final : public Component {
  ENG_COMPONENT(Text);
  std::string text;
  float size = 48;
  Color color{0, 0, 0, 1};
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  float lineSpacing = 1.0f;
};

// A control: tapped (press and release on it), pressed, released (wherever the pointer is).
class Button final : public Component {
  ENG_COMPONENT(Button);
  Bindings onClick;
  Bindings onDown;
  Bindings onUp;
  bool interactable = true;  // false: takes no taps (still blocks them) and never looks pressed
  bool back = false;         // what the back gesture (or Escape) presses while a tap reaches it
  bool pressed = false;      // the finger is on it; set by the engine's input step
  // The pressed look over what the control's object and children drew into `cmds` from
  // `from` on: a darker tint, or a dark veil over its rectangle when it drew nothing (a
  // hot spot on a picture).
  void drawPressed(std::vector<DrawCmd>& cmds, size_t from) const;
};

// A horizontal slider over the object's rectangle.
class Slider final : public Component {
  ENG_COMPONENT(Slider);
  float value = 1;
  float minValue = 0;
  float maxValue = 1;
  Bindings onValueChanged;  // each gets the new value (float handlers)
  Obj handle;               // optional: a child placed along the track by the value
  // Sets the value (clamped) and calls onValueChanged when it changed.
  void SetValue(float v);
};

// Multiplies the drawing alpha of the object and everything under it.
class Opacity final : public Component {
  ENG_COMPONENT(Opacity);
  float alpha = 1;
};

// What a track animates. The scene data names them "position", "scale", "alpha",
// "color", "active" and "sprite".
enum class TrackProperty { Position, Scale, Alpha, Color, Active, Sprite };
// The property of that scene-data name; false for an unknown name.
bool parseTrackProperty(const std::string& name, TrackProperty& out);

struct AnimationKey {
  float time = 0;
  std::vector<float> values;  // position: x, y; scale: x, y; alpha: a; color: r, g, b, a
  bool flag = false;          // active
  std::string text;           // sprite name
};

struct AnimationTrack {
  std::string path;      // object, relative to the animator's object ("" is itself)
  TrackProperty property = TrackProperty::Position;
  std::vector<AnimationKey> keys;
};

struct AnimationEvent {
  float time = 0;
  std::string handler;  // called on every behaviour of the animator's object that has it
};

struct AnimationClip {
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

// Plays one clip on its object; speed 0 holds it on its current frame.
class Animator final : public Component {
  ENG_COMPONENT(Animator);
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;
  float time = 0;
  // Advances by dt × speed: applies the tracks, raises the events passed.
  void advance(float dt);
};

// `volume` may be set directly; the engine passes it on to the output every frame.
class AudioSource final : public Component {
  ENG_COMPONENT(AudioSource);
  AudioClip clip;
  float volume = 1;
  bool loop = false;
  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const AudioClip& c);
  int id() const;  // this source's channel in the audio back end

 private:
  mutable int id_ = -1;
};

// The control a tap on g reaches: the nearest Button or Slider on g or above it, or null.
Component* controlAbove(GameObject* g);

}  // namespace eng
