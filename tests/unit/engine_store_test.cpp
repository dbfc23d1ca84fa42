// The preference store on its file: atomic writes, backups, damaged and hostile files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/store.h"

namespace fs = std::filesystem;
using eng::PrefStore;

namespace {

// The store's log lines while it lives.
struct Logged {
  std::vector<std::string> lines;
  // Declared after lines, so it is destroyed first and the sink never writes to a dead vector. The
  // lambda holds this, so a Logged must stay where it was made.
  eng::LogTo to{[this](const std::string& l, bool) { lines.push_back(l); }};
};

// The temporary stream closes at the end of the statement, so the next line already finds the
// whole text on disk.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string, not as an error.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a fresh folder and a log that is listening before the test body opens a store.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("store_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "store.json").string();
  }
  void TearDown() override {
    // A test may leave the folder without write permission, and then its files could not be
    // removed.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  // Reads the disk anew, as a fresh start of the game would. The caller owns the store, and a
  // second one on the same folder cannot save while it lives.
  PrefStore reopen() {
    PrefStore s(path);
    s.open();
    return s;
  }
  // Two generations: "gen" 1 in the backup, 2 in the store.
  void twoGenerations() {
    // Two flushes are needed: the second turns the file left by the first into the backup. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    PrefStore s = reopen();
    s.setInt("gen", 1);
    ASSERT_TRUE(s.flush());
    s.setInt("gen", 2);
    ASSERT_TRUE(s.flush());
  }

  fs::path dir;
  std::string path;
  Logged log;
};

}  // namespace

