#include "platform/registry.h"

namespace eng {

Registry& Registry::get() {
  static Registry r;  // filled by the classes' static registrations before main
  return r;
}

void Registry::add(ClassInfo info) { classes_[info.name] = std::move(info); }

const ClassInfo* Registry::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

}  // namespace eng
