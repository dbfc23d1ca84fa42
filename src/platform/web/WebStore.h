// The preference store kept in the browser's localStorage: the store document under one
// key, its backup generation under a second. The store itself works on files in the
// module's memory file system, so its damaged-store rules are the desktop's own; this
// copies the two generations in before the game starts and out whenever they change.
#pragma once

#include <string>

#include "platform/backend.h"

namespace eng::web {

class WebStore {
 public:
  // `path` is the store file in the memory file system.
  WebStore(std::string path, HostOut& host);
  const std::string& path() const { return path_; }
  // localStorage → files, before the store opens.
  void load();
  // files → localStorage, when a generation changed since the last copy.
  void save();

 private:
  void refused(const std::string& what);

  std::string path_;
  HostOut& host_;
  std::string current_, backup_;  // what localStorage holds
  bool available_ = true;
};

}  // namespace eng::web
