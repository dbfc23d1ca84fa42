// The host on desktop and phones: browser, reachability, system language, log.
#pragma once

#include <string>

#include "platform/backend.h"

namespace eng::sdl {

class SdlHost : public HostOut {
 public:
  // `language` overrides the system's preferred language when not empty.
  explicit SdlHost(std::string language = "");

  void openURL(const std::string& url) override;
  // True unless FIRTREE_OFFLINE is set (a way to try the offline paths on a desktop).
  bool online() const override;
  std::string language() const override { return language_; }
  void log(const std::string& line, bool error) override;
  // As the window's close button: the frame loop ends after the quit steps.
  void leave() override;
  // A desktop build is replaced by installing another: it never has a newer one waiting.
  bool newVersionReady() const override { return false; }
  void takeNewVersion() override {}

 private:
  std::string language_;
};

// The first preferred language of the system as a two-letter code ("ja", "en", …);
// "en" when the system names none.
std::string systemLanguage();

}  // namespace eng::sdl
