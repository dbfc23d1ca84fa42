/*
 * Checks the JSON files under an asset root and prints either their problems or the handlers of
 * one class that nothing binds. For checking, run calls checkAll, which takes the names from
 * resourceNames and puts each file through the loader's check, then the registry's rules, then,
 * for views, the shield check; a later stage runs only when the earlier ones found nothing. For
 * listing, unboundHandlers gathers (class, handler) pairs from the same files and subtracts them
 * from what the class registers. Both ways depend on the classes being in eng::Registry
 * beforehand.
 */
#include "app/validate/validate.h"

#include "app/validate/shield_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/registry.h"

namespace validate {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Looked at one level deep, relative to the asset root. isViewTemplate tests for two of these
// names as prefixes, so a rename here must be made there too.
const char* const kFolders[] = {"scenes", "gameScenes", "about", "ui"};

// Class and handler of every binding found anywhere inside a component's values.
void collectBindings(const json& value, std::set<std::pair<std::string, std::string>>& bound) {
  // A match does not end the search: the children of a binding are walked as well, so nested
  // bindings count too.
  if (value.is_object() && value.contains("handler") && value.contains("component") &&
      value["handler"].is_string() && value["component"].is_string())
    bound.insert({value["component"].get<std::string>(), value["handler"].get<std::string>()});
  // Needed to end the recursion: nlohmann::json iterates over a number, string or boolean as one
  // element, the value itself, so the loop below would call itself on it forever.
  if (!value.is_structured()) return;
  for (const auto& child : value) collectBindings(child, bound);
}

// Bindings of an object and its children; an animation event binds by name on every
// behaviour of its own object.
void collectObject(const json& obj, std::set<std::pair<std::string, std::string>>& bound) {
  // Also stops a file that failed to parse, and keeps value() below from throwing, as it does on
  // anything but an object.
  if (!obj.is_object()) return;
  const json components = obj.value("components", json::array());
  std::vector<std::string> types;
  // Gathered in a pass of its own, because an Animator may stand before the behaviours that its
  // events bind.
  for (const auto& c : components)
    if (c.is_object() && c.contains("type") && c["type"].is_string()) types.push_back(c["type"]);
  for (const auto& c : components) {
    if (!c.is_object()) continue;
    collectBindings(c, bound);
    if (c.value("type", "") != "Animator" || !c.contains("clip") || !c["clip"].is_object()) continue;
    // With the types Animator and T on one object, an event "h" binds both (Animator, h) and (T,
    // h); the extra pair does no harm, since lookups name one class.
    for (const auto& e : c["clip"].value("events", json::array()))
      if (e.is_object() && e.contains("handler") && e["handler"].is_string())
        for (const auto& t : types) bound.insert({t, e["handler"].get<std::string>()});
  }
  for (const auto& child : obj.value("children", json::array())) collectObject(child, bound);
}

// The file as the loader expands it (included templates in place); the raw file when the
// loader refuses it.
json contentOf(eng::Loader& loader, const std::string& name) {
  if (auto t = loader.load(name, false)) return t->root;
  std::ifstream in(loader.fileFor(name, ".json"));
  // With exceptions off, malformed or unreadable input gives a discarded value, which
  // collectObject passes over, so one broken file does not stop the listing.
  return json::parse(in, nullptr, false);
}

bool sceneExists(const eng::Loader& loader, const std::string& name) { return loader.templateExists("scenes/" + name); }

// Whether the Animator beside a component raises `handler`: an event of its clip within
// the clip's length, on an animator that runs forwards.
bool raises(const json& components, const std::string& handler) {
  for (const auto& c : components) {
    // A missing speed counts as 1; at 0 or below, the Animator's events are not counted.
    if (c.value("type", "") != "Animator" || c.value("speed", 1.0) <= 0) continue;
    const json clip = c.value("clip", json::object());
    const double length = clip.value("length", 0.0);
    // Both ends count: with length 2, an event at 0 or 2 is raised and one at 2.5 is not. An event
    // without a time gets -1 and fails; a clip without a length has only time 0.
    for (const auto& e : clip.value("events", json::array()))
      if (e.value("handler", "") == handler && e.value("time", -1.0) >= 0 && e.value("time", -1.0) <= length) return true;
  }
  return false;
}

bool isBackControl(const json& c) {
  return c.is_object() && c.value("type", "") == "Button" && c.value("back", false);
}

// Whether o or an object under it holds a control declared "back".
bool holdsBackControl(const json& o) {
  for (const auto& c : o.value("components", json::array()))
    if (isBackControl(c)) return true;
  for (const auto& child : o.value("children", json::array()))
    if (holdsBackControl(child)) return true;
  return false;
}

bool isDetailView(const json& components) {
  for (const auto& c : components)
    if (c.is_object() && c.value("type", "") == "About") return true;
  return false;
}

// Holds references only, so the loader, the template that owns the file name and the problem list
// must outlive it.
struct Rules {
  const eng::Loader& loader;
  const std::string& file;
  std::vector<eng::Problem>& out;

