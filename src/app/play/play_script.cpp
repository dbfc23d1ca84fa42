/*
 * Turns script text into commands, one line at a time, without running anything. The tokenizer
 * cuts a line into words and quoted strings; the parser then matches the first one or two words
 * against the grammar it is given and checks the argument count. A bad line adds a message and is
 * left out while parsing goes on, so one pass reports the errors of the whole text, and a caller
 * must look at the errors before using the script.
 */
#include "app/play/play_script.h"

#include <sstream>

#include "platform/utf8.h"

namespace play {

namespace {

// Enters with i on the opening quote and leaves it just past the closing one, where tokenize goes
// on.
bool readQuoted(const std::string& line, size_t& i, std::string& out, std::string& error) {
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      ++i;
      return true;
    }
    // A backslash at the very end of the line has nothing to escape and is kept as it is; the
    // string is then unclosed anyway.
    if (c != '\\' || i + 1 == line.size()) {
      out += c;
      continue;
    }
    const char e = line[++i];
    // Apart from n, an escaped character stands for itself, so \t gives the letter t, not a tab.
    out += e == 'n' ? '\n' : e;
  }
  error = "an unclosed string";
  return false;
}

std::string hexByte(unsigned char c) {
  static const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

std::string describeArgs(const std::vector<Token>& args) {
  if (args.empty()) return "no argument";
  return std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments");
}

}  // namespace

bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Looked at just where a token would begin, so a # inside a word, as in a#b, belongs to that
    // word.
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      if (!readQuoted(line, i, t.text, error)) return false;
    } else {
      // A quote ends a word as a space does: ab"c d" gives the two tokens ab and c d.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
        t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

Script parseScript(const std::string& file, const std::string& text, const Grammar& grammar,
                   std::vector<std::string>& errors) {
  Script script{file, {}};
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::string at = file + ":" + std::to_string(n) + ": ";
    if (const size_t bad = eng::badUtf8At(line); bad != std::string::npos) {
      errors.push_back(at + "expected UTF-8 text, got the byte " + hexByte(static_cast<unsigned char>(line[bad])) +
                       " at column " + std::to_string(bad + 1));
      continue;
    }
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(line, tokens, error)) {
      errors.push_back(at + "expected a closing \", got " + error);
      continue;
    }
    if (tokens.empty()) continue;
    Command cmd{tokens[0].text, {}, n, ""};
    size_t used = 1;
    // The two-word name is tried first and wins over a one-word command. Quoted tokens never form
    // a name, so an argument in quotes cannot be mistaken for its second half.
    if (tokens.size() > 1 && !tokens[0].quoted && !tokens[1].quoted &&
        grammar.count(tokens[0].text + " " + tokens[1].text)) {
      cmd.name = tokens[0].text + " " + tokens[1].text;
      used = 2;
    }
    auto it = grammar.find(cmd.name);
    if (tokens[0].quoted || it == grammar.end()) {
      errors.push_back(at + "expected a command, got \"" + line.substr(line.find_first_not_of(" \t")) + "\"");
      continue;
    }
    cmd.args.assign(tokens.begin() + static_cast<long>(used), tokens.end());
    const int count = static_cast<int>(cmd.args.size());
    if (count < it->second.minArgs || count > it->second.maxArgs) {
      errors.push_back(at + "expected " + it->second.usage + ", got " + describeArgs(cmd.args));
      continue;
    }
    script.commands.push_back(std::move(cmd));
  }
  return script;
}

}  // namespace play
