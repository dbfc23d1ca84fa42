/*
 * Puts a channel prefix on each log line and hands it to the newest entry in a shared list, which
 * LogTo objects join when built and leave when destroyed.
 */
#include "platform/log.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace eng {

namespace {

// Every sink that lives, oldest first; one that ends out of order simply leaves the list.
std::vector<LogTo*>& sinks() {
  // Built on first use, so a LogTo made during static start-up finds the list ready.
  static std::vector<LogTo*> all;
  return all;
}

const char* prefix(Channel c) {
  switch (c) {
    case Channel::Scene: return "SCENE: ";
    case Channel::Asset: return "ASSET: ";
    case Channel::Audio: return "AUDIO: ";
    case Channel::Store: break;
  }
  return "STORE: ";
}

}  // namespace

LogTo::LogTo(LogSink sink) : sink_(std::move(sink)) { sinks().push_back(this); }

LogTo::~LogTo() {
  auto& all = sinks();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void logLine(Channel channel, const std::string& line, bool error) {
  const std::string text = prefix(channel) + line;
  if (!sinks().empty()) {
    // An empty sink still hides older ones.
    if (const LogSink& sink = sinks().back()->sink_) sink(text, error);
    return;
  }
  if (error) std::cerr << "ERROR: " << text << std::endl;
  else std::cout << text << std::endl;
}

}  // namespace eng
