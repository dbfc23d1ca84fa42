// The page as the app's host (platform/backend.h's HostOut): console logging, the store
// page in a new tab, the browser's language and online state.
#pragma once

#include <string>

#include "platform/backend.h"

namespace eng::web {

class WebHost : public HostOut {
 public:
  void openURL(const std::string& url) override;
  bool online() const override;
  std::string language() const override;
  void log(const std::string& line, bool error) override;
  // The page goes back past the game's history entry (web/glue.js).
  void leave() override;
  // The new build's service worker, waiting until the player takes it (web/glue.js).
  bool newVersionReady() const override;
  void takeNewVersion() override;
};

}  // namespace eng::web