TEST_F(StoreTest, ValuesRoundTripAndTheOtherKindReadsAsDefault) {
  {
    // The block ends this store before the next one opens the same folder.
    PrefStore s = reopen();
    s.setInt("positions0", -1);
    s.setString("status0", "");
    s.setString("presentScene", "room1");
    // Each of the two bad bytes becomes U+FFFD, which is three bytes in UTF-8, so six bytes are
    // read back below.
    s.setString("bytes", "\xff\xfe");  // not UTF-8: replaced, never a failed save
    ASSERT_TRUE(s.flush());
  }
  PrefStore t = reopen();
  EXPECT_EQ(t.getInt("positions0", 7), -1);
  // An empty string is a stored value, so the default "x" must not come back.
  EXPECT_EQ(t.getString("status0", "x"), "");
  EXPECT_EQ(t.getInt("presentScene", 5), 5);
  EXPECT_EQ(t.getString("positions0", "d"), "d");
  EXPECT_EQ(t.getInt("absent", 3), 3);
  EXPECT_EQ(t.getString("bytes", ""), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(log.lines.empty());
  // A save leaves the store, its backup and the lock, and no temporary behind.
  ASSERT_TRUE(t.flush());
  // A set, because a folder is listed in no fixed order. The flush above is the second on this
  // folder, so there was an older file to back up.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"store.json", "store.json.bak", "store.json.lock"}));
}

// The file holds what json itself writes of the values, byte for byte, whatever the strings.
TEST_F(StoreTest, TheFileIsJsonsOwnTextOfTheValues) {
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
  // value must be one to land on the int side of the variant.
  const std::vector<std::pair<std::string, PrefStore::Value>> cases = {{"plain", std::string("room1")},
                                                                       {"empty", std::string()},
                                                                       {"quote\"key", std::string("a\"b\\c")},
                                                                       {"ctl", std::string("tab\tnl\n\x01")},
                                                                       {"jp", std::string("妖精")},
                                                                       {"bad", std::string("\xff\xfe")},
                                                                       {"neg", -2147483647 - 1},
                                                                       {"zero", 0},
                                                                       {"big", 2147483647}};
  {
    PrefStore s = reopen();
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(read(path), "{}");
  }
  // One entry needs no comma, nine do. The cases are not in key order, while json sorts its keys,
  // so the store must write them sorted too.
  for (size_t n : {size_t{1}, cases.size()}) {
    PrefStore s = reopen();
    // Drops what the test has saved so far, so that only this round's n values are in the file.
    s.deleteAll();
    nlohmann::json expected = nlohmann::json::object();
    for (size_t i = 0; i < n; ++i) {
      const auto& [key, v] = cases[i];
      if (auto* k = std::get_if<int>(&v)) {
        s.setInt(key, *k);
        expected[key] = *k;
      } else {
        s.setString(key, std::get<std::string>(v));
        expected[key] = std::get<std::string>(v);
      }
    }
    ASSERT_TRUE(s.flush());
    // Indent of one space, non-ASCII text left as it is, and bad bytes replaced where dump would
    // otherwise throw.
    EXPECT_EQ(read(path), expected.dump(1, ' ', false, nlohmann::json::error_handler_t::replace)) << n;
  }
}

TEST_F(StoreTest, ADamagedFileLoadsTheBackupOrElseStartsEmpty) {
  twoGenerations();
  // The last two are less plain: an array is valid JSON but not an object, and a whole object with
  // text after it still counts as damaged.
  const char* damaged[] = {"", "{\"gen\": 3", "not json", "[1, 2]", "{\"gen\": 3} x"};
  for (const char* text : damaged) {
    write(path, text);
    log.lines.clear();
    PrefStore s = reopen();
    EXPECT_EQ(s.getInt("gen", 0), 1) << text;
    EXPECT_EQ(log.lines.size(), 1u) << text;
    // Flushing after the fallback must not turn the damaged data into the backup.
    ASSERT_TRUE(s.flush());
    // The next round needs this as well, since it reads gen 1 from the same backup.
    EXPECT_EQ(read(path + ".bak").find("3"), std::string::npos) << text;
  }
  // With both files damaged the store starts empty, and still logs one line, not one for each
  // file.
  write(path, "garbage");
  write(path + ".bak", "garbage too");
  log.lines.clear();
  PrefStore s = reopen();
  EXPECT_TRUE(s.values().empty());
  EXPECT_EQ(log.lines.size(), 1u);
}

namespace {

// A save folder made by `setup` (as the test's own user), then opened and saved by a
// child process as a plain user, so that permissions hold even for root; the child is
// killed when it blocks.
struct HostileCase {
  const char* name;
  std::function<void(const fs::path& dir)> setup;
  // Must equal the first line openAndSave builds, word for word. keys counts what opening loaded,
  // and logs counts the lines of opening and saving together.
  const char* effect;      // what the child saw, opening then saving "gen" 9
  bool untouched = false;  // the store file still holds what setup left there
};

// The number tells the source: gen=1 came from the backup, gen=2 from the store file, and gen=0 is
// the default when neither was loaded.
const std::string kGen1 = "{\"gen\": 1}";
const std::string kGen2 = "{\"gen\": 2}";

void backupAnd(const fs::path& d, const std::string& store) {
  write(d / "store.json.bak", kGen1);
  write(d / "store.json", store);
}

void unreadable(const fs::path& file) { fs::permissions(file, fs::perms::none); }

// Two outcomes to keep apart. A file that permissions keep from being read turns saving off, as it
// may hold good data; one that is damaged, too large or not a regular file gives way to the backup
// and saving goes on.
const std::vector<HostileCase> kHostile = {
    {"absent (a fresh install)", [](const fs::path&) {}, "gen=0 keys=0 saving=yes flush=ok logs=0"},
    {"unreadable, no backup",
     [](const fs::path& d) {
       write(d / "store.json", kGen2);
       unreadable(d / "store.json");
     },
     "gen=0 keys=0 saving=no flush=failed logs=1", true},
    {"unreadable, with backup",
     [](const fs::path& d) {
       backupAnd(d, kGen2);
       unreadable(d / "store.json");
     },
     "gen=1 keys=1 saving=no flush=failed logs=1", true},
    {"damaged, backup unreadable",
     [](const fs::path& d) {
       backupAnd(d, "garbage");
       unreadable(d / "store.json.bak");
     },
     "gen=0 keys=0 saving=no flush=failed logs=1", true},
    {"folder unreadable",
     [](const fs::path& d) {
       fs::create_directory(d / "in");
       write(d / "in" / "store.json", kGen2);
     },
     "gen=0 keys=0 saving=no flush=failed logs=1"},
    {"wrong kinds",
     [](const fs::path& d) {
       // Only "gen" and "s" are an int and a string, hence two keys; one log line covers the other
       // five.
       write(d / "store.json", R"({"gen": 2, "t": true, "f": 1.5, "n": null, "a": [], "o": {}, "s": "x"})");
     },
     "gen=2 keys=2 saving=yes flush=ok logs=1"},
    {"out of range",
     [](const fs::path& d) {
       // Only gen, max and min fit an int. 4294967296 cut to 32 bits would read as 0, so a value
       // must be refused, not cut.
       write(d / "store.json", R"({"gen": 2, "flag": 4294967296, "slot": -2147483649, "u": 18446744073709551615,
                                   "big": 100000000000000000000000, "max": 2147483647, "min": -2147483648})");
     },
     "gen=2 keys=3 saving=yes flush=ok logs=1"},
    {"very long string",
     [](const fs::path& d) {
       // One byte over the limit, once as a value and once as a key; both are left out and only
       // "gen" counts.
       const std::string longer(PrefStore::kMaxStringBytes + 1, 'r');
       write(d / "store.json", "{\"gen\": 2, \"presentScene\": \"" + longer + "\", \"" + longer + "\": 1}");
     },
     "gen=2 keys=1 saving=yes flush=ok logs=1"},
    {"FIFO",
     [](const fs::path& d) {
       // A plain open for reading waits on a FIFO until someone writes to it, which would hang the
       // game at its start.
       write(d / "store.json.bak", kGen1);
       ::mkfifo((d / "store.json").c_str(), 0644);
     },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"link to /dev/zero",
     [](const fs::path& d) {
       // Reading /dev/zero never reaches an end, so a store that read until end of file would not
       // come back.
       write(d / "store.json.bak", kGen1);
       fs::create_symlink("/dev/zero", d / "store.json");
     },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"a folder",
     [](const fs::path& d) {
       write(d / "store.json.bak", kGen1);
       fs::create_directory(d / "store.json");
     },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"oversized",
     [](const fs::path& d) {
       // Stays valid JSON, so only its size can be the reason to refuse it. The growing length
       // gives each key a name of its own.
       std::string big = "{\"gen\": 2";
       while (big.size() <= PrefStore::kMaxFileBytes) big += ", \"k" + std::to_string(big.size()) + "\": 0";
       backupAnd(d, big + "}");
     },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"NUL bytes", [](const fs::path& d) { backupAnd(d, std::string(64, '\0')); },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"invalid UTF-8", [](const fs::path& d) { backupAnd(d, "{\"gen\": 2, \"s\": \"\xff\"}"); },
     "gen=1 keys=1 saving=yes flush=ok logs=1"},
    {"read-only folder",
     [](const fs::path& d) {
       // The file can be read, but nothing new can be made beside it: saving looks possible after
       // opening and fails at the flush.
       write(d / "store.json", kGen2);
       fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
     },
     "gen=2 keys=1 saving=yes flush=failed logs=1", true},
};

// Runs in the child: the effect line, or a reason.
std::string openAndSave(const std::string& path, bool secondCopy) {
  // The first copy opens before the log below exists and stays alive to the end, so the second
  // store meets a folder already in use.
  std::unique_ptr<PrefStore> first;
  if (secondCopy) {
    const eng::LogTo quiet(nullptr);
    first = std::make_unique<PrefStore>(path);
    first->open();
  }
  Logged log;
  PrefStore s(path);
  s.open();
  std::ostringstream out;
  // The keys are counted before "gen" is set, so they are the ones opening found.
  out << "gen=" << s.getInt("gen", 0) << " keys=" << s.values().size() << " saving=" << (s.writable() ? "yes" : "no");
  s.setInt("gen", 9);
  const bool flushed = s.flush();
  out << " flush=" << (flushed ? "ok" : "failed") << " logs=" << log.lines.size();
  // failed() must agree with what flush returned. Any disagreement lengthens the first line, and
  // the comparison with the case's effect fails.
  if (flushed && s.failed()) out << " (failed() after a good save)";
  if (!flushed && !s.failed()) out << " (failed() not set)";
  if (secondCopy) {
    const eng::LogTo quiet(nullptr);
    if (!first->flush()) out << " (the first copy cannot save)";
  }
  // The log text starts on a new line, so the tests can cut it off before comparing and still
  // print it when they fail.
  for (const auto& l : log.lines) out << "\n  " << l;
  return out.str();
}

// The effect line of one case, from a child that drops root and is killed after 5 s.
std::string runCase(const fs::path& dir, const std::string& path, bool secondCopy) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(5);
    // Root passes permission checks, so the child becomes a plain user. It hands over the files
    // first, as only root may, and they must be its own for the owner's permissions to apply.
    // lchown changes a link itself, not /dev/zero behind it.
    if (::geteuid() == 0) {
      for (const auto& e : fs::recursive_directory_iterator(dir)) ::lchown(e.path().c_str(), 65534, 65534);
      ::lchown(dir.c_str(), 65534, 65534);
      // The group goes first: once the user has changed, the right to change the group is gone.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    }
    const std::string effect = openAndSave(path, secondCopy);
    // The child leaves by _exit, so it never runs the fixture's TearDown, which would delete the
    // folder under the parent.
    if (::write(fds[1], effect.data(), effect.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string effect;
  char buf[4096];
  // read returns 0 only when no write end is open, which is why the parent closed its own above.
  // Reading before waitpid keeps a child with much to say from blocking on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) effect.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The alarm ends a blocked child this way. A child that left with 3 or 4 sent no whole effect,
  // so it matches no case either.
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status)) + " (blocked?)";
  return effect;
}

}  // namespace

