// The loader's looks into a scene file's JSON, shared by its reading, checking and building.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/object.h"

namespace eng::scenefile {

using nlohmann::json;

// A member's text when it is a string, else "": wrong kinds are refused by the checks
// that care, and every other look at a name or type goes through here.
std::string textOf(const json& o, const char* key);
// An object's name, or "?" for one without: for paths in messages.
std::string nameOf(const json& o);
// A number that a float holds.
bool isFloat(const json& v);
std::string joinPath(const std::string& parent, const std::string& name);
// The object at `path` under `root` ("" is the root itself), or null.
const json* resolveJson(const json& root, const std::string& path);
bool hasComponent(const json& obj, const std::string& type);
// The anchor an "anchor" value names; None for anything else.
Anchor anchorOf(const json& v);

}  // namespace eng::scenefile
