// Play scripts are typed by hand: whatever a file holds, parsing it never crashes, and
// every line is either a command the table knows or one "FILE:LINE: expected …" error.
#include <cstdint>
#include <string>
#include <vector>

#include "app/play/play_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const play::Script script = play::parseScript("f.play", text, play::grammar(), errors);
  for (const auto& c : script.commands) {
    const auto it = play::grammar().find(c.name);
    if (it == play::grammar().end()) __builtin_trap();
    const int n = static_cast<int>(c.args.size());
    if (n < it->second.minArgs || n > it->second.maxArgs) __builtin_trap();
  }
  for (const auto& e : errors)
    if (e.rfind("f.play:", 0) != 0 || e.find(": expected ") == std::string::npos) __builtin_trap();
  return 0;
}
