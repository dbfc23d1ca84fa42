// The store file: written between runs or through the running app, read as the disk has it.
#include <fstream>
#include <sstream>

#include "app/play/play_runner.h"
#include "platform/log.h"

namespace play {

// With the app running, the change goes through its own store, so its memory and the file stay in
// step. Both paths flush, because expectStore() reads the disk.
Fault Session::writeStore(const std::function<void(eng::PrefStore&)>& change) {
  if (app_) {
    change(rt().store());
    if (!rt().store().flush()) return fail("the store written", "a write error");
    return {};
  }
  eng::PrefStore store(storePath_);
  // Set up before open() so that lines logged while the file is being opened reach the host too.
  const eng::LogTo toHost([this](const std::string& line, bool error) { host_.log(line, error); });
  store.open();
  change(store);
  if (!store.flush()) return fail("the store written to " + storePath_, "a write error");
  return {};
}

Fault Session::setStore(const Args& a) {
  int v = 0;
  // A bare 5 is stored as an int, while "5" in quotes or a bare word is stored as a string.
  const bool isInt = !a[1].quoted && parseInt(a[1].text, v);
  return writeStore([&](eng::PrefStore& s) {
    if (isInt)
      s.setInt(a[0].text, v);
    else
      s.setString(a[0].text, a[1].text);
  });
}

Fault Session::clearStore(const Args&) {
  return writeStore([](eng::PrefStore& s) { s.deleteAll(); });
}

Fault Session::expectStore(const Args& a) {
  std::map<std::string, eng::PrefStore::Value> values;
  // With no file to open, `values` stays empty and each key counts as absent.
  std::ifstream in(storePath_);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    if (!eng::PrefStore::parse(text.str(), values)) return fail("a readable store file", "a damaged one");
  }
  const bool wantAbsent = !a[1].quoted && a[1].text == "absent";
  auto it = values.find(a[0].text);
  std::string got = "absent";
  if (it != values.end()) {
    if (auto* i = std::get_if<int>(&it->second)) got = std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&it->second)) got = inQuotes(*s);
  }
  // An int 5 gives 5 and a string 5 gives "5" with quotes; an expected 5 matches either one.
  const bool match = wantAbsent ? it == values.end()
                                : it != values.end() && (got == a[1].text || got == inQuotes(a[1].text));
  if (match) return {};
  return fail("store " + a[0].text + " " + (wantAbsent ? "absent" : a[1].text), got);
}

}  // namespace play
