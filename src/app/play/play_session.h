// Runs play scripts against the whole app, headless, on a virtual clock.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/play/play_script.h"
#include "platform/headless/HeadlessApp.h"

namespace play {

inline constexpr float kFrameSeconds = eng::HeadlessApp::kFrameSeconds;

struct Options {
  std::string assetRoot;
  std::string saveDir;      // holds store.json, shared by the scripts run; "" gives each script an empty one
  std::string lang = "ja";  // the system language the host reports
  bool offline = false;
  std::string shotsDir;     // where `shot` writes; "" is the current folder
  bool echoLog = false;     // also print the app's log lines to stderr
};

// Every command the scripts know, with its arguments.
const Grammar& grammar();
// The command reference as Markdown table rows, `| `USAGE` | WHAT |`, one a command.
void printCommands(std::ostream& out);

// Runs one script on a new app (not yet launched) with the store in options.saveDir;
// prints one line for its first failure and whatever `dump` prints to `out`. True when
// every command held.
bool runScript(const Script& script, const Options& options, std::ostream& out);

// Reads and parses a script file, splicing in the commands of every `include FILE` (a
// path relative to the including script); every problem goes to `errors`.
Script readScript(const std::string& file, std::vector<std::string>& errors, int depth = 0);

// Reads, checks and runs each file in turn; prints failures and the closing
// "N passed, M failed". The number of failed scripts.
int playFiles(const std::vector<std::string>& files, const Options& options, std::ostream& out);

}  // namespace play