TEST_F(StoreTest, HostileFilesAreReadWithinLimitsAndWhatCannotBeReadIsNeverWrittenOver) {
  for (const HostileCase& c : kHostile) {
    // The case before may have left the folder read-only, and remove_all would then fail.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.setup(dir);
    const bool inFolder = fs::exists(dir / "in");
    const fs::path store = inFolder ? dir / "in" / "store.json" : dir / "store.json";
    if (inFolder) fs::permissions(dir / "in", fs::perms::none);
    const std::string before = fs::is_regular_file(fs::symlink_status(store)) ? read(store) : "";
    const std::string effect = runCase(dir, store.string(), false);
    EXPECT_EQ(effect.substr(0, effect.find('\n')), c.effect) << c.name << "\n" << effect;
    // The next round restores only the outer folder's permissions, so this one must be open again
    // to be removed.
    if (inFolder) fs::permissions(dir / "in", fs::perms::owner_all);
    if (c.untouched) {
      EXPECT_EQ(read(store), before) << c.name;
    }
  }
}

TEST_F(StoreTest, ASecondCopyOnTheSameFolderReadsButNeverWrites) {
  write(path, kGen2);
  const std::string effect = runCase(dir, path, true);
  EXPECT_EQ(effect.substr(0, effect.find('\n')), "gen=2 keys=1 saving=no flush=failed logs=1") << effect;
  EXPECT_NE(effect.find("another copy"), std::string::npos) << effect;
  // The first copy's save is the one on disk.
  PrefStore s = reopen();
  // The first copy loaded 2 and saved it again; a write by the second would have left 9.
  EXPECT_EQ(s.getInt("gen", 0), 2);
}

