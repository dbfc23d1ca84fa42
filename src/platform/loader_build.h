// Building objects from a checked template: the tree, then every field value, with object
// paths resolved among the new objects. The JSON is read once per template, into a plan;
// each build then only creates the objects and copies the values in.
#pragma once

#include <memory>
#include <vector>

#include "platform/loader.h"

namespace eng::scenefile {

// What the template's JSON says, read once: the objects in tree order with their
// components, and every field value, its object paths turned into places in that order.
struct BuildPlan;

std::shared_ptr<const BuildPlan> makePlan(const Template& t);
// The new roots in tree order; Awake is left to the caller.
std::vector<std::shared_ptr<GameObject>> buildFrom(const BuildPlan& plan);

}  // namespace eng::scenefile
