#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace eng {

namespace {

std::string readFile(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool writeAndSync(const std::string& path, const std::string& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

void syncFolder(const std::string& file) {
  std::string dir = std::filesystem::path(file).parent_path().string();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

bool PrefStore::parse(const std::string& text, std::map<std::string, Value>& out) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  std::map<std::string, Value> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (v.is_number_integer()) {
      values[key] = v.get<int>();
    } else if (v.is_string()) {
      values[key] = v.get<std::string>();
    } else {
      return false;  // a value of a kind the store never writes: the file is damaged
    }
  }
  out = std::move(values);
  return true;
}

void PrefStore::open(LogFn log, void* ctx) {
  values_.clear();
  dirty_ = false;
  if (path_.empty()) return;
  bool exists = false;
  const std::string text = readFile(path_, exists);
  if (exists && parse(text, values_)) return;
  bool backupExists = false;
  const std::string backup = readFile(path_ + ".bak", backupExists);
  if (!exists && !backupExists) return;  // a fresh install
  const bool restored = backupExists && parse(backup, values_);
  if (!restored) values_.clear();
  if (log)
    log(ctx, "store file " + path_ + (exists ? " is damaged; " : " is missing; ") +
                 (restored ? "loaded its backup" : "starting empty"));
  // The damaged file must never become the backup at the next flush.
  if (exists) std::rename(path_.c_str(), (path_ + ".damaged").c_str());
}

int PrefStore::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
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
  dirty_ = true;
}

void PrefStore::setString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_ = true;
}

void PrefStore::deleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PrefStore::flush() {
  dirty_ = false;
  if (path_.empty()) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) doc[key] = *i;
    else doc[key] = std::get<std::string>(v);
  }
  const std::string tmp = path_ + ".tmp";
  if (!writeAndSync(tmp, doc.dump(1))) {
    dirty_ = true;
    return false;
  }
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) {
    // Keep the current generation as the backup: a hard link, so the store path never
    // goes missing between the two renames.
    std::filesystem::remove(path_ + ".bak", ec);
    std::filesystem::create_hard_link(path_, path_ + ".bak", ec);
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    dirty_ = true;
    return false;
  }
  syncFolder(path_);
  return true;
}

}  // namespace eng
