// The command-line ends of `firtree play` and `firtree validate`. Their logic lives in
// play_session.cpp and validate.cpp, which the unit tests link without main().
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/commands.h"
#include "app/options.h"
#include "app/play/play_session.h"
#include "app/validate/validate.h"

namespace {

// Removes the first match alone, so a flag given twice leaves its second copy in args, where
// runPlay then refuses it as an unknown option.
bool takeFlag(Args& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    args.erase(args.begin() + static_cast<long>(i));
    return true;
  }
  return false;
}

}  // namespace

int runPlay(const Args& given) {
  Args args = given;
  // Recognised only as the sole argument; beside a script name it stays in args and ends in the
  // usage message.
  if (args.size() == 1 && args.front() == "--commands") {
    play::printCommands(std::cout);
    return 0;
  }
  play::Options opt;
  opt.assetRoot = assetRootFrom(args);
  opt.saveDir = takeOption(args, "--save-dir");
  opt.shotsDir = takeOption(args, "--shots");
  opt.lang = takeOption(args, "--lang", opt.lang);
  opt.offline = takeFlag(args, "--offline");
  opt.echoLog = takeFlag(args, "--verbose");
  // The known options are gone from args by now, so what remains should be script paths, and a
  // leftover that starts with "--" is misspelt or repeated.
  const bool badOption = !args.empty() && std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a.rfind("--", 0) == 0;
  });
  if (args.empty() || badOption || (opt.lang != "ja" && opt.lang != "en")) {
    std::cerr << "usage: firtree play SCRIPT... [--assets DIR] [--save-dir DIR] [--lang ja|en] [--offline]"
                 " [--shots DIR] [--verbose]\n       firtree play --commands\n";
    return 2;
  }
  if (!opt.saveDir.empty() && !readySaveDir(opt.saveDir, std::cerr)) return 2;
  std::error_code ec;
  if (!opt.shotsDir.empty()) std::filesystem::create_directories(opt.shotsDir, ec);
  // Exit status 1 means the scripts did not all pass, while 2 is kept for a bad command line or an
  // unusable save folder.
  return play::playFiles(args, opt, std::cout) == 0 ? 0 : 1;
}

int runValidate(const Args& given) {
  Args args = given;
  // Taken out first, so that the front of args can be judged as the asset root without mistaking
  // this option for it.
  const std::string unbound = takeOption(args, "--unbound");
  std::string root;
  if (!args.empty() && args.front().rfind("--", 0) != 0) {
    root = args.front();
    args.erase(args.begin());
  } else {
    root = assetRootFrom(args);
  }
  if (!args.empty()) {
    std::cerr << "usage: firtree validate [ASSET_ROOT] [--unbound CLASS]\n";
    return 2;
  }
  return validate::run(root, unbound, std::cout, std::cerr);
}
