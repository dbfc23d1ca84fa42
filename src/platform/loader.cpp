/*
 * Turns resource names into checked templates, and templates into objects. Loading and checking
 * share one path that reads the JSON, expands includes and checks the tree; loading then adds the
 * build plan and caches the result, while checking hands back only the problems. Building works
 * from the plan.
 */
#include "platform/loader.h"

#include <filesystem>

#include "platform/loader_build.h"
#include "platform/loader_check.h"
#include "platform/loader_read.h"
#include "platform/log.h"

namespace eng {

std::string Problem::text() const {
  std::string s = file + ": " + (path.empty() ? "(root)" : path);
  if (!key.empty()) s += ": " + key;
  return s + ": " + message;
}

Loader::Loader(std::string assetRoot) : root_(std::move(assetRoot)) {}

std::string Loader::fileFor(const std::string& name, const std::string& ext) const {
  // The empty result marks a refused name; callers test for it before touching the disk.
  if (!validResourceName(name)) return "";
  return (std::filesystem::path(root_) / (name + ext)).string();
}

bool Loader::spriteExists(const std::string& name) const {
  // With an error code, exists returns false on failure instead of throwing.
  std::error_code ec;
  const std::string svg = fileFor(name, ".svg");
  return !pictureFile(root_, name).empty() || (!svg.empty() && std::filesystem::exists(svg, ec));
}

bool Loader::templateExists(const std::string& name) const {
  std::error_code ec;
  const std::string file = fileFor(name, ".json");
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

bool Loader::clipExists(const std::string& name) const {
  std::error_code ec;
  const std::string wav = fileFor(name, ".wav");
  // A WAV path that isn't empty means the name was accepted, so the other two need no test.
  return !wav.empty() && (std::filesystem::exists(wav, ec) || std::filesystem::exists(fileFor(name, ".ogg"), ec) ||
                          std::filesystem::exists(fileFor(name, ".txt"), ec));
}

namespace {

// Reads, expands and checks one resource; false when any problem was found.
bool readTemplate(const Loader& loader, const std::string& name, Template& t, std::vector<Problem>& out) {
  t.name = name;
  t.file = loader.fileFor(name, ".json");
  if (t.file.empty()) {
    out.push_back({name, "", "", "refused resource name"});
    return false;
  }
  std::string err, key;
  if (!scenefile::readJson(t.file, t.root, err, key)) {
    out.push_back({t.file, "", key, err});
    return false;
  }
  // Searching back from position 0 can match only there, which makes this a prefix test.
  t.scene = name.rfind("scenes/", 0) == 0;
  // Only growth counts, as out may already hold problems. The tree is checked even after an
  // include fails, so one pass reports both kinds.
  const size_t before = out.size();
  scenefile::expandIncludes(loader, t.root, t.file, out);
  scenefile::checkTree(loader, t.file, t.root, t.scene, out);
  return out.size() == before;
}

}  // namespace

std::vector<Problem> Loader::check(const std::string& name) {
  std::vector<Problem> out;
  Template t;
  readTemplate(*this, name, t, out);
  return out;
}

TemplatePtr Loader::load(const std::string& name, bool logProblems) {
  // Only successes are cached; a refused name is read again on the next call.
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto t = std::make_shared<Template>();
  std::vector<Problem> problems;
  if (!readTemplate(*this, name, *t, problems)) {
    if (logProblems)
      for (auto& p : problems) logLine(Channel::Scene, "scene data refused: " + p.text());
    return nullptr;
  }
  // The plan is set before the template is shared through the cache.
  t->plan = scenefile::makePlan(*t);
  cache_[name] = t;
  return t;
}

std::vector<std::shared_ptr<GameObject>> Loader::build(const Template& t) const {
  // A plan made here is a temporary that lives until buildFrom returns.
  return scenefile::buildFrom(t.plan ? *t.plan : *scenefile::makePlan(t));
}

}  // namespace eng
