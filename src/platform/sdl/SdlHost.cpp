/*
 * Passes the game's requests to the system through SDL and the standard streams.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace eng::sdl {

std::string systemLanguage() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  // Copied before the list is freed, since the list owns the text.
  std::string lang = locales && locales[0].language ? locales[0].language : "en";
  SDL_free(locales);
  return lang;
}

SdlHost::SdlHost(std::string language) : language_(language.empty() ? systemLanguage() : std::move(language)) {}

void SdlHost::openURL(const std::string& url) {
  if (!openableURL(url)) {
    log("refused to open " + url, true);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) log("cannot open " + url + ": " + SDL_GetError(), true);
}

bool SdlHost::online() const { return std::getenv("FIRTREE_OFFLINE") == nullptr; }

void SdlHost::leave() {
  // Only queued: the current frame finishes, and the loop's next event wait picks it up and runs
  // the quit steps.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void SdlHost::log(const std::string& line, bool error) {
  if (error) {
    std::cerr << "ERROR: " << line << std::endl;
    return;
  }
  std::cout << line << std::endl;
}

}  // namespace eng::sdl
