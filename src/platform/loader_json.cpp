/*
 * Small lookups into JSON that may still have the wrong shape: they test a value's kind before
 * reading it and answer "", false, null or Anchor::None rather than throw.
 */
#include "platform/loader_json.h"

#include <cfloat>
#include <cmath>
#include <sstream>

namespace eng::scenefile {

std::string textOf(const json& o, const char* key) {
  if (!o.is_object()) return "";
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string nameOf(const json& o) {
  const std::string name = textOf(o, "name");
  return name.empty() ? "?" : name;
}

bool isFloat(const json& v) {
  // is_number comes first, since get throws on other kinds. The range is tested as a double, so
  // 1e39 is refused instead of overflowing the float.
  return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
}

std::string joinPath(const std::string& parent, const std::string& name) {
  // An empty path thus means the base itself: "Menu" joined with "" stays "Menu".
  if (name.empty()) return parent;
  return parent.empty() ? name : parent + "/" + name;
}

const json* resolveJson(const json& root, const std::string& path) {
  const json* o = &root;
  if (path.empty()) return o;
  std::stringstream ss(path);
  std::string seg;
  while (std::getline(ss, seg, '/')) {
    // The first child of that name is taken, with no way back if the rest of the path fails below
    // it.
    const json* next = nullptr;
    if (o->contains("children") && (*o)["children"].is_array())
      for (auto& c : (*o)["children"])
        if (textOf(c, "name") == seg) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    o = next;
  }
  return o;
}

bool hasComponent(const json& obj, const std::string& type) {
  if (!obj.contains("components") || !obj["components"].is_array()) return false;
  for (auto& c : obj["components"])
    if (textOf(c, "type") == type) return true;
  return false;
}

Anchor anchorOf(const json& v) {
  static const char* const kNames[] = {"", "bottom", "fill", "cover"};  // in the order of Anchor
  if (!v.is_string()) return Anchor::None;
  // From 1, so that "" is not taken for an anchor; the index is the enum value.
  for (size_t i = 1; i < std::size(kNames); ++i)
    if (v.get<std::string>() == kNames[i]) return static_cast<Anchor>(i);
  return Anchor::None;
}

}  // namespace eng::scenefile
