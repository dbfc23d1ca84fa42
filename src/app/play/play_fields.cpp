/*
 * Converts registered component fields to script text and back. A path is split by parseFieldPath,
 * findField ties it to a component and its registration as a FieldAt, and the other functions work
 * on that. Inside, visit picks the C++ type from the registered kind, each walks the chosen
 * elements, and the jsonOf and fromText overloads convert by that type. A FieldAt holds plain
 * pointers, so the component must outlive it. Failures come back as false, mostly with the reason
 * in why.
 */
#include "app/play/play_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <type_traits>
#include <vector>

#include "platform/widgets.h"

namespace play {

namespace {

using nlohmann::json;

// A stream's default precision keeps six significant digits, so 0.1f reads as 0.1.
std::string floatText(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

json jsonOf(int v) { return v; }
// Goes through the short text because a float widened straight to double would print its rounding
// error: 0.1f would appear as 0.10000000149011612.
json jsonOf(float v) { return std::strtod(floatText(v).c_str(), nullptr); }
json jsonOf(bool v) { return v; }
json jsonOf(const std::string& v) { return v; }
json jsonOf(const eng::Obj& o) { return o ? o.name() : "gone"; }
json jsonOf(const eng::Sprite& s) { return s.name; }
json jsonOf(const eng::AudioClip& c) { return c.name; }
json jsonOf(const eng::Color& c) { return eng::colorToString(c); }
// A component has no name of its own here, so it is shown by the name of the object that owns it.
json jsonOf(const eng::RefBase& r) {
  eng::Component* c = r.component();
  return c ? json(c->owner()->name) : json("gone");
}

// The whole text must be consumed: "3x", an empty text and a number too large for an int are all
// refused.
bool fromText(const std::string& s, int& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}
bool fromText(const std::string& s, float& v) {
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  // The empty check is needed because strtof stops at the start of an empty text, which is also
  // its end, and that would count as a full parse.
  return !s.empty() && end == s.c_str() + s.size();
}
bool fromText(const std::string& s, bool& v) {
  if (s != "true" && s != "false" && s != "1" && s != "0") return false;
  v = s == "true" || s == "1";
  return true;
}
bool fromText(const std::string& s, std::string& v) {
  v = s;
  return true;
}
bool fromText(const std::string& s, eng::Sprite& v) {
  v.name = s;
  return true;
}
bool fromText(const std::string& s, eng::AudioClip& v) {
  v.name = s;
  return true;
}
bool fromText(const std::string& s, eng::Color& v) { return eng::parseColor(s, v); }
// Object and component references cannot be written from text. These two overloads still have to
// exist, since writeField's generic lambda is compiled for every type visit can pass.
bool fromText(const std::string&, eng::Obj&) { return false; }
bool fromText(const std::string&, eng::RefBase&) { return false; }

// Calls fn on the scalar, on element `index`, or (index -1) on every element.
template <class T, class Fn>
bool each(const FieldAt& f, Fn& fn, std::string& why) {
  // The casts below trust T to match the registered kind, so callers must pick T from kind.base,
  // as visit does.
  void* addr = f.info->address(*f.component);
  if (!f.info->kind.array) {
    if (f.index >= 0) {
      why = "not an array";
      return false;
    }
    fn(*static_cast<T*>(addr));
    return true;
  }
  const size_t n = f.info->size(addr);
  // An index of -1 passes this test and means the whole array; for size 3, index 3 is the first
  // one refused. A whole array of size 0 succeeds without calling fn.
  if (f.index >= static_cast<int>(n)) {
    why = "index " + std::to_string(f.index) + " out of range (size " + std::to_string(n) + ")";
    return false;
  }
  for (size_t i = 0; i < n; ++i)
    if (f.index < 0 || static_cast<int>(i) == f.index) fn(*static_cast<T*>(f.info->element(addr, i)));
  return true;
}

// Dispatches on the registered kind: fn gets the value (or each element) by its C++ type.
template <class Fn>
bool visit(const FieldAt& f, Fn&& fn, std::string& why) {
  // Each case is compiled for the given fn, so fn must accept all nine types even when its caller
  // has already ruled most of them out.
  switch (f.info->kind.base) {
    case eng::FieldBase::Int: return each<int>(f, fn, why);
    case eng::FieldBase::Float: return each<float>(f, fn, why);
    case eng::FieldBase::Bool: return each<bool>(f, fn, why);
    case eng::FieldBase::String: return each<std::string>(f, fn, why);
    case eng::FieldBase::Object: return each<eng::Obj>(f, fn, why);
    case eng::FieldBase::Sprite: return each<eng::Sprite>(f, fn, why);
    case eng::FieldBase::Clip: return each<eng::AudioClip>(f, fn, why);
    case eng::FieldBase::Color: return each<eng::Color>(f, fn, why);
    case eng::FieldBase::Component: return each<eng::RefBase>(f, fn, why);
    default: break;
  }
  why = "a field of kind " + f.info->kind.describe() + ", which scripts cannot read";
  return false;
}

// Strings lose their JSON quotes here so that a script can compare against room1 rather than
// "room1"; other values keep their JSON form.
std::string jsonText(const json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

}  // namespace

bool parseFieldPath(const std::string& text, FieldPath& out) {
  const size_t open = text.find('[');
  out = {text, -1};
  if (open == std::string::npos) return !text.empty();
  // A name is required before the bracket and nothing may follow the closing one, so "[3]" and
  // "status[3]x" are refused.
  if (text.back() != ']' || open == 0) return false;
  out.name = text.substr(0, open);
  // For "status[3]" the bracket is at 6 and the size is 9, so this takes one character from
  // position 7: "3". A negative index is refused below because -1 already stands for no index.
  const std::string digits = text.substr(open + 1, text.size() - open - 2);
  return fromText(digits, out.index) && out.index >= 0;
}

// The class is looked up by cls and not taken from c, so the caller must pass a class that c
// really has. The index is only stored here; its range is checked when the field is visited.
bool findField(eng::Component& c, const std::string& cls, const FieldPath& path, FieldAt& out, std::string& why) {
  const eng::ClassInfo* info = eng::Registry::get().find(cls);
  if (!info) {
    why = "no registered class " + cls;
    return false;
  }
  auto it = info->fields.find(path.name);
  if (it == info->fields.end()) {
    why = cls + " has no registered field " + path.name;
    return false;
  }
  out = FieldAt{&c, &it->second, path.index};
  return true;
}

bool readField(const FieldAt& f, std::string& text, std::string& why) {
  json all = json::array();
  if (!visit(f, [&](const auto& v) { all.push_back(jsonOf(v)); }, why)) return false;
  const bool whole = f.info->kind.array && f.index < 0;
  // Element 0 exists whenever visit succeeded for a scalar or a single index. An empty whole array
  // takes the other branch and reads as [].
  text = whole ? all.dump() : jsonText(all.at(0));
  return true;
}

bool sameValue(const FieldAt& f, const std::string& actual, const std::string& expected) {
  if (actual == expected) return true;
  if (f.info->kind.base != eng::FieldBase::Float || (f.info->kind.array && f.index < 0)) return false;
  float a = 0, e = 0;
  if (!fromText(actual, a) || !fromText(expected, e)) return false;
  // The tolerance grows with the expected value but not below 1e-4: expecting 0.5 allows 0.0001
  // either way, expecting 2000 allows 0.2. This absorbs the six-digit rounding done when the value
  // was read.
  return std::fabs(a - e) <= 1e-4f * std::fmax(1.0f, std::fabs(e));
}

bool writeField(const FieldAt& f, const std::string& text, std::string& why) {
  // Without this check one text would be written to each element, and parsed would report only the
  // last of them.
  if (f.info->kind.array && f.index < 0) {
    why = "an array: name one element, as [0]";
    return false;
  }
  // Kept apart from visit's own result: visit fails on an unreadable kind or a bad index, with why
  // already set, while parsed tells whether the text suited the type.
  bool parsed = true;
  if (!visit(f, [&](auto& v) { parsed = fromText(text, v); }, why)) return false;
  if (!parsed) why = "\"" + text + "\" is not a value of kind " + f.info->kind.describe();
  return parsed;
}

json fieldsJson(eng::Component& c, const eng::ClassInfo& info) {
  json out = json::object();
  for (const auto& [name, field] : info.fields) {
    FieldAt f{&c, &field, -1};
    json all = json::array();
    std::string why;
    // A kind visit cannot handle is left out of the object and its reason dropped, so one such
    // field does not spoil the whole listing.
    if (!visit(f, [&](const auto& v) { all.push_back(jsonOf(v)); }, why)) continue;
    out[name] = field.kind.array ? all : all.at(0);
  }
  return out;
}

bool fieldObject(const FieldAt& f, eng::GameObject*& out, std::string& why) {
  const auto base = f.info->kind.base;
  if (base != eng::FieldBase::Object && base != eng::FieldBase::Component) {
    why = "not an object field";
    return false;
  }
  if (f.info->kind.array && f.index < 0) {
    why = "an array: name one element";
    return false;
  }
  // A null out together with a true result means the reference is empty or its object gone, which
  // callers must tell apart from the false of a wrong field.
  out = nullptr;
  return visit(f,
               [&](const auto& v) {
                 using T = std::decay_t<decltype(v)>;
                 // The lambda is compiled for all kinds, and if constexpr leaves it empty for the
                 // others; the check of base above keeps those from being reached.
                 if constexpr (std::is_same_v<T, eng::Obj>) out = v.get();
                 if constexpr (std::is_same_v<T, eng::RefBase>) out = v.component() ? v.component()->owner() : nullptr;
               },
               why);
}

bool fieldText(const FieldAt& f, std::string& out, std::string& why) {
  // The registered component name is what makes the cast to eng::Text further down valid, so this
  // test must come before it.
  if (f.info->kind.base != eng::FieldBase::Component || std::string(f.info->kind.component) != "Text") {
    why = "not a Text field";
    return false;
  }
  if (f.info->kind.array && f.index < 0) {
    why = "an array: name one element";
    return false;
  }
  eng::Component* text = nullptr;
  auto take = [&](eng::RefBase& r) { text = r.component(); };
  if (!each<eng::RefBase>(f, take, why)) return false;
  if (!text) {
    why = "the Text is gone";
    return false;
  }
  out = static_cast<eng::Text*>(text)->text;
  return true;
}

}  // namespace play
