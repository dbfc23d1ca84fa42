// Small value types shared by the engine layer and the game.
#pragma once

#include <string>
#include <variant>

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// Canvas pixels, origin top-left, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const Rect&) const = default;
};

// The reference canvas every scene is laid out on.
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;
// The shortest screen (18:9) a window gives the canvas room for: the part under the
// canvas holds the rest of the interface, kept to the bottom.
inline constexpr float kLeastScreenHeight = 2160;

// Where a label sits across its rectangle, and down it.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// The alignment that scene data names "left", "center", "right" (or "top", "middle",
// "bottom"); false for any other name.
bool parseAlign(const std::string& name, HAlign& out);
bool parseAlign(const std::string& name, VAlign& out);

enum class Key { LeftShift, RightShift, C, Escape, Space, Return, Other };

class Obj;

// The argument a control or animation event passes to a handler.
enum class ArgKind { None, Int, String, Float, Object };

// Parses "#rrggbb" or "#rrggbbaa"; false when malformed.
bool parseColor(const std::string& text, Color& out);
std::string colorToString(const Color& c);

}  // namespace eng
