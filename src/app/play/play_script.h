// The `firtree play` script language: lines of words, quoted strings and comments.
// Parsing only; play_session runs what this produces.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace play {

struct Token {
  std::string text;
  bool quoted = false;  // "2" is the string 2 where a store value is written
};

struct Command {
  std::string name;  // "tap", "expect state", …
  std::vector<Token> args;
  int line = 0;
  std::string file;  // the file it came from, when not the script's own (an include)
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

// What a command accepts, for checking a script before it runs.
struct Syntax {
  int minArgs = 0;
  int maxArgs = 0;
  std::string usage;  // "tap HANDLER [ARG]"
  std::string what;   // one line for the command reference
};
using Grammar = std::map<std::string, Syntax>;

// Splits one line into tokens; `#` outside quotes ends it. `\n`, `\"` and `\\` are
// escapes inside quotes. False with the reason in `error` for an unclosed quote.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error);

// Parses a whole script. A command name is one word or, when the grammar has it, two
// ("expect state"). A line that is not UTF-8 is malformed. Every malformed line adds
// "FILE:LINE: expected …, got …" to `errors`.
Script parseScript(const std::string& file, const std::string& text, const Grammar& grammar,
                   std::vector<std::string>& errors);

}  // namespace play
