// What a registered field holds, so that the loader, the validator and the tools can set
// and read it by name.
#pragma once

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/object.h"
#include "platform/resources.h"

namespace eng {

using Arg = std::variant<std::monostate, int, float, std::string, Obj>;
int argInt(const Arg& a);
float argFloat(const Arg& a);
std::string argString(const Arg& a);
Obj argObj(const Arg& a);
std::string argToText(const Arg& a);

// A control's or slider's call of a handler by name on a component of a target object.
struct Binding {
  Obj target;
  std::string component;
  std::string handler;
  Arg arg;
};
using Bindings = std::vector<Binding>;

enum class FieldBase {
  Int, Float, Bool, String, Object, Component, Sprite, Clip, Color, Bindings, AnimClip, HAlign, VAlign
};

struct FieldKind {
  FieldBase base;
  bool array = false;
  const char* component = "";  // for FieldBase::Component: the component type
  std::string describe() const;
};

struct AnimationClip;

template <class F>
struct FieldTraits;
template <>
struct FieldTraits<int> { static constexpr FieldKind kind{FieldBase::Int}; };
template <>
struct FieldTraits<float> { static constexpr FieldKind kind{FieldBase::Float}; };
template <>
struct FieldTraits<bool> { static constexpr FieldKind kind{FieldBase::Bool}; };
template <>
struct FieldTraits<std::string> { static constexpr FieldKind kind{FieldBase::String}; };
template <>
struct FieldTraits<Obj> { static constexpr FieldKind kind{FieldBase::Object}; };
template <>
struct FieldTraits<Sprite> { static constexpr FieldKind kind{FieldBase::Sprite}; };
template <>
struct FieldTraits<AudioClip> { static constexpr FieldKind kind{FieldBase::Clip}; };
template <>
struct FieldTraits<Color> { static constexpr FieldKind kind{FieldBase::Color}; };
template <>
struct FieldTraits<HAlign> { static constexpr FieldKind kind{FieldBase::HAlign}; };
template <>
struct FieldTraits<VAlign> { static constexpr FieldKind kind{FieldBase::VAlign}; };
template <>
struct FieldTraits<Bindings> { static constexpr FieldKind kind{FieldBase::Bindings}; };
template <>
struct FieldTraits<std::shared_ptr<const AnimationClip>> { static constexpr FieldKind kind{FieldBase::AnimClip}; };
template <class C>
struct FieldTraits<Ref<C>> { static constexpr FieldKind kind{FieldBase::Component, false, C::kType}; };
template <class F>
struct FieldTraits<std::vector<F>> {
  static constexpr FieldKind kind{FieldTraits<F>::kind.base, true, FieldTraits<F>::kind.component};
};

// Calls fn with the type a field of that kind holds, as std::type_identity<T>: the one
// switch from a kind back to its type. Component fields are seen as RefBase.
template <class Fn>
decltype(auto) withFieldType(FieldBase base, Fn&& fn) {
  switch (base) {
    case FieldBase::Float: return fn(std::type_identity<float>{});
    case FieldBase::Bool: return fn(std::type_identity<bool>{});
    case FieldBase::String: return fn(std::type_identity<std::string>{});
    case FieldBase::Object: return fn(std::type_identity<Obj>{});
    case FieldBase::Component: return fn(std::type_identity<RefBase>{});
    case FieldBase::Sprite: return fn(std::type_identity<Sprite>{});
    case FieldBase::Clip: return fn(std::type_identity<AudioClip>{});
    case FieldBase::Color: return fn(std::type_identity<Color>{});
    case FieldBase::Bindings: return fn(std::type_identity<Bindings>{});
    case FieldBase::AnimClip: return fn(std::type_identity<std::shared_ptr<const AnimationClip>>{});
    case FieldBase::HAlign: return fn(std::type_identity<HAlign>{});
    case FieldBase::VAlign: return fn(std::type_identity<VAlign>{});
    case FieldBase::Int: break;
  }
  return fn(std::type_identity<int>{});
}

}  // namespace eng
