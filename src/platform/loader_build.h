// Building objects from a checked template: the tree, then every field value, with object
// paths resolved among the new objects.
#pragma once

#include <memory>
#include <vector>

#include "platform/loader.h"

namespace eng::scenefile {

// The new roots in tree order; Awake is left to the caller.
std::vector<std::shared_ptr<GameObject>> buildTree(const Template& t);

}  // namespace eng::scenefile
