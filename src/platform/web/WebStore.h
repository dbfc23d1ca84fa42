// The preference store kept in the browser's IndexedDB (web/store.js): the store document
// and its backup generation under two keys, written together in one transaction. The page
// reads both before the game starts; a save is handed over at once and written when the
// loop says (after the frame's paint, at once when the page is hidden); it is done once its
// transaction has completed, and one that fails later reaches the store through
// PrefStore::written.
#pragma once

#include <string>

#include "platform/store.h"

namespace eng::web {

class WebStore : public StoreMedium {
 public:
  // What the store is called in log lines.
  static constexpr const char* kName = "browser storage IndexedDB/firtree";

  // The store keeps its generations here from its next open on.
  void attach(PrefStore& store);
  Kind read(bool backup, std::string& text, std::string& why) override;
  bool write(const std::string& text, std::string& why) override;
  bool setAside(const std::string& text, std::string& why) override;
  // The page starts the transactions of the saves handed over since: now, or in a task
  // of its own once the frame being painted is on screen.
  void startWrites(bool now);
  // How a write handed to the page ended.
  void written(bool ok, const std::string& why);

 private:
  PrefStore* store_ = nullptr;
};

}  // namespace eng::web
