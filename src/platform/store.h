// The persistent key-value preference store, on one JSON file written atomically (or on
// another medium with the same two generations, such as the browser's storage).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Where a store's two generations live instead of files.
class StoreMedium {
 public:
  enum class Kind { Ok, Absent, Unreadable };
  virtual ~StoreMedium() = default;
  // One generation's text; `why` is set for Unreadable.
  virtual Kind read(bool backup, std::string& text, std::string& why) = 0;
  // The current generation becomes the backup and `text` the store, in one action. False,
  // with `why`, when refused at once; a refusal that comes later is reported through
  // PrefStore::written.
  virtual bool write(const std::string& text, std::string& why) = 0;
  // Keeps a damaged store's text out of the way of the next save; false with `why`.
  virtual bool setAside(const std::string& text, std::string& why) = 0;
};

class PrefStore {
 public:
  using Value = std::variant<int, std::string>;

  // Far above any real save; anything larger is damaged.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxStringBytes = 4096;

  // An empty path keeps the store in memory only. With a medium (set before open), the
  // path only names the store in log lines.
  explicit PrefStore(std::string path = "");
  void useMedium(StoreMedium* medium) { medium_ = medium; }
  ~PrefStore();
  PrefStore(PrefStore&& other) noexcept;
  PrefStore& operator=(PrefStore&&) = delete;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Locks the save folder and reads the file. A damaged file falls back to the backup,
  // then to empty; a file that exists but cannot be read, or a folder locked by another
  // copy of the game, leaves the files alone and keeps the values in memory only. Each
  // with one line on the store's log channel, which also gets every failed save.
  void open();

  int getInt(const std::string& key, int def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  void setInt(const std::string& key, int v);
  void setString(const std::string& key, const std::string& v);
  void deleteAll();
  bool dirty() const { return dirty_; }
  // A flush asked for: the saves of one frame reach the disk as one write at its end.
  void requestFlush() { flushDue_ = true; }
  bool flushDue() const { return flushDue_; }
  // Writes a temporary file and syncs it, makes the current file the backup (a new
  // backup under a temporary name, renamed over the old one), renames the temporary over
  // the store and syncs the folder. False when nothing was written.
  bool flush();
  // How a medium's write ended, when it ends after `flush` returned.
  void written(bool ok, const std::string& why);
  // False while the values live in memory only.
  bool writable() const { return writable_; }
  // True while progress cannot be written: the last save failed, or the store is kept in
  // memory only. A later save that succeeds clears it.
  bool failed() const { return failed_; }
  const std::map<std::string, Value>& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Parses a store document; false when it is not a well-formed store. A value of a kind
  // the store never writes, out of its kind's range, or under a key longer than a string
  // may be, is left out of `out`, its key added to `refused` and its JSON to `kept`.
  static bool parse(const std::string& text, std::map<std::string, Value>& out,
                    std::vector<std::string>* refused = nullptr, std::map<std::string, std::string>* kept = nullptr);

 private:
  struct Read;
  Read read(const std::string& file) const;
  Read readGeneration(bool backup) const;
  Read fromText(std::string text) const;
  bool setAside(const Read& damaged, std::string& why);
  std::string document() const;
  std::string keptDocument() const;
  void take(const Read& r);
  void keepInMemory(const std::string& line);
  bool lockFolder();
  void removeTemporaries() const;
  bool saveFailed(const std::string& step, int err);
  bool keepBackup(std::string& step, int& err);
  void log(const std::string& line) const;

  std::string path_;
  std::map<std::string, Value> values_;
  // Values the game does not read (a newer version's keys), as JSON: written back as
  // they were until the game sets the key.
  std::map<std::string, std::string> kept_;
  StoreMedium* medium_ = nullptr;
  bool dirty_ = false;
  bool flushDue_ = false;
  bool writable_ = true;
  bool failed_ = false;
  int lockFd_ = -1;
  unsigned nextTemp_ = 0;  // numbers the temporary names
};

}  // namespace eng
