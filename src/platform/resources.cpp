/*
 * Checks resource names character by character and turns a good picture name into the path of an
 * existing file; a refused name does not reach the file system.
 */
#include "platform/resources.h"

#include <filesystem>

namespace eng {

bool validResourceName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t segStart = 0;
  // Runs one step past the end, so that the last segment is closed and checked like the others.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (i == segStart) return false;  // empty segment
      if (name.compare(segStart, i - segStart, "..") == 0 && i - segStart == 2) return false;
      segStart = i + 1;
      continue;
    }
    const char c = name[i];
    // A dot is refused, so a name cannot carry its own extension.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string pictureFile(const std::string& root, const std::string& name) {
  if (!validResourceName(name)) return "";
  std::error_code ec;
  for (const char* ext : {".webp", ".png"}) {
    const std::string path = (std::filesystem::path(root) / (name + ext)).string();
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return "";
}

}  // namespace eng
