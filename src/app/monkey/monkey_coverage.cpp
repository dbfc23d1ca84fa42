/*
 * Coverage is counted against fixed lists: the constructor builds, for each kind, the set of names
 * that could be reached, partly from the asset folders and partly from constants and the flags it
 * is given. Each call to observe reads the current scene, view and global component, and marks the
 * matching names. Marks are never taken back, so a state seen once stays reached after the game
 * moves on. Tapped pairs have no such list and are simply collected. Printing and writing both
 * walk the kinds in the order they were added.
 */
#include "app/monkey/monkey_coverage.h"

#include <filesystem>
#include <fstream>

#include "app/play/play_fields.h"
#include "app/view_move.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;

// The flags a lock's accepted answer sets.
const std::vector<std::string> kLocks = {"room4_keyok",  "drawer_ok",    "open_item1",  "fireplacebutton",
                                         "room5door_ok", "room6door_ok", "room5box_ok", "room6drawer_ok",
                                         "snowno_ok",    "room4num_ok"};

// The scene of the ending animation; the other cut-scenes are room views named "…_animation".
constexpr const char* kEndAnimation = "EndAnimation";
constexpr int kItems = 20;
constexpr int kFairies = 19;

bool live(const eng::GameObject& o) { return !o.destroyed() && !o.pendingDestroy(); }

// The names of the JSON files in a folder of the assets.
std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty set, and its kind then
  // counts out of fewer names.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  return names;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The constructor and observe both build their keys here, so they match: item 3 with "got" gives
// status[3]=got. An empty status is written as two quotes to stay visible in the output.
std::string itemState(int item, const std::string& status) {
  return "status[" + std::to_string(item) + "]=" + (status.empty() ? "\"\"" : status);
}

// The item view open over the room view: the last live child of "About".
std::string itemView(const eng::Runtime& rt) {
  eng::GameObject* about = findObject(rt, "About");
  std::string shown;
  if (about)
    for (const auto& c : about->children())
      if (live(*c)) shown = c->name;
  return shown;
}

}  // namespace

std::optional<std::string> readText(eng::Component& c, const play::FieldPath& path) {
  play::FieldAt f;
  std::string text, why;
  // The reason for a failure is dropped; callers see only that there is no text.
  if (!play::findField(c, c.typeName(), path, f, why) || !play::readField(f, text, why)) return std::nullopt;
  return text;
}

void* fieldAddress(eng::Component& c, const std::string& name) {
  play::FieldAt f;
  std::string why;
  if (!play::findField(c, c.typeName(), {name, -1}, f, why)) return nullptr;
  return f.info->address(c);
}

std::string placeOf(const eng::Runtime& rt) {
  const std::string view = viewOnStage(rt).value_or("");
  if (view.empty()) return rt.activeScene();
  const std::string item = itemView(rt);
  return rt.activeScene() + "/" + view + (item.empty() ? "" : "/" + item);
}

Coverage::Coverage(const std::string& assetRoot, const std::vector<std::string>& flags) : flags_(flags) {
  auto add = [&](const std::string& key, const std::string& label, std::set<std::string> all) {
    kinds_[key] = {label, std::move(all), {}};
    order_.push_back(key);
  };
  std::set<std::string> views = filesIn(assetRoot + "/gameScenes"), cutScenes;
  const std::set<std::string> scenes = filesIn(assetRoot + "/scenes");
  for (const auto& v : views)
    if (endsWith(v, "_animation")) cutScenes.insert(v);
  if (scenes.count(kEndAnimation)) cutScenes.insert(kEndAnimation);
  // Merged after the cut-scenes are picked, so only names from gameScenes can become cut-scenes by
  // their ending.
  views.merge(filesIn(assetRoot + "/about"));
  std::set<std::string> states, fairies;
  for (int i = 0; i < kItems; ++i)
    for (const char* s : {"", "got", "used"}) states.insert(itemState(i, s));
  // Fairies are numbered from 1, items from 0.
  for (int i = 1; i <= kFairies; ++i) fairies.insert(std::to_string(i));
  add("view", "views", views);
  add("scene", "scenes", scenes);
  add("state", "item states", states);
  add("fairy", "fairies", fairies);
  add("flag", "flags", {flags.begin(), flags.end()});
  add("cutscene", "cut-scenes", cutScenes);
  add("lock", "locks", {kLocks.begin(), kLocks.end()});
}

void Coverage::reach(const std::string& kind, const std::string& name) {
  Kind& k = kinds_[kind];
  // Names outside the kind's list are ignored, including the empty name of no open view, so
  // reached stays a subset of all.
  if (k.all.count(name)) k.reached.insert(name);
}

void Coverage::observe(const eng::Runtime& rt, eng::Component* global) {
  const std::string scene = rt.activeScene();
  reach("scene", scene);
  reach("cutscene", scene);
  const std::string view = viewOnStage(rt).value_or("");
  reach("view", view);
  reach("cutscene", view);
  if (!view.empty()) reach("view", itemView(rt));
  if (!global) return;
  // The cast is unchecked: the status field must really be a vector of strings.
  if (auto* status = static_cast<std::vector<std::string>*>(fieldAddress(*global, "status")))
    for (size_t i = 0; i < status->size(); ++i) reach("state", itemState(static_cast<int>(i), (*status)[i]));
  for (const auto& flag : flags_) {
    // A flag without a readable field compares unequal to "true" and is passed over too.
    if (readText(*global, {flag, -1}) != "true") continue;
    reach("flag", flag);
    reach("lock", flag);
    // Cuts 5 characters in front and 4 behind: "fairy12_get" has 11, so 2 are kept, "12".
    if (flag.rfind("fairy", 0) == 0 && endsWith(flag, "_get")) reach("fairy", flag.substr(5, flag.size() - 9));
  }
}

void Coverage::tapped(const std::string& place, const std::string& selected) { pairs_.insert(place + " " + selected); }

void Coverage::print(std::ostream& out) const {
  std::string figures, missed;
  for (const auto& key : order_) {
    const Kind& k = kinds_.at(key);
    figures += std::to_string(k.reached.size()) + "/" + std::to_string(k.all.size()) + " " + k.label + ", ";
    std::string names;
    for (const auto& name : k.all)
      if (!k.reached.count(name)) names += " " + name;
    if (!names.empty()) missed += (missed.empty() ? "" : "; ") + k.label + names;
  }
  out << "monkey: coverage: " << figures << pairs_.size() << " (place, selected item) pairs tapped\n"
      << "monkey: never reached: " << (missed.empty() ? "nothing" : missed) << "\n";
}

bool Coverage::write(const std::string& file) const {
  std::ofstream out(file);
  for (const auto& key : order_)
    for (const auto& name : kinds_.at(key).all)
      out << key << " " << name << (kinds_.at(key).reached.count(name) ? " yes" : " no") << "\n";
  // Pairs have no list of possible ones, so there are no "no" lines for them.
  for (const auto& p : pairs_) out << "pair " << p << " yes\n";
  // If the file did not open, the writes above do nothing and this gives false.
  return static_cast<bool>(out);
}

}  // namespace monkey
