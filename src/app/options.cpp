/*
 * Takes flag-value pairs out of an argument list, so that what is left can be read as positional
 * arguments, and prepares folders that commands write to.
 */
#include "app/options.h"

#include <cstdlib>
#include <filesystem>

std::string takeOption(Args& args, const std::string& flag, const std::string& def) {
  // A flag in last place has no value, so it is not matched and stays in args.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != flag) continue;
    std::string value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return value;
  }
  return def;
}

bool readySaveDir(const std::string& dir, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  err << dir << ": expected a save folder, got " << (ec ? ec.message() : "no folder") << "\n";
  return false;
}

std::string makeTempDir(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return "";
  std::string pattern = (tmp / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the six X's in place, so pattern then holds the real name.
  return mkdtemp(pattern.data()) ? pattern : "";
}
