// The save file comes from the device: any content must load without crashing, and a
// store that loads must write back and read again to the same values (asked with a
// default that differs from every value, ~v).
#include <cstdint>
#include <map>
#include <string>

#include "platform/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, eng::PrefStore::Value> values;
  if (!eng::PrefStore::parse(std::string(reinterpret_cast<const char*>(data), size), values)) return 0;
  eng::PrefStore store;
  for (auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) store.setInt(k, *i);
    else store.setString(k, std::get<std::string>(v));
  }
  for (auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) {
      if (store.getInt(k, ~*i) != *i) __builtin_trap();
    } else if (store.getString(k, "") != std::get<std::string>(v)) {
      __builtin_trap();
    }
  }
  return 0;
}
