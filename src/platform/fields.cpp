/*
 * Turns an Arg into the type a caller wants and names field kinds in words. Each converter tries
 * the type it returns first, then converts what it can, and ends in zero or an empty value.
 */
#include "platform/fields.h"

#include <cstdlib>
#include <sstream>

#include "platform/object.h"

namespace eng {

// Floats are cut toward zero: 2.9 gives 2, -2.9 gives -2. Text is read up to its first non-digit,
// so "12ab" gives 12 and "abc" 0.
int argInt(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* s = std::get_if<std::string>(&a)) return std::atoi(s->c_str());
  return 0;
}

float argFloat(const Arg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* s = std::get_if<std::string>(&a)) return std::strtof(s->c_str(), nullptr);
  return 0;
}

std::string argString(const Arg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (std::holds_alternative<std::monostate>(a)) return "";
  return argToText(a);
}

Obj argObj(const Arg& a) {
  if (auto* o = std::get_if<Obj>(&a)) return *o;
  return {};
}

std::string argToText(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) {
    // The stream writes 0.5 as "0.5", where std::to_string would give "0.500000"; it keeps six
    // significant digits.
    std::ostringstream s;
    s << *f;
    return s.str();
  }
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* o = std::get_if<Obj>(&a)) return o->name();
  return "";
}

std::string FieldKind::describe() const {
  // Indexed by the enum's value, so the order must match FieldBase: a new kind needs its name at
  // the same place.
  static const char* names[] = {"int", "float", "bool", "string", "object", "component", "sprite",
                                "audio clip", "colour", "bindings", "animation clip", "horizontal alignment",
                                "vertical alignment"};
  std::string s = names[static_cast<int>(base)];
  if (base == FieldBase::Component) s = component;
  return array ? "array of " + s : s;
}

}  // namespace eng
