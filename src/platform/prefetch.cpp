/*
 * Works out picture names from a template's JSON tree by walking its components. picturesOf
 * gathers the sprites of one template; templatesNamedByControls gathers the tap handlers' names
 * and matches their endings against the .json files in the template's folder. A caller chains
 * them: the second names the neighbouring templates, and the first then lists the pictures of
 * each. Nothing is decoded here.
 */
#include "platform/prefetch.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace eng {

namespace {

using nlohmann::json;

// Calls fn with each component of that type in the template's objects (only the active
// ones, when so asked), depth first.
template <class F>
void eachComponent(const json& o, const char* type, bool activeOnly, const F& fn) {
  // With activeOnly, an inactive object hides its whole subtree; an object without an "active"
  // entry counts as active.
  if (!o.is_object() || (activeOnly && o.value("active", true) == false)) return;
  if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
    for (const json& c : *cs)
      if (c.is_object() && c.value("type", "") == type) fn(c);
  if (auto c = o.find("children"); c != o.end() && c->is_array())
    for (const json& child : *c) eachComponent(child, type, activeOnly, fn);
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first: without it the subtraction would wrap round for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The handler names of every control's taps in the template.
std::set<std::string> tapHandlers(const Template& t) {
  std::set<std::string> out;
  eachComponent(t.root, "Button", false, [&](const json& c) {
    auto click = c.find("onClick");
    if (click == c.end() || !click->is_array()) return;
    for (const json& b : *click)
      if (b.is_object() && b.contains("handler") && b["handler"].is_string()) out.insert(b["handler"].get<std::string>());
  });
  return out;
}

}  // namespace

std::vector<std::string> picturesOf(const Template& t) {
  std::vector<std::string> out;
  eachComponent(t.root, "Image", true, [&](const json& c) {
    auto sprite = c.find("sprite");
    if (sprite == c.end() || !sprite->is_string()) return;
    const std::string name = sprite->get<std::string>();
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  });
  return out;
}

std::vector<std::string> templatesNamedByControls(const Template& t, const std::string& assetRoot) {
  const size_t slash = t.name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : t.name.substr(0, slash + 1);
  std::vector<std::string> names;  // the folder's templates, by bare name
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(assetRoot) / folder, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::vector<std::string> out;
  for (const std::string& handler : tapHandlers(t)) {
    std::string best;
    // The longest match wins: "Gotobigroom" ends with both "room" and "bigroom", and 7 letters
    // beat 4, in whatever order the folder lists them.
    for (const std::string& n : names)
      if (n.size() > best.size() && endsWith(handler, n)) best = n;
    const std::string name = folder + best;
    if (!best.empty() && name != t.name && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

}  // namespace eng
