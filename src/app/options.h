// Command-line options of the subcommands.
#pragma once

#include <string>

#include "app/commands.h"

// Removes "FLAG VALUE" from args and returns VALUE; `def` when the flag is absent.
std::string takeOption(Args& args, const std::string& flag, const std::string& def = "");
