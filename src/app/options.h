// Command-line options of the subcommands.
#pragma once

#include <ostream>
#include <string>

#include "app/commands.h"

// Removes "FLAG VALUE" from args and returns VALUE; `def` when the flag is absent.
std::string takeOption(Args& args, const std::string& flag, const std::string& def = "");

// Makes the save folder when it is missing; false with the reason printed (naming the
// folder) when it cannot be made or something else stands there.
bool readySaveDir(const std::string& dir, std::ostream& err);

// A new empty folder in the system's temporary one, named PREFIX-XXXXXX; "" when it cannot
// be made.
std::string makeTempDir(const std::string& prefix);
