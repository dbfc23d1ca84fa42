// The title's word that a new version is ready: once the browser has one, in the language
// of the moment (switched in the settings, it follows), with a control that takes it.
#include "app_fixture.h"
#include "frontend/SystemWindow.h"
#include "frontend/UpdateNotice.h"

namespace {

using UpdateTest = AppTest;

TEST_F(UpdateTest, TheTitleOffersANewVersionOnceOneIsReadyInTheLanguageOfTheMomentAndItsControlTakesIt) {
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
    const bool ja = std::string(lang) == "ja";
    EXPECT_EQ(n->message->text, ja ? "新しいバージョンがあります" : "A new version is ready");
    // The language switched in the settings over the title.
    call<SystemWindow>("click_Language");
    EXPECT_EQ(n->message->text, ja ? "A new version is ready" : "新しいバージョンがあります");
    EXPECT_EQ(n->label->text, ja ? "Update" : "更新する");
    const eng::Rect r = rt->find("update").get()->worldRect();
    rt->pointerDown({r.x + r.w / 2, r.y + r.h / 2});
    rt->pointerUp({r.x + r.w / 2, r.y + r.h / 2});
    frames(1);
    EXPECT_TRUE(host.tookNewVersion);
    drop();
  }
}

}  // namespace
