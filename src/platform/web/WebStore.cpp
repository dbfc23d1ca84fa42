#include "platform/web/WebStore.h"

#include <emscripten.h>

#include <cstdlib>

namespace eng::web {

namespace {

// One generation as the page read it: a new C string, its kind (0 ok, 1 absent, 2 refused,
// with the reason as the text) in *kind.
EM_JS(char*, jsStoreRead, (int backup, int* kind), {
  const [k, text] = FT.store.read(!!backup);
  HEAP32[kind >> 2] = k;
  return allocateUTF8(text);
});

// "" once the page took the save, else why not.
EM_JS(char*, jsStoreWrite, (const char* text, void* self), {
  return allocateUTF8(FT.store.write(UTF8ToString(text), self));
});

EM_JS(void, jsStoreStart, (int now), { FT.store.start(!!now); });

EM_JS(char*, jsStoreSetAside, (), { return allocateUTF8(FT.store.setAside()); });

// A C string from the page, freed; true when empty.
bool empty(char* s, std::string& out) {
  out = s ? s : "";
  free(s);
  return out.empty();
}

}  // namespace

void WebStore::attach(PrefStore& store) {
  store_ = &store;
  store.useMedium(this);
}

StoreMedium::Kind WebStore::read(bool backup, std::string& text, std::string& why) {
  int kind = 2;
  std::string got;
  empty(jsStoreRead(backup ? 1 : 0, &kind), got);
  if (kind == 0) text = std::move(got);
  if (kind == 2) why = std::move(got);
  return kind == 0 ? Kind::Ok : kind == 1 ? Kind::Absent : Kind::Unreadable;
}

bool WebStore::write(const std::string& text, std::string& why) {
  return empty(jsStoreWrite(text.c_str(), this), why);
}

void WebStore::startWrites(bool now) { jsStoreStart(now ? 1 : 0); }

bool WebStore::setAside(const std::string&, std::string& why) { return empty(jsStoreSetAside(), why); }

void WebStore::written(bool ok, const std::string& why) {
  if (store_) store_->written(ok, why);
}

}  // namespace eng::web

// The page says how a write ended.
extern "C" EMSCRIPTEN_KEEPALIVE void web_store_written(eng::web::WebStore* self, int ok, const char* why) {
  if (self) self->written(ok != 0, why);
}
