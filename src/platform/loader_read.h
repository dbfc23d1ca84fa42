// Reading scene files: one file's JSON with a limit on its nesting, and every template
// include replaced by the file it names.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/loader.h"

namespace eng::scenefile {

// Reads one file; false with the reason in `err` (and, for too deep a nesting, the JSON
// pointer of where it goes too deep in `key`).
bool readJson(const std::string& file, nlohmann::json& out, std::string& err, std::string& key);
// Replaces every {"template": NAME} object under `o` by the root of that file, keeping the
// including object's own name, tag, active, rect, scale and layer.
void expandIncludes(const Loader& loader, nlohmann::json& o, const std::string& file, std::vector<Problem>& out);

}  // namespace eng::scenefile
