#include "platform/registry.h"

#include <iostream>

namespace eng {

Registry& Registry::get() {
  static Registry r;  // filled by the classes' static registrations before main
  return r;
}

void Registry::add(ClassInfo info) {
  for (const auto& f : info.faults) fault("class " + info.name + ": " + f);
  if (classes_.count(info.name)) {
    fault("class " + info.name + " registered twice; the second is refused");
    return;
  }
  classes_.emplace(info.name, std::move(info));
}

// Registration runs before main, with no app to log to yet.
void Registry::fault(const std::string& line) {
  std::cerr << "ERROR: registry: " << line << "\n";
  faults_.push_back(line);
}

const ClassInfo* Registry::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

}  // namespace eng
