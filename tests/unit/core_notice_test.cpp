// The notice that progress cannot be saved: once, for a few seconds, in the game's language,
// over every screen, taking no taps.
#include "core/Global.h"
#include "core/SaveNotice.h"
#include "core_app.h"

namespace {

using Notice = CoreApp;

eng::GameObject* noticeOf(SaveNotice& n) { return n.notice.get(); }

TEST_F(Notice, SaysOnceInTheGamesLanguageThatProgressCannotBeSavedAndLetsTapsThrough) {
  for (const char* lang : {"ja", "en"}) {
    host.lang = lang;
    // Another copy of the game holds the save folder.
    eng::PrefStore other(storePath());
    other.open(nullptr, nullptr);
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
    rt.reset();
  }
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