  void component(const json& c, const json& components, const std::string& path) {
    const std::string type = c.value("type", "");
    const eng::ClassInfo* info = eng::Registry::get().find(type);
    // An unregistered type declares no rules, so there is nothing to test here.
    if (!info) return;
    for (const auto& scene : info->scenes)
      if (!sceneExists(loader, scene))
        out.push_back({file, path, type, "loads the scene " + scene + " by name, but there is no scenes/" + scene + ".json"});
    if (!info->endEvent.empty() && !raises(components, info->endEvent))
      out.push_back({file, path, type,
                     "never finishes: no Animator on this object raises " + info->endEvent + " within its clip"});
    // Walks the fields written in the file, so a declared field that is left out is not reported.
    // The get calls throw on a value of another kind, which is why checkAll runs loader.check
    // first.
    for (auto it = c.begin(); it != c.end(); ++it) {
      auto f = info->fields.find(it.key());
      if (f == info->fields.end()) continue;
      const std::string key = type + "." + it.key();
      if (f->second.positive && it.value().get<double>() <= 0)
        out.push_back({file, path, key, "must be more than 0 (the code divides by it), got " + it.value().dump()});
      if (f->second.namesScene && !sceneExists(loader, it.value().get<std::string>()))
        out.push_back({file, path, key, "no scene " + it.value().get<std::string>()});
    }
  }

  // The back gesture presses the control declared "back": a panel's × ("close"), a view's
  // way back ("back"), and one in every item detail view.
  void backRules(const json& o, const json& components, const std::string& path) {
    const std::string name = o.value("name", "");
    for (const auto& c : components) {
      if (!c.is_object() || c.value("type", "") != "Button") continue;
      // The two tests exclude each other, so a Button gets at most one report: a declared one for
      // an empty or absent onClick, an undeclared one for its name.
      if (isBackControl(c) && c.value("onClick", json::array()).empty())
        out.push_back({file, path, "Button.back", "a back control presses nothing: it binds no onClick"});
      if ((name == "close" || name == "back") && !isBackControl(c))
        out.push_back({file, path, "Button.back", "a control named " + name + " is what back presses: declare it \"back\""});
    }
    // The control may sit anywhere below the object with the About component, not just on it.
    if (isDetailView(components) && !holdsBackControl(o))
      out.push_back({file, path, "back", "an item detail view needs a control declared \"back\""});
  }

  void object(const json& o, const std::string& path) {
    const json components = o.value("components", json::array());
    for (const auto& c : components) component(c, components, path);
    backRules(o, components, path);
    // The root's own name stays out of the path: "close" under "fireplace" under the root gives
    // "fireplace/close", the same form that the shield check reports.
    for (const auto& child : o.value("children", json::array()))
      object(child, path.empty() ? child.value("name", "") : path + "/" + child.value("name", ""));
  }
};

// What the registration tables declare beyond kinds, on a file the loader accepted:
// durations the code divides by, scenes loaded by name, cut-scenes that must end.
std::vector<eng::Problem> ruleProblems(eng::Loader& loader, const std::string& name) {
  std::vector<eng::Problem> out;
  const eng::TemplatePtr t = loader.load(name, false);
  if (!t) return out;
  Rules{loader, t->file, out}.object(t->root, "");
  return out;
}

}  // namespace

std::vector<std::string> resourceNames(const std::string& assetRoot) {
  std::vector<std::string> names;
  for (const char* folder : kFolders) {
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so an asset root may lack some of the folders.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(assetRoot) / folder, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      names.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
  }
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

Report checkAll(const std::string& assetRoot) {
  eng::Loader loader(assetRoot);
  Report report;
  for (const auto& name : resourceNames(assetRoot)) {
    auto problems = loader.check(name);
    if (problems.empty()) problems = ruleProblems(loader, name);
    if (problems.empty() && isViewTemplate(name)) problems = shieldProblems(assetRoot, name);
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
    // Counts files with problems too, so zero means that no file was found at all, which run
    // reports as a failure.
    ++report.files;
  }
  return report;
}

bool unboundHandlers(const std::string& assetRoot, const std::string& cls, std::vector<std::string>& out) {
  const eng::ClassInfo* info = eng::Registry::get().find(cls);
  if (!info) return false;
  eng::Loader loader(assetRoot);
  std::set<std::pair<std::string, std::string>> bound;
  for (const auto& name : resourceNames(assetRoot)) collectObject(contentOf(loader, name), bound);
  // Keeps the order of registration and leaves out handlers marked byCode, which need no binding
  // in a file.
  for (const auto& h : info->handlerOrder)
    if (!bound.count({cls, h}) && !info->handlers.at(h).byCode) out.push_back(h);
  return true;
}

// Returns 2 for an unknown class, 1 for problems or an empty asset root, and 0 otherwise; a
// listing returns 0 even when it names unbound handlers. Problems go to out, and err gets only the
// failures of the command itself.
int run(const std::string& assetRoot, const std::string& unboundClass, std::ostream& out, std::ostream& err) {
  if (!unboundClass.empty()) {
    std::vector<std::string> handlers;
    if (!unboundHandlers(assetRoot, unboundClass, handlers)) {
      err << "validate: no registered class " << unboundClass << "\n";
      return 2;
    }
    for (const auto& h : handlers) out << h << "\n";
    return 0;
  }
  const Report report = checkAll(assetRoot);
  for (const auto& p : report.problems) out << p.text() << "\n";
  if (report.files == 0) {
    err << "validate: no scene files under " << assetRoot << "\n";
    return 1;
  }
  if (!report.problems.empty()) return 1;
  out << "ok: " << report.files << " files\n";
  return 0;
}

}  // namespace validate