TEST_F(StoreTest, AProcessKilledRightAfterAFlushLeavesTheStoreWhole) {
  for (int round = 0; round < 5; ++round) {
    // SIGKILL lets no destructor run in the child, so whatever the parent finds was put on disk by
    // flush itself.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefStore s(path);
      const eng::LogTo quiet(nullptr);
      s.open();
      for (int i = 0; i < 70; ++i) s.setInt("key" + std::to_string(i), round);
      s.flush();
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    PrefStore s = reopen();
    EXPECT_EQ(s.values().size(), 70u);
    // The rounds set the same 70 keys, so the count alone could come from an older save; the value
    // shows it is this round's.
    EXPECT_EQ(s.getInt("key69", -1), round);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, KeysTheGameDoesNotReadAreKeptAsTheyWereUntilSetOrDeleted) {
  const std::string newer = R"({"gen": 1, "ratio": 1.5, "on": true, "none": null, "list": [1, "a"],)"
                            R"( "obj": {"k": [2]}, "big": 4294967296, "long": ")" + std::string(5000, 'x') + R"("})";
  write(path, newer);
  {
    PrefStore s = reopen();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("kept as they are"), std::string::npos) << log.lines[0];
    // The file does hold "on", as a bool, but a reader asking for an int gets the default.
    EXPECT_EQ(s.getInt("on", 7), 7);  // still read as absent
    s.setInt("gen", 2);
    s.setString("ratio", "now a string");
    ASSERT_TRUE(s.flush());
  }
  auto doc = nlohmann::json::parse(read(path));
  auto want = nlohmann::json::parse(newer);
  want["gen"] = 2;
  want["ratio"] = "now a string";
  // Compared as parsed values, so key order and spacing do not matter. Only the two keys set above
  // may differ from the first text.
  EXPECT_EQ(doc, want);
  PrefStore s = reopen();
  // Deleting everything takes the kept keys along, not just those the game can read.
  s.deleteAll();
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(nlohmann::json::parse(read(path)), nlohmann::json::object());
}

