// Registered fields read and written as text, the way play scripts name and compare them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/registry.h"

namespace play {

// "status[3]" → name "status", index 3; "jpn" → index -1.
struct FieldPath {
  std::string name;
  int index = -1;
};
bool parseFieldPath(const std::string& text, FieldPath& out);

// A field of a live component, with its registration.
struct FieldAt {
  eng::Component* component = nullptr;
  const eng::FieldInfo* info = nullptr;
  int index = -1;
};
// Finds field `path.name` of class `cls` on `c`; false with the reason in `why`.
bool findField(eng::Component& c, const std::string& cls, const FieldPath& path, FieldAt& out, std::string& why);

// The value as a script writes it: 3, 0.5, true, room1, #ff0000ff; an object by its name
// ("gone" when destroyed); a whole array as JSON.
bool readField(const FieldAt& f, std::string& text, std::string& why);
// Whether a read value matches what the script expects (numbers of float fields by value).
bool sameValue(const FieldAt& f, const std::string& actual, const std::string& expected);
// Writes an int, float, bool, string, sprite, clip or colour field from script text.
bool writeField(const FieldAt& f, const std::string& text, std::string& why);
// Every field of the component that has a plain JSON form, by name.
nlohmann::json fieldsJson(eng::Component& c, const eng::ClassInfo& info);

// The object behind an object or component field: null when gone; false when the field
// holds neither.
bool fieldObject(const FieldAt& f, eng::GameObject*& out, std::string& why);
// The text of a Text component field.
bool fieldText(const FieldAt& f, std::string& out, std::string& why);

}  // namespace play
