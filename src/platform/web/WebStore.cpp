#include "platform/web/WebStore.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace eng::web {

namespace {

constexpr const char* kKey = "firtree.store";
constexpr const char* kBackupKey = "firtree.store.bak";

// The item under `key` as a new C string, "" for none; null when storage is refused.
EM_JS(char*, jsStoreRead, (const char* key, int* absent), {
  let text;
  try {
    text = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    FT.storeError = String(e);
    return 0;
  }
  HEAP32[absent >> 2] = text === null ? 1 : 0;
  return allocateUTF8(text || "");
});

// Writes (or with `absent`, removes) the item; false when storage refused it.
EM_JS(int, jsStoreWrite, (const char* key, const char* text, int absent), {
  try {
    if (absent) window.localStorage.removeItem(UTF8ToString(key));
    else window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    FT.storeError = String(e);
    return 0;
  }
});

EM_JS(char*, jsStoreError, (), { return allocateUTF8(FT.storeError || "refused"); });

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One generation from localStorage into its file; false when storage is refused.
bool loadOne(const char* key, const std::string& file, std::string& held) {
  int absent = 1;
  char* text = jsStoreRead(key, &absent);
  if (!text) return false;
  if (!absent) {
    held = text;
    writeFile(file, held);
  }
  free(text);
  return true;
}

}  // namespace

WebStore::WebStore(std::string path, HostOut& host) : path_(std::move(path)), host_(host) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
}

void WebStore::load() {
  if (!loadOne(kKey, path_, current_) || !loadOne(kBackupKey, path_ + ".bak", backup_))
    refused("read");
}

void WebStore::save() {
  if (!available_) return;
  for (auto [key, file, held] : {std::tuple{kKey, path_, &current_}, std::tuple{kBackupKey, path_ + ".bak", &backup_}}) {
    std::string text;
    const bool exists = readFile(file, text);
    if (exists ? text == *held : held->empty()) continue;
    if (!jsStoreWrite(key, text.c_str(), exists ? 0 : 1)) {
      refused("write");
      return;
    }
    *held = exists ? text : "";
  }
}

// Private mode, blocked storage, a full quota: the game goes on with its progress in
// memory, and says so once.
void WebStore::refused(const std::string& what) {
  if (!available_) return;
  available_ = false;
  char* why = jsStoreError();
  host_.log("cannot " + what + " the browser's storage (" + why + "): progress is kept until the page closes", true);
  free(why);
}

}  // namespace eng::web
