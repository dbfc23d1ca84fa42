/*
 * Turns scene data's colour and alignment text into values, and colours back into text; a parser
 * writes its output only on success, so a caller's default survives bad input.
 */
#include "platform/types.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
// The index found is cast to the enum, so each name list must keep its enum's order: "center" is
// 1, HAlign::Center.
template <class A>
bool parseName(const std::string& name, const char* const (&names)[3], A& out) {
  for (int i = 0; i < 3; ++i)
    if (name == names[i]) {
      out = static_cast<A>(i);
      return true;
    }
  return false;
}

bool hexByte(const std::string& s, size_t at, float& out) {
  char buf[3] = {s[at], s[at + 1], 0};
  char* end = nullptr;
  long v = std::strtol(buf, &end, 16);
  // strtol stops early at a second character that is no hex digit: "4g" leaves `end` at buf + 1.
  if (end != buf + 2) return false;
  out = static_cast<float>(v) / 255.0f;
  return true;
}
}  // namespace

bool parseColor(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so "#rrggbb" comes out opaque.
  Color c;
  if (!hexByte(text, 1, c.r) || !hexByte(text, 3, c.g) || !hexByte(text, 5, c.b)) return false;
  if (text.size() == 9 && !hexByte(text, 7, c.a)) return false;
  out = c;
  return true;
}

bool parseAlign(const std::string& name, HAlign& out) {
  static const char* const kNames[3] = {"left", "center", "right"};
  return parseName(name, kNames, out);
}

bool parseAlign(const std::string& name, VAlign& out) {
  static const char* const kNames[3] = {"top", "middle", "bottom"};
  return parseName(name, kNames, out);
}

std::string colorToString(const Color& c) {
  // The cast truncates, so the added half rounds to nearest: 0.5 gives 128, printed as "80".
  auto byte = [](float f) { return static_cast<int>(f * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

}  // namespace eng
