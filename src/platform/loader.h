// Scene data: reading, checking and instantiating scene files and templates (the jobs
// live in loader_read, loader_check and loader_build).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/resources.h"

namespace eng {

// One thing wrong with a file, named by file, object path and key.
struct Problem {
  std::string file;
  std::string path;
  std::string key;
  std::string message;
  std::string text() const;  // "FILE: PATH: KEY: MESSAGE"
};

namespace scenefile {
struct BuildPlan;
}

struct Template {
  std::string name;    // resource name, "gameScenes/room1"
  std::string file;    // file path, for messages
  bool scene = false;  // a scene file: its children are root objects
  nlohmann::json root; // checked, with every "template" include expanded
  std::shared_ptr<const scenefile::BuildPlan> plan = nullptr;  // what building it takes, read from root once
};

class Loader {
 public:
  explicit Loader(std::string assetRoot);
  const std::string& assetRoot() const { return root_; }

  // The checked template of that resource name, or null after logging the reasons on the
  // scene channel (unless `logProblems` is false: a guess). Results are cached.
  TemplatePtr load(const std::string& name, bool logProblems = true);
  // Reads and checks one resource without caching; every problem found.
  std::vector<Problem> check(const std::string& name);
  bool spriteExists(const std::string& name) const;
  bool clipExists(const std::string& name) const;
  bool templateExists(const std::string& name) const;
  // The file behind a resource name with that extension, or "" when the name is refused.
  std::string fileFor(const std::string& name, const std::string& ext) const;

  // Creates the objects of a template; the new roots in tree order. Awake is left to the
  // caller. Field values are resolved inside the new objects.
  std::vector<std::shared_ptr<GameObject>> build(const Template& t) const;

 private:
  std::string root_;
  std::map<std::string, TemplatePtr> cache_;
};

}  // namespace eng
