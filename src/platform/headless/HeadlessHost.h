// The headless back end's host: log lines, opened addresses and leaving are recorded; the
// caller sets what the system would tell.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace eng {

class HeadlessHost : public HostOut {
 public:
  void openURL(const std::string& url) override;
  bool online() const override { return isOnline; }
  std::string language() const override { return lang; }
  void log(const std::string& line, bool error) override;
  void leave() override { left = true; }
  bool newVersionReady() const override { return newVersion; }
  void takeNewVersion() override { tookNewVersion = true; }

  bool isOnline = true;
  std::string lang = "ja";
  bool echo = false;  // also print log lines to stderr
  std::vector<std::string> urls;  // opened, in order
  bool left = false;  // the player chose to leave
  bool newVersion = false;
  bool tookNewVersion = false;
  std::vector<std::string> lines;  // "LOG: …" and "ERROR: …"
};

}  // namespace eng
