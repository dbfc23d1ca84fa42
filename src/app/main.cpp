#include <iostream>

#include "app/commands.h"

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  if (args.empty()) return runWindow(args);
  const std::string cmd = args.front();
  Args rest(args.begin() + 1, args.end());
  if (cmd == "play") return runPlay(rest);
  if (cmd == "validate") return runValidate(rest);
  if (cmd == "shot") return runShot(rest);
  if (cmd == "monkey") return runMonkey(rest);
  if (cmd == "window") return runWindow(rest);
  if (cmd.rfind("--", 0) == 0) return runWindow(args);
  std::cerr << "usage: firtree [window|play|validate|shot|monkey] ...\n";
  return 2;
}
