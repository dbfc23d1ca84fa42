// The ad manager: the rewarded video's retry on the virtual clock, the banner, and the
// game without ads.
#include <cmath>

#include "build_settings.h"
#include "app_fixture.h"
#include "frontend/AdMobManager.h"
#include "platform/ads_provider.h"

namespace {

// Notes the virtual time of every reachability question.
class AskedHost : public eng::HeadlessHost {
 public:
  bool online() const override {
    if (eng::Runtime* rt = eng::Runtime::current()) asked.push_back(rt->time());
    return isOnline;
  }
  // Mutable because online() is const yet has to record the question.
  mutable std::vector<double> asked;
};

class Ads : public AppTest {
 protected:
  void bootWith(AskedHost& h) {
    stubGame();
    launch("EndScene", &h);
    frames(1);
  }
  // Runs frames until `done` holds; the virtual time then, or -1.
  template <class F>
  double until(F done, double seconds) {
    // A frame is 0.1 s, so 5 seconds give up to 50 frames. The condition is tested before each
    // frame, so one that already holds returns the current time without running any.
    for (int i = 0; i < seconds * 10; ++i) {
      if (done()) return rt->time();
      frames(1);
    }
    return done() ? rt->time() : -1;
  }
  bool loading() { return rt->adSim().loading(); }
};

TEST_F(Ads, OfflineTheRetryAsksOnceASecondAndRequestsOnlyWhenOnline) {
  struct Case {
    double onlineAfter;  // seconds after the failure
    double requestAt;    // the retry's request, seconds after the failure
  };
  // With the host online from 2.95 s, the questions at 1 s and 2 s are answered no and the one at
  // 3 s yes, so the request comes at 3.0 after three questions.
  for (const Case c : {Case{0.05, 1.0}, Case{2.95, 3.0}, Case{3.5, 4.0}}) {
    AskedHost h;
    h.isOnline = false;
    bootWith(h);
    const double failedAt = until([&] { return !loading(); }, 2);
    ASSERT_GE(failedAt, 0);
    // Drops the questions asked up to the failure, so that the count below covers the retry alone.
    h.asked.clear();
    // The 1e-6 absorbs rounding in the summed frame times, which could otherwise cost one more
    // frame.
    until([&] { return rt->time() >= failedAt + c.onlineAfter - 1e-6; }, 10);
    EXPECT_FALSE(loading());
    h.isOnline = true;
    const double requested = until([&] { return loading(); }, 5);
    // Changes are seen only between frames, so the tolerance is one 0.1 s frame and a little
    // slack.
    EXPECT_NEAR(requested - failedAt, c.requestAt, 0.11) << c.onlineAfter;
    // One question a second, the first one second after the failure.
    for (size_t i = 0; i < h.asked.size(); ++i) EXPECT_NEAR(h.asked[i] - failedAt, i + 1.0, 0.11) << i;
    EXPECT_EQ(h.asked.size(), static_cast<size_t>(std::lround(c.requestAt)));
    EXPECT_EQ(rt->adSim().lastTestDevices(), std::vector<std::string>{"SIMULATOR"});
    // The app was launched on h, which dies at the end of this pass, so the app has to go first.
    drop();
  }
}

TEST_F(Ads, OnlineEachFailureGivesOneRequestOneSecondLater) {
  AskedHost h;
  bootWith(h);
  ASSERT_GE(until([&] { return rt->adSim().loaded(); }, 2), 0);
  int loads = 0;
  // Added after the first video has loaded, so only loads that follow the failure below are
  // counted.
  rt->adSim().video().OnAdLoaded.push_back([&] { ++loads; });
  const double failedAt = rt->time();
  // Calling the handler directly stages a failure while the host is online and a video is already
  // loaded.
  AdMobManager::instance->HandleRewardBasedVideoFailedToLoad("no fill");
  const double requested = until([&] { return loading(); }, 3);
  EXPECT_NEAR(requested - failedAt, 1.0, 0.11);
  // Five more seconds leave time for the requested video to load and for a surplus request to show
  // up as a second load.
  frames(50);
  EXPECT_EQ(loads, 1);
}

TEST_F(Ads, ClosingRequestsTheNextVideoAndTheRewardOpensTheHints) {
  AskedHost h;
  bootWith(h);
  ASSERT_GE(until([&] { return rt->adSim().loaded(); }, 2), 0);
  rt->adSim().video().Show();
  rt->adSim().skip();
  // No frame has run since the skip, so the next request must come from the closing itself and not
  // from the one-second retry.
  EXPECT_TRUE(loading());
  ASSERT_GE(until([&] { return rt->adSim().loaded(); }, 2), 0);
  rt->adSim().video().Show();
  rt->adSim().watchToEnd();
  // The reward's scene change is looked for only after a frame has run.
  frames(1);
  EXPECT_EQ(rt->activeScene(), "HintScene");
}

TEST_F(Ads, BannerCarriesItsUnitAndBothTestDevicesAndCanBeRemovedTwice) {
  boot("EndScene");
  AdMobManager& ads = *AdMobManager::instance;
  EXPECT_EQ(ads.android_BannerID, build_settings::kBannerAdUnitId);
  EXPECT_EQ(ads.android_RewardID, build_settings::kRewardAdUnitId);
  EXPECT_EQ(rt->adSim().banner(), nullptr);
  ads.RequestBanner();
  ASSERT_NE(rt->adSim().banner(), nullptr);
  EXPECT_EQ(rt->adSim().banner()->adUnitId(), build_settings::kBannerAdUnitId);
  EXPECT_EQ(rt->adSim().banner()->request().testDevices, (std::vector<std::string>{"SIMULATOR", ""}));
  ads.DestroyBanner();
  EXPECT_EQ(rt->adSim().banner(), nullptr);
  // The second removal has no banner left to act on; the test only asks that it returns normally.
  ads.DestroyBanner();
}

TEST_F(Ads, WithoutAdsTheVideoIsNotAvailableOnceASecondTheBannerDrawsNothingAndShowDoesNothing) {
  AskedHost h;
  stubGame();
  // Built by hand because launch() takes no ad provider; rt must be set here too, as the fixture's
  // helpers use it.
  app = std::make_unique<eng::HeadlessApp>(
      eng::RuntimeOptions{assets(), storePath(), "EndScene",
                          [](eng::HostOut& host) { return eng::ads::makeProvider("none", host); }},
      h);
  rt = &app->runtime();
  rt->start();
  std::vector<std::pair<double, std::string>> failures;
  // Attached before the first frame, so failures reported during the frames are caught from the
  // start.
  rt->ads().video().OnAdFailedToLoad.push_back([&](const std::string& m) { failures.emplace_back(rt->time(), m); });
  frames(1);
  AdMobManager::instance->RequestBanner();
  // With the frame above this makes 3.2 s, enough for three failures 1.1 s apart, which span 2.2
  // s.
  frames(31);
  // Each failure waits a second in the retry routine, then asks again.
  ASSERT_GE(failures.size(), 3u);
  // The expected gap is the one-second wait plus one 0.1 s frame; the tolerance accepts 0.99 to
  // 1.21 s.
  for (size_t i = 1; i < failures.size(); ++i) EXPECT_NEAR(failures[i].first - failures[i - 1].first, 1.1, 0.11) << i;
  EXPECT_EQ(failures[0].second, "not available");
  EXPECT_FALSE(eng::ads::RewardBasedVideoAd::Instance().IsLoaded());
  eng::ads::RewardBasedVideoAd::Instance().Show();
  frames(1);
  EXPECT_FALSE(rt->ads().showing());
  // The banner object exists even without ads; what must be missing is its loaded state and its
  // text in the draw list.
  ASSERT_NE(rt->ads().banner(), nullptr);
  EXPECT_FALSE(rt->ads().banner()->loaded());
  for (const eng::DrawCmd& c : rt->drawList()) EXPECT_NE(c.text, "Test Ad");
}

}  // namespace
