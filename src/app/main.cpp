#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/commands.h"

namespace {
std::string exeDir;
}

std::string assetRootFrom(Args& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--assets") continue;
    std::string dir = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return dir;
  }
  if (const char* env = std::getenv("FIRTREE_ASSETS")) return env;
  return (std::filesystem::path(exeDir) / "assets").string();
}

int main(int argc, char** argv) {
  exeDir = std::filesystem::absolute(argv[0]).parent_path().string();
  Args args(argv + 1, argv + argc);
  if (args.empty()) return runWindow(args);
  const std::string cmd = args.front();
  Args rest(args.begin() + 1, args.end());
  if (cmd == "play") return runPlay(rest);
  if (cmd == "validate") return runValidate(rest);
  if (cmd == "shot") return runShot(rest);
  if (cmd == "window") return runWindow(rest);
  if (cmd.rfind("--", 0) == 0) return runWindow(args);
  std::cerr << "usage: firtree [window|play|validate|shot] ...\n";
  return 2;
}
