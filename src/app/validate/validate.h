// `firtree validate`: every scene file checked against the registration tables, and the
// handlers of a class that no file binds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/loader.h"

namespace validate {

// The resource names of the files checked: scenes/, gameScenes/, about/ and ui/, sorted.
std::vector<std::string> resourceNames(const std::string& assetRoot);

struct Report {
  int files = 0;
  std::vector<eng::Problem> problems;
};
Report checkAll(const std::string& assetRoot);

// The handlers of `cls`, in declaration order, that no binding and no animation event of
// any file names. False when the class is not registered.
bool unboundHandlers(const std::string& assetRoot, const std::string& cls, std::vector<std::string>& out);

// The whole command after its options are read: prints problems (or "ok: N files"), or
// the unbound handlers when `unboundClass` is given. The exit code.
int run(const std::string& assetRoot, const std::string& unboundClass, std::ostream& out, std::ostream& err);

}  // namespace validate
