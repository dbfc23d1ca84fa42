// The notice that progress cannot be saved: once, for a few seconds, in the game's language,
// over every screen, taking no taps.
#include "core/Global.h"
#include "core/SaveNotice.h"
#include "app_fixture.h"

namespace {

using Notice = AppTest;

eng::GameObject* noticeOf(SaveNotice& n) { return n.notice.get(); }

TEST_F(Notice, SaysOnceInTheGamesLanguageThatProgressCannotBeSavedAndLetsTapsThrough) {
  for (const char* lang : {"ja", "en"}) {
    host.lang = lang;
    // Another copy of the game holds the save folder.
    eng::PrefStore other(storePath());
    {
      const eng::LogTo quiet(nullptr);
      other.open();
    }
    boot("SplashScene");
    SaveNotice* n = live<SaveNotice>();
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(n->notice);
    EXPECT_TRUE(n->notice.activeInHierarchy()) << lang;
    EXPECT_EQ(n->message->text, std::string(lang) == "ja" ? "進行状況を保存できません" : "Progress cannot be saved");
    EXPECT_TRUE(logged("in use by another copy of the game"));
    const eng::Rect r = noticeOf(*n)->worldRect();
    eng::GameObject* graphic = nullptr;
    rt->hitTest({r.x + r.w / 2, r.y + r.h / 2}, &graphic);
    EXPECT_NE(graphic, noticeOf(*n));
    // It stays over the next scene, then goes for good.
    frames(45);
    EXPECT_EQ(rt->activeScene(), "TitleScene");
    EXPECT_TRUE(n->notice.activeInHierarchy());
    frames(20);
    EXPECT_FALSE(n->notice.activeInHierarchy());
    frames(20);
    EXPECT_FALSE(n->notice.activeInHierarchy());
    drop();
  }
}

namespace {

// Storage that refuses writes while `full`, and says at once when one is done.
struct Medium : eng::StoreMedium {
  bool full = false;
  eng::PrefStore* store = nullptr;
  Kind read(bool, std::string&, std::string&) override { return Kind::Absent; }
  bool write(const std::string&, std::string& why) override {
    why = "the disk is full";
    if (!full) store->written(true, "");
    return !full;
  }
  bool setAside(const std::string&, std::string&) override { return true; }
};

}  // namespace

TEST_F(Notice, SaysOnceWhenSavingStopsAndOnceWhenItWorksAgain) {
  host.lang = "en";
  Medium medium;
  stubGame();
  app = std::make_unique<eng::HeadlessApp>(eng::RuntimeOptions{assets(), "medium", "GameScene"}, host);
  rt = &app->runtime();
  rt->store().useMedium(&medium);
  medium.store = &rt->store();
  rt->start();
  frames(2);
  SaveNotice* n = live<SaveNotice>();
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->notice.activeInHierarchy());
  medium.full = true;
  for (int save = 0; save < 3; ++save) {
    Global::instance->OnSave();
    frames(2);
  }
  EXPECT_TRUE(n->notice.activeInHierarchy());
  EXPECT_EQ(n->message->text, "Progress cannot be saved");
  medium.full = false;
  Global::instance->OnSave();
  frames(2);
  EXPECT_TRUE(n->notice.activeInHierarchy());
  EXPECT_EQ(n->message->text, "Progress can be saved again");
  const auto said = [&](const char* text) { return std::count(host.lines.begin(), host.lines.end(), text); };
  EXPECT_EQ(said("LOG: notice shown: Progress cannot be saved"), 1);
  EXPECT_EQ(said("LOG: notice: Progress can be saved again"), 1);
  frames(70);
  EXPECT_FALSE(n->notice.activeInHierarchy());
  drop();
}

TEST_F(Notice, StaysHiddenWhileSavesSucceed) {
  boot();
  Global::instance->OnSave();
  frames(5);
  SaveNotice* n = live<SaveNotice>();
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->notice.activeInHierarchy());
}

}  // namespace
