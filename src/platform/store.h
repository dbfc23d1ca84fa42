// The persistent key-value preference store, on one JSON file written atomically.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

class PrefStore {
 public:
  using Value = std::variant<int, std::string>;
  using LogFn = void (*)(void* ctx, const std::string& line);

  // An empty path keeps the store in memory only.
  explicit PrefStore(std::string path = "");
  // Reads the file; a damaged file falls back to the backup, then to empty, with one
  // error line through `log`.
  void open(LogFn log, void* ctx);

  int getInt(const std::string& key, int def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  void setInt(const std::string& key, int v);
  void setString(const std::string& key, const std::string& v);
  void deleteAll();
  bool dirty() const { return dirty_; }
  // Writes a temporary file, syncs it, keeps the current file as the backup, renames the
  // temporary over the store and syncs the folder. False when it could not write.
  bool flush();
  const std::map<std::string, Value>& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Parses a store document; false when it is not a well-formed store.
  static bool parse(const std::string& text, std::map<std::string, Value>& out);

 private:
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace eng
