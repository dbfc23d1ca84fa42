// The title's word that a new version is ready: once the browser has one, in the game's
// language, with a control that takes it.
#include "frontend/UpdateNotice.h"
#include "app_fixture.h"

namespace {

using UpdateTest = AppTest;

TEST_F(UpdateTest, TheTitleOffersANewVersionOnceOneIsReadyInTheGamesLanguageAndItsControlTakesIt) {
  for (const char* lang : {"ja", "en"}) {
    SCOPED_TRACE(lang);
    host.lang = lang;
    host.newVersion = host.tookNewVersion = false;
    boot("SplashScene");
    frames(45);
    ASSERT_EQ(rt->activeScene(), "TitleScene");
    UpdateNotice* n = live<UpdateNotice>();
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->notice.activeInHierarchy());
    host.newVersion = true;
    frames(1);
    ASSERT_TRUE(n->notice.activeInHierarchy());
    EXPECT_EQ(n->message->text, std::string(lang) == "ja" ? "新しいバージョンがあります" : "A new version is ready");
    const eng::Rect r = rt->find("update").get()->worldRect();
    rt->pointerDown({r.x + r.w / 2, r.y + r.h / 2});
    rt->pointerUp({r.x + r.w / 2, r.y + r.h / 2});
    frames(1);
    EXPECT_TRUE(host.tookNewVersion);
    drop();
  }
}

}  // namespace
