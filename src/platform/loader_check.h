// Checking scene files: every key, field value, path, binding and animation clip of one
// file's tree (includes already expanded) against the registration tables.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/loader.h"

namespace eng::scenefile {

// Adds every problem of `root` to `out`; a scene file's root is the holder of its roots.
void checkTree(const Loader& loader, const std::string& file, const nlohmann::json& root, bool scene,
               std::vector<Problem>& out);

}  // namespace eng::scenefile
