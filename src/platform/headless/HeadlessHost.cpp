/*
 * Records opened addresses and log lines in memory; a refused address leaves an error line instead
 * of an entry in urls.
 */
#include "platform/headless/HeadlessHost.h"

#include <iostream>

namespace eng {

void HeadlessHost::openURL(const std::string& url) {
  if (!openableURL(url)) {
    log("refused to open " + url, true);
    return;
  }
  urls.push_back(url);
}

void HeadlessHost::log(const std::string& line, bool error) {
  lines.push_back((error ? "ERROR: " : "LOG: ") + line);
  if (echo) std::cerr << lines.back() << "\n";
}

}  // namespace eng
