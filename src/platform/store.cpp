#include "platform/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/json_int.h"
#include "platform/log.h"

namespace eng {

namespace {

// What is shown of a key in a log line: a damaged file may hold anything there.
std::string shown(const std::string& key) {
  constexpr size_t kMax = 40;
  std::string out;
  for (unsigned char c : key.substr(0, kMax)) out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  return "\"" + out + (key.size() > kMax ? "…" : "") + "\"";
}

// "save/store.json" gives "save", "/store.json" gives "/" and a bare "store.json" gives ".", so
// the result is never empty.
std::string folderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::string baseOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied here for the caller's log line.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes something under a fresh name, `stem` + "-" + pid + "-" + a number: `make` creates
// it, and is tried again while the name is taken.
template <class Make>
bool underNewName(const std::string& stem, unsigned& counter, std::string& name, Make make) {
  // The counter moves on even after a failure, so a taken name is not tried twice in a row. `make`
  // must leave its error in errno: EEXIST means try the next number, anything else ends the
  // search.
  for (int tries = 0; tries < 100; ++tries) {
    name = stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (make(name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Writes `data` to a new file, synced; "" or the failed step.
std::string writeNew(const std::string& stem, unsigned& counter, const std::string& data, std::string& name, int& err) {
  int fd = -1;
  const bool made = underNewName(stem, counter, name, [&fd](const std::string& n) {
    fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0;
  });
  if (!made) {
    err = errno;
    return "open";
  }
  std::string step;
  if (!writeAll(fd, data)) step = "write";
  else if (::fsync(fd) != 0) step = "fsync";
  // Saved before close, which may overwrite errno. A close error counts only when no earlier step
  // failed.
  if (!step.empty()) err = errno;
  if (::close(fd) != 0 && step.empty()) {
    err = errno;
    step = "close";
  }
  if (!step.empty()) ::unlink(name.c_str());
  return step;
}

// A rename changes the folder, not the file, so the folder itself needs an fsync before the new
// name is sure to survive a power cut.
bool syncFolder(const std::string& file, int& err) {
  const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) err = errno;
  ::close(fd);
  return ok;
}

std::string reason(int err) { return std::strerror(err); }

}  // namespace

// One file as read: its values, or why there are none.
struct PrefStore::Read {
  enum Kind { Ok, Absent, Damaged, Unreadable } kind = Absent;
  std::string why;  // Damaged, Unreadable: for the log line
  std::string text;  // Ok, Damaged: what was read
  std::map<std::string, Value> values;
  std::map<std::string, std::string> kept;
  std::vector<std::string> refused;
};

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

PrefStore::~PrefStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

PrefStore::PrefStore(PrefStore&& o) noexcept
    : path_(std::move(o.path_)),
      values_(std::move(o.values_)),
      kept_(std::move(o.kept_)),
      medium_(o.medium_),
      dirty_(o.dirty_),
      flushDue_(o.flushDue_),
      writable_(o.writable_),
      failed_(o.failed_),
      lockFd_(o.lockFd_),
      nextTemp_(o.nextTemp_) {
  o.lockFd_ = -1;
}

bool PrefStore::parse(const std::string& text, std::map<std::string, Value>& out, std::vector<std::string>* refused,
                      std::map<std::string, std::string>* kept) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  std::map<std::string, Value> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    const bool keyFits = it.key().size() <= kMaxStringBytes;
    if (keyFits && fitsInt(v)) {
      values[it.key()] = static_cast<int>(v.get<int64_t>());
    } else if (keyFits && v.is_string() && v.get_ref<const std::string&>().size() <= kMaxStringBytes) {
      values[it.key()] = v.get<std::string>();
    } else {
      if (refused) refused->push_back(it.key());
      if (kept) (*kept)[it.key()] = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  out = std::move(values);
  return true;
}

// A generation's text as read: its values, or damaged.
PrefStore::Read PrefStore::fromText(std::string text) const {
  Read r;
  r.kind = Read::Damaged;
  if (text.size() > kMaxFileBytes) r.why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  else if (!parse(text, r.values, &r.refused, &r.kept)) r.why = "is damaged";
  else r.kind = Read::Ok;
  r.text = std::move(text);
  return r;
}

// Never blocks (a FIFO, a device) and never reads more than a store can hold.
PrefStore::Read PrefStore::read(const std::string& file) const {
  Read r;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return r;
    const bool notAFile = err == ELOOP || err == ENXIO;
    r.kind = notAFile ? Read::Damaged : Read::Unreadable;
    r.why = notAFile ? "is not a regular file" : "cannot be read (" + reason(err) + ")";
    return r;
  }
  struct stat st {};
  r.kind = Read::Damaged;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.why = "is not a regular file";
  } else if (static_cast<size_t>(st.st_size) > kMaxFileBytes) {
    r.why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    std::string text(kMaxFileBytes + 1, '\0');
    size_t got = 0;
    ssize_t n = 0;
    while (got < text.size() && ((n = ::read(fd, text.data() + got, text.size() - got)) > 0 || (n < 0 && errno == EINTR)))
      if (n > 0) got += static_cast<size_t>(n);
    text.resize(got);
    if (n < 0) {
      r.kind = Read::Unreadable;
      r.why = "cannot be read (" + reason(errno) + ")";
    } else {
      r = fromText(std::move(text));
    }
  }
  ::close(fd);
  return r;
}

void PrefStore::log(const std::string& line) const { logLine(Channel::Store, line); }

PrefStore::Read PrefStore::readGeneration(bool backup) const {
  if (!medium_) return read(backup ? path_ + ".bak" : path_);
  Read r;
  std::string text;
  switch (medium_->read(backup, text, r.why)) {
    case StoreMedium::Kind::Absent: return r;
    case StoreMedium::Kind::Unreadable:
      r.kind = Read::Unreadable;
      r.why = "cannot be read (" + r.why + ")";
      return r;
    case StoreMedium::Kind::Ok: return fromText(std::move(text));
  }
  return r;
}

// The damaged file must never become the backup at the next flush.
bool PrefStore::setAside(const Read& damaged, std::string& why) {
  if (medium_) return medium_->setAside(damaged.text, why);
  if (::rename(path_.c_str(), (path_ + ".damaged").c_str()) == 0) return true;
  why = reason(errno);
  return false;
}

void PrefStore::take(const Read& r) {
  values_ = r.values;
  // Kept within a bound, so that the game's own keys always fit beside them.
  size_t keptBytes = 0;
  for (auto& [key, raw] : r.kept) keptBytes += key.size() + raw.size();
  const bool keep = keptBytes <= kMaxFileBytes / 2;
  kept_ = keep ? r.kept : std::map<std::string, std::string>{};
  if (r.refused.empty()) return;
  std::string keys;
  for (size_t i = 0; i < r.refused.size() && i < 5; ++i) keys += (i ? ", " : "") + shown(r.refused[i]);
  if (r.refused.size() > 5) keys += ", …";
  log("store file " + path_ + ": " + std::to_string(r.refused.size()) +
      " value(s) of a wrong kind or out of range read as absent" + (keep ? " and kept as they are: " : ": ") + keys);
}

// Clearing writable_ makes flush return before it touches any file, and failed_ tells the caller
// at once rather than at the first save.
void PrefStore::keepInMemory(const std::string& line) {
  writable_ = false;
  failed_ = true;
  log(line + "; progress is kept in memory only and will not be saved");
}

// One copy of the game at a time writes into a save folder.
bool PrefStore::lockFolder() {
  if (lockFd_ >= 0) return true;  // opened again: the lock is ours already
  const std::string lock = path_ + ".lock";
  lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) lockFd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  // Without a lock file (a read-only folder) the saves themselves will fail and say so.
  if (lockFd_ < 0) return true;
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(lockFd_);
  // Back to -1 so that the destructor does not close it twice and a later open tries the lock
  // again.
  lockFd_ = -1;
  return false;
}

// Temporaries left by a copy that was killed mid-save; ours alone while the lock is held.
void PrefStore::removeTemporaries() const {
  DIR* d = ::opendir(folderOf(path_).c_str());
  if (!d) return;
  const std::string base = baseOf(path_);
  // These match the names underNewName builds for flush and keepBackup, such as
  // store.json.tmp-812-0; a new stem there must be added here or its leftovers stay.
  const std::string stems[] = {base + ".tmp-", base + ".bak.tmp-"};
  while (dirent* e = ::readdir(d))
    for (const std::string& stem : stems)
      if (std::strncmp(e->d_name, stem.c_str(), stem.size()) == 0)
        ::unlink((folderOf(path_) + "/" + e->d_name).c_str());
  ::closedir(d);
}

void PrefStore::open() {
  values_.clear();
  kept_.clear();
  dirty_ = flushDue_ = false;
  writable_ = true;
  failed_ = false;
  if (path_.empty()) return;
  // A medium's lock is taken by its own side (one browser tab at a time).
  const bool locked = medium_ || lockFolder();
  if (locked && lockFd_ >= 0) removeTemporaries();
  const Read main = readGeneration(false);
  if (main.kind == Read::Ok) take(main);
  if (!locked) {
    if (main.kind != Read::Ok) take(readGeneration(true));
    keepInMemory("store folder " + folderOf(path_) + " is in use by another copy of the game");
    return;
  }
  if (main.kind == Read::Ok) return;
  const Read backup = readGeneration(true);
  if (main.kind == Read::Absent && backup.kind == Read::Absent) return;  // a fresh install
  if (backup.kind == Read::Ok) take(backup);
  std::string line = "store file " + path_ + " " + (main.kind == Read::Absent ? "is missing" : main.why) + "; ";
  if (backup.kind == Read::Unreadable) line += "its backup " + backup.why + "; ";
  line += backup.kind == Read::Ok ? "loaded its backup" : "starting empty";
  // What cannot be read may still hold progress: it is never written over.
  if (main.kind == Read::Unreadable || backup.kind == Read::Unreadable) return keepInMemory(line);
  std::string why;
  if (main.kind == Read::Damaged && !setAside(main, why))
    return keepInMemory(line + "; it cannot be moved aside (" + why + ")");
  this->log(line);
}

int PrefStore::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // A string stored under the key counts as absent: "7" is not converted, the default comes back.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

void PrefStore::setInt(const std::string& key, int v) {
  values_[key] = v;
  kept_.erase(key);
  dirty_ = true;
}

void PrefStore::setString(const std::string& key, const std::string& v) {
  values_[key] = v;
  kept_.erase(key);
  dirty_ = true;
}

void PrefStore::deleteAll() {
  values_.clear();
  kept_.clear();
  dirty_ = true;
}

bool PrefStore::saveFailed(const std::string& step, int err) {
  // flush cleared dirty_ at its start; setting it again keeps the values marked as unsaved for
  // another try. failed_ stays set until the next open.
  dirty_ = true;
  failed_ = true;
  log("could not save the store " + path_ + ": " + step + ": " + reason(err));
  return false;
}

// The current generation becomes the backup in one rename, so that a backup is there at
// every moment: a hard link under a temporary name, or a copy where links fail.
bool PrefStore::keepBackup(std::string& step, int& err) {
  struct stat st {};
  // Also the case after open moved a damaged file aside: the existing .bak then stays as it is.
  if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;  // nothing to keep yet
  const std::string stem = path_ + ".bak.tmp";
  std::string name;
  // A hard link costs no copying and leaves the store under its own name too, so a crash here
  // loses neither.
  const bool linked = underNewName(stem, nextTemp_, name, [this](const std::string& n) {
    return ::link(path_.c_str(), n.c_str()) == 0;
  });
  if (!linked) {
    const Read current = read(path_);
    if (current.kind != Read::Ok) {
      step = "backup of a store that " + current.why;
      err = EIO;
      return false;
    }
    step = writeNew(stem, nextTemp_, current.text, name, err);
    if (!step.empty()) {
      step = "backup " + step;
      return false;
    }
  }
  if (::rename(name.c_str(), (path_ + ".bak").c_str()) == 0) return true;
  err = errno;
  step = "backup rename";
  ::unlink(name.c_str());
  return false;
}

namespace {
// A string as JSON text. Most need no escape and are copied as they are; the rest go
// through json, which replaces bytes that are not UTF-8 rather than refusing them.
void appendQuoted(std::string& out, const std::string& s) {
  const bool plain =
      std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
  if (!plain) {
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += s;
  out += '"';
}
}  // namespace

// The text json's dump(1) makes of the store, written out directly: the store is saved at
// every move, and building a json object of it each time cost more than the write.
std::string PrefStore::document() const {
  if (!kept_.empty()) return keptDocument();
  if (values_.empty()) return "{}";
  std::string out = "{\n";
  out.reserve(32 * values_.size());
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    out += ' ';
    appendQuoted(out, it->first);
    out += ": ";
    if (auto* i = std::get_if<int>(&it->second)) out += std::to_string(*i);
    else appendQuoted(out, std::get<std::string>(it->second));
    out += std::next(it) == values_.end() ? "\n" : ",\n";
  }
  return out + "}";
}

// With values of a newer version kept, whose JSON may nest.
std::string PrefStore::keptDocument() const {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, raw] : kept_) doc[key] = nlohmann::json::parse(raw, nullptr, false);
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) doc[key] = *i;
    else doc[key] = std::get<std::string>(v);
  }
  // Bytes that are not UTF-8 are replaced rather than refused: a save never throws.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrefStore::written(bool ok, const std::string& why) {
  if (!ok) {
    dirty_ = true;
    failed_ = true;
    log("could not save the store " + path_ + ": " + why);
    return;
  }
  if (writable_) failed_ = false;
}

bool PrefStore::flush() {
  dirty_ = flushDue_ = false;
  if (path_.empty()) return true;
  if (!writable_) {
    dirty_ = true;
    return false;
  }
  const std::string text = document();
  if (medium_) {
    // Done only once the medium says so (written).
    std::string why;
    if (medium_->write(text, why)) return true;
    written(false, why);
    return false;
  }
  std::string tmp;
  int err = 0;
  std::string step = writeNew(path_ + ".tmp", nextTemp_, text, tmp, err);
  if (!step.empty()) return saveFailed(step, err);
  if (!keepBackup(step, err)) {
    ::unlink(tmp.c_str());
    return saveFailed(step, err);
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return saveFailed("rename", err);
  }
  if (!syncFolder(path_, err)) return saveFailed("folder sync", err);
  failed_ = false;
  return true;
}

}  // namespace eng
