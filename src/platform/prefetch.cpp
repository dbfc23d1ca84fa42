/*
 * Reads a template's JSON, without creating its objects, to list the sprites it shows and the
 * neighbouring templates its buttons seem to lead to. One recursive walk over components serves
 * both questions. Sprites are gathered by name with the sizes they appear at, and handler names
 * are compared with the file names in the template's folder. The results are plain lists; decoding
 * is left to the caller.
 */
#include "platform/prefetch.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace eng {

namespace {

using nlohmann::json;

// Calls fn(component, object) with each component of that type in the template's objects
// (only the active ones, when so asked), depth first.
template <class F>
void eachComponent(const json& o, const char* type, bool activeOnly, const F& fn) {
  // With activeOnly, an inactive object ends the walk for its whole branch, even where a child is
  // marked active.
  if (!o.is_object() || (activeOnly && o.value("active", true) == false)) return;
  if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
    for (const json& c : *cs)
      if (c.is_object() && c.value("type", "") == type) fn(c, o);
  if (auto c = o.find("children"); c != o.end() && c->is_array())
    for (const json& child : *c) eachComponent(child, type, activeOnly, fn);
}

// The size an object's rectangle gives it (the whole canvas without one); none when it is
// anchored to the screen or its rectangle is not four numbers.
bool sizeOf(const json& o, Vec2& out) {
  if (o.contains("anchor")) return false;
  auto r = o.find("rect");
  if (r == o.end()) {
    out = {kCanvasWidth, kCanvasHeight};
    return true;
  }
  // Entries 2 and 3 are width and height: [10, 20, 300, 40] gives 300 by 40. Position and scale
  // play no part.
  if (!r->is_array() || r->size() != 4 || !(*r)[2].is_number() || !(*r)[3].is_number()) return false;
  out = {(*r)[2].get<float>(), (*r)[3].get<float>()};
  return out.x > 0 && out.y > 0;
}

// Keeps one entry per name and each size once: a picture known at 10 by 10, added again at 10 by
// 10 and 20 by 20, ends with two sizes.
void addPicture(std::vector<AheadPicture>& into, const AheadPicture& p) {
  auto it = std::find_if(into.begin(), into.end(), [&](const AheadPicture& q) { return q.name == p.name; });
  if (it == into.end()) it = into.insert(into.end(), {p.name, {}});
  for (const Vec2& s : p.sizes)
    if (std::find(it->sizes.begin(), it->sizes.end(), s) == it->sizes.end()) it->sizes.push_back(s);
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The handler names of every control's taps in the template.
std::set<std::string> tapHandlers(const Template& t) {
  // The set drops repeated handlers and fixes the order by name. Inactive buttons are included,
  // unlike in picturesOf.
  std::set<std::string> out;
  eachComponent(t.root, "Button", false, [&](const json& c, const json&) {
    auto click = c.find("onClick");
    if (click == c.end() || !click->is_array()) return;
    for (const json& b : *click)
      if (b.is_object() && b.contains("handler") && b["handler"].is_string()) out.insert(b["handler"].get<std::string>());
  });
  return out;
}

}  // namespace

std::vector<AheadPicture> picturesOf(const Template& t) {
  std::vector<AheadPicture> out;
  eachComponent(t.root, "Image", true, [&](const json& c, const json& o) {
    auto sprite = c.find("sprite");
    if (sprite == c.end() || !sprite->is_string() || sprite->get_ref<const std::string&>().empty()) return;
    AheadPicture p{sprite->get<std::string>(), {}};
    // Without a usable size the picture is still listed, with no size from this object.
    if (Vec2 size; sizeOf(o, size)) p.sizes.push_back(size);
    addPicture(out, p);
  });
  return out;
}

void addPictures(std::vector<AheadPicture>& into, const std::vector<AheadPicture>& more) {
  for (const AheadPicture& p : more) addPicture(into, p);
}

std::vector<std::string> templatesNamedByControls(const Template& t, const std::string& assetRoot) {
  const size_t slash = t.name.rfind('/');
  // Keeps the slash, so "gameScenes/room1" gives "gameScenes/"; a name without one means the asset
  // root itself.
  const std::string folder = slash == std::string::npos ? "" : t.name.substr(0, slash + 1);
  std::vector<std::string> names;  // the folder's templates, by bare name
  std::error_code ec;
  // A folder that cannot be opened sets ec and yields no entries, so the result is empty rather
  // than an exception.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(assetRoot) / folder, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::vector<std::string> out;
  for (const std::string& handler : tapHandlers(t)) {
    // The longest match wins whatever order the folder lists its files in: "Gotobigroom" picks
    // "bigroom" over "room". The comparison is case-sensitive.
    std::string best;
    for (const std::string& n : names)
      if (n.size() > best.size() && endsWith(handler, n)) best = n;
    const std::string name = folder + best;
    // Leaves out handlers without a match, the template itself, and templates another handler
    // already gave.
    if (!best.empty() && name != t.name && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

}  // namespace eng
