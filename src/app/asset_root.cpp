#include <cstdlib>
#include <filesystem>

#include "app/commands.h"

std::string assetRootFrom(Args& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--assets") continue;
    std::string dir = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return dir;
  }
  if (const char* env = std::getenv("FIRTREE_ASSETS")) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ((ec ? std::filesystem::current_path() : exe.parent_path()) / "assets").string();
}
