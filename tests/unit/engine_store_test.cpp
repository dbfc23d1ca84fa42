// The preference store on its file: atomic writes, backups, damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/store.h"

namespace fs = std::filesystem;
using eng::PrefStore;

namespace {

struct Logged {
  std::vector<std::string> lines;
  static void add(void* ctx, const std::string& l) { static_cast<Logged*>(ctx)->lines.push_back(l); }
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("store_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "store.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  PrefStore reopen() {
    PrefStore s(path);
    s.open(&Logged::add, &log);
    return s;
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  fs::path dir;
  std::string path;
  Logged log;
};

}  // namespace

TEST_F(StoreTest, ValuesRoundTripAndTheOtherKindReadsAsDefault) {
  PrefStore s = reopen();
  s.setInt("positions0", -1);
  s.setString("status0", "");
  s.setString("presentScene", "room1");
  ASSERT_TRUE(s.flush());
  PrefStore t = reopen();
  EXPECT_EQ(t.getInt("positions0", 7), -1);
  EXPECT_EQ(t.getString("status0", "x"), "");
  EXPECT_EQ(t.getInt("presentScene", 5), 5);
  EXPECT_EQ(t.getString("positions0", "d"), "d");
  EXPECT_EQ(t.getInt("absent", 3), 3);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreTest, ADamagedFileLoadsTheBackupOrElseStartsEmpty) {
  {
    PrefStore s = reopen();
    s.setInt("gen", 1);
    ASSERT_TRUE(s.flush());
    s.setInt("gen", 2);
    ASSERT_TRUE(s.flush());  // gen 1 is now the backup
  }
  const char* damaged[] = {"", "{\"gen\": 3", "not json", "[1, 2]", "{\"gen\": 1.5}", "{\"gen\": [1]}"};
  for (const char* text : damaged) {
    write(path, text);
    log.lines.clear();
    PrefStore s = reopen();
    EXPECT_EQ(s.getInt("gen", 0), 1) << text;
    EXPECT_EQ(log.lines.size(), 1u) << text;
    // Flushing after the fallback must not turn the damaged data into the backup.
    ASSERT_TRUE(s.flush());
    PrefStore back(path + ".bak");
    back.open(nullptr, nullptr);
    EXPECT_NE(back.getInt("gen", 0), 3) << text;
  }
  write(path, "garbage");
  write(path + ".bak", "garbage too");
  log.lines.clear();
  PrefStore s = reopen();
  EXPECT_TRUE(s.values().empty());
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(StoreTest, AProcessKilledRightAfterAFlushLeavesTheStoreWhole) {
  for (int round = 0; round < 5; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefStore s(path);
      s.open(nullptr, nullptr);
      for (int i = 0; i < 70; ++i) s.setInt("key" + std::to_string(i), round);
      s.flush();
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    PrefStore s = reopen();
    EXPECT_EQ(s.values().size(), 70u);
    EXPECT_EQ(s.getInt("key69", -1), round);
  }
  EXPECT_TRUE(log.lines.empty());
}
