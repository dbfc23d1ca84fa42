// The persistent key-value preference store, on one JSON file written atomically.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class PrefStore {
 public:
  using Value = std::variant<int, std::string>;
  using LogFn = void (*)(void* ctx, const std::string& line);

  // Far above any real save; anything larger is damaged.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxStringBytes = 4096;

  // An empty path keeps the store in memory only.
  explicit PrefStore(std::string path = "");
  ~PrefStore();
  PrefStore(PrefStore&& other) noexcept;
  PrefStore& operator=(PrefStore&&) = delete;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Locks the save folder and reads the file. A damaged file falls back to the backup,
  // then to empty; a file that exists but cannot be read, or a folder locked by another
  // copy of the game, leaves the files alone and keeps the values in memory only. Each
  // with one line through `log`, which also gets every failed save.
  void open(LogFn log, void* ctx);

  int getInt(const std::string& key, int def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  void setInt(const std::string& key, int v);
  void setString(const std::string& key, const std::string& v);
  void deleteAll();
  bool dirty() const { return dirty_; }
  // Writes a temporary file and syncs it, makes the current file the backup (a new
  // backup under a temporary name, renamed over the old one), renames the temporary over
  // the store and syncs the folder. False when nothing was written.
  bool flush();
  // False while the values live in memory only.
  bool writable() const { return writable_; }
  // True once progress could not be written in this run (a failed save, or a store kept
  // in memory only).
  bool failed() const { return failed_; }
  const std::map<std::string, Value>& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Parses a store document; false when it is not a well-formed store. A value of a kind
  // the store never writes, out of its kind's range, or under a key longer than a string
  // may be, is left out and its key added to `refused`.
  static bool parse(const std::string& text, std::map<std::string, Value>& out,
                    std::vector<std::string>* refused = nullptr);

 private:
  struct Read;
  Read read(const std::string& file) const;
  void take(const Read& r);
  void keepInMemory(const std::string& line);
  bool lockFolder();
  void removeTemporaries() const;
  bool saveFailed(const std::string& step, int err);
  bool keepBackup(std::string& step, int& err);
  void log(const std::string& line) const;

  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool writable_ = true;
  bool failed_ = false;
  int lockFd_ = -1;
  unsigned nextTemp_ = 0;  // numbers the temporary names
  LogFn log_ = nullptr;
  void* logCtx_ = nullptr;
};

}  // namespace eng