namespace {

// The browser's storage as the store sees it: two generations, written or refused.
struct FakeMedium : eng::StoreMedium {
  // An optional tells a missing generation from one whose text is empty.
  std::optional<std::string> main, backup, aside;
  // While set, write fails with a reason and leaves both generations as they were.
  bool refuse = false;
  Kind read(bool bak, std::string& text, std::string&) override {
    const auto& g = bak ? backup : main;
    if (!g) return Kind::Absent;
    text = *g;
    return Kind::Ok;
  }
  bool write(const std::string& text, std::string& why) override {
    if (refuse) {
      why = "QuotaExceededError";
      return false;
    }
    // The old text must move to the backup before it is replaced. With no main text the backup
    // stays, which is what protects it after setAside.
    if (main) backup = main;
    main = text;
    return true;
  }
  // Takes the damaged text out of main, so the next write cannot turn it into the backup.
  bool setAside(const std::string& text, std::string&) override {
    aside = text;
    main.reset();
    return true;
  }
};

}  // namespace

TEST_F(StoreTest, OnAMediumTheDamagedStoreRulesAreTheFilesOwn) {
  FakeMedium m;
  m.main = "{\"gen\": 3";
  m.backup = kGen1;
  PrefStore s("browser storage");
  // The medium is set before open, which has to read from it.
  s.useMedium(&m);
  s.open();
  EXPECT_EQ(s.getInt("gen", 0), 1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("is damaged; loaded its backup"), std::string::npos) << log.lines[0];
  EXPECT_EQ(m.aside, "{\"gen\": 3");
  // The first save leaves the backup as it was, not the damaged text.
  s.setInt("gen", 4);
  // Setting aside emptied main, so this write stores gen 4 and leaves gen 1 in the backup.
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(m.backup, kGen1);
  // Refused now, or later: failed until a save gets through again.
  m.refuse = true;
  // Nothing was set since the last good flush, yet flush must still try the medium and report the
  // refusal.
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(s.failed());
  m.refuse = false;
  EXPECT_TRUE(s.flush());
  // An outcome that arrives after flush has already returned true. A late failure makes the store
  // dirty again, so the values count as unsaved.
  s.written(false, "QuotaExceededError");
  EXPECT_TRUE(s.failed());
  EXPECT_TRUE(s.dirty());
  s.written(true, "");
  EXPECT_FALSE(s.failed());
}
