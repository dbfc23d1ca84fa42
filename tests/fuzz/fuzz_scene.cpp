// Scene data: whatever a file holds, checking it never crashes, and a file that passes
// the check instantiates.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/HeadlessApp.h"

namespace {
const std::filesystem::path& root() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("fuzz_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "gameScenes");
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(root() / "gameScenes" / "case.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // One app for the log and the engine's services; a fresh loader, as loads are cached.
  static eng::HeadlessHost host;
  static eng::HeadlessApp app(eng::RuntimeOptions{root().string(), "", "none"}, host);
  host.lines.clear();
  eng::Loader loader(root().string());
  if (!loader.check("gameScenes/case").empty()) return 0;
  if (auto t = loader.load("gameScenes/case")) loader.build(*t);
  return 0;
}
