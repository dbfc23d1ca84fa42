/*
 * Answers the game's host calls by asking the browser through small JavaScript functions, turning
 * their ints into bools and their strings into std::string.
 */
#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <cctype>

namespace eng::web {

namespace {

// "noopener" leaves the new tab without a window.opener handle on the game's page.
EM_JS(void, jsOpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(int, jsOnline, (), { return navigator.onLine ? 1 : 0; });
// The copy is on the C heap and belongs to the caller, which must free it.
EM_JS(char*, jsLanguage, (), { return allocateUTF8(navigator.language || "en"); });
EM_JS(void, jsLeave, (), { FT.leave(); });
EM_JS(int, jsNewVersionReady, (), { return FT.update.waiting ? 1 : 0; });
EM_JS(void, jsTakeNewVersion, (), { FT.update.take(); });
EM_JS(void, jsLog, (const char* line, int error), {
  const text = UTF8ToString(line);
  if (error) console.error(text);
  else console.log(text);
});

}  // namespace

void WebHost::openURL(const std::string& url) {
  if (!openableURL(url)) {
    log("refused to open " + url, true);
    return;
  }
  jsOpenTab(url.c_str());
}

bool WebHost::online() const { return jsOnline() != 0; }

// "ja-JP" → "ja", as the desktop reports the language alone.
std::string WebHost::language() const {
  char* raw = jsLanguage();
  std::string lang;
  // Stops at the first separator, so "pt_BR" gives "pt"; tolower needs the unsigned char cast, as
  // a negative char is undefined there.
  for (const char* p = raw; *p && *p != '-' && *p != '_'; ++p)
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  free(raw);
  // Catches a tag with nothing before its separator, which the page's own "en" fallback lets
  // through.
  return lang.empty() ? "en" : lang;
}

void WebHost::leave() { jsLeave(); }

bool WebHost::newVersionReady() const { return jsNewVersionReady() != 0; }

void WebHost::takeNewVersion() { jsTakeNewVersion(); }

void WebHost::log(const std::string& line, bool error) { jsLog(line.c_str(), error ? 1 : 0); }

}  // namespace eng::web
