// Whether a JSON value is a whole number that fits an int: the one test the scene loader and
// the store both apply, so that 2^32 is refused alike.
#pragma once

#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace eng {

inline bool fitsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
  return v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
}

}  // namespace eng
