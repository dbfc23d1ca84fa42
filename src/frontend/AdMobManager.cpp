/*
 * Keeps one ad manager alive across scenes, with a rewarded video on order. Awake settles which
 * instance serves; Start hooks the SDK's events to it and places the first request. From then on
 * the requests chain themselves: a closed video asks for the next, and a failed load waits for the
 * network before asking again. A reward opens the hint screen. The banner is separate, created and
 * removed on request.
 */
#include "frontend/AdMobManager.h"

#include "build_settings.h"

AdMobManager* AdMobManager::instance = nullptr;

namespace {

const char* const kTestDevice = "SIMULATOR";

// The SDK keeps its handlers for the whole run: they reach whichever manager is serving.
template <class... A>
auto toInstance(void (AdMobManager::*handler)(A...)) {
  // The lambda holds just the member pointer and looks up instance at each event, so an event that
  // comes with no manager left is dropped.
  return [handler](const std::decay_t<A>&... args) {
    if (AdMobManager::instance) (AdMobManager::instance->*handler)(args...);
  };
}

}  // namespace

void AdMobManager::Register(eng::ClassBuilder<AdMobManager>& b) {
  b.loads("HintScene");
  b.state("android_BannerID", &AdMobManager::android_BannerID)
      .state("android_RewardID", &AdMobManager::android_RewardID)
      .state("deviceID1", &AdMobManager::deviceID1);
  b.handler("RequestRewardBasedVideo", &AdMobManager::RequestRewardBasedVideo)
      .handler("RequestBanner", &AdMobManager::RequestBanner)
      .handler("DestroyBanner", &AdMobManager::DestroyBanner)
      .handler("HandleRewardBasedVideoLoaded", &AdMobManager::HandleRewardBasedVideoLoaded)
      .handler("HandleRewardBasedVideoOpened", &AdMobManager::HandleRewardBasedVideoOpened)
      .handler("HandleRewardBasedVideoStarted", &AdMobManager::HandleRewardBasedVideoStarted)
      .handler("HandleRewardBasedVideoClosed", &AdMobManager::HandleRewardBasedVideoClosed)
      .handler("HandleRewardBasedVideoLeftApplication", &AdMobManager::HandleRewardBasedVideoLeftApplication);
}

// The first instance claims the static pointer and survives scene loads; a later one destroys its
// own object, though the rest of Awake still runs for it.
void AdMobManager::Awake() {
  if (!instance) {
    instance = this;
    eng::DontDestroyOnLoad(gameObject());
  } else {
    eng::Destroy(gameObject());
  }
  android_BannerID = build_settings::kBannerAdUnitId;
  android_RewardID = build_settings::kRewardAdUnitId;
  deviceID1 = "";
}

void AdMobManager::Start() {
  // A duplicate may reach its first frame before it is gone; it must not register twice.
  if (instance != this) return;
  rewardBasedVideo = &eng::ads::RewardBasedVideoAd::Instance();
  // The handlers are hooked before the first request at the end of Start, so that its success or
  // failure cannot be missed.
  rewardBasedVideo->OnAdLoaded.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoLoaded));
  rewardBasedVideo->OnAdFailedToLoad.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoFailedToLoad));
  rewardBasedVideo->OnAdOpening.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoOpened));
  rewardBasedVideo->OnAdStarted.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoStarted));
  rewardBasedVideo->OnAdRewarded.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoRewarded));
  rewardBasedVideo->OnAdClosed.push_back(toInstance(&AdMobManager::HandleRewardBasedVideoClosed));
  rewardBasedVideo->OnAdLeavingApplication.push_back(
      toInstance(&AdMobManager::HandleRewardBasedVideoLeftApplication));
  RequestRewardBasedVideo();
}

void AdMobManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Can be reached by name before Start has run, while the video is still null; the call then logs
// and requests nothing.
void AdMobManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) {
    eng::Debug::LogError("AdMobManager: no rewarded video yet");
    return;
  }
  adRequest = eng::ads::AdRequest::Builder().AddTestDevice(kTestDevice).Build();
  rewardBasedVideo->LoadAd(adRequest, android_RewardID);
}

void AdMobManager::RequestBanner() {
  bannerView = std::make_shared<eng::ads::BannerView>(android_BannerID, eng::ads::AdSize::SmartBanner,
                                                      eng::ads::AdPosition::Bottom);
  bannerView->LoadAd(eng::ads::AdRequest::Builder().AddTestDevice(kTestDevice).AddTestDevice(deviceID1).Build());
}

// Clearing the pointer makes a second call do nothing, as does a call before a banner was
// requested.
void AdMobManager::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

void AdMobManager::HandleRewardBasedVideoLoaded() {}

void AdMobManager::HandleRewardBasedVideoFailedToLoad(const std::string&) { StartCoroutine(_waitConnectReward()); }

void AdMobManager::HandleRewardBasedVideoOpened() {}

void AdMobManager::HandleRewardBasedVideoStarted() {}

void AdMobManager::HandleRewardBasedVideoRewarded(const eng::ads::Reward&) { eng::SceneManager::LoadScene("HintScene"); }

// Orders the next video at each close, whether or not a reward was given.
void AdMobManager::HandleRewardBasedVideoClosed() { RequestRewardBasedVideo(); }

void AdMobManager::HandleRewardBasedVideoLeftApplication() {}

// The wait comes before the first test, so a load that fails while online is retried after about a
// second, not at once. Offline for 3.5 seconds, the tests at 1, 2 and 3 go by and the one at 4
// sends the request; if that fails too, the failure handler starts a new routine.
eng::Routine AdMobManager::_waitConnectReward() {
  // Offline: test once a second and request nothing; online: one request.
  while (true) {
    co_await eng::WaitForSeconds{1};
    if (eng::Application::internetReachability() != eng::NetworkReachability::NotReachable) {
      RequestRewardBasedVideo();
      co_return;
    }
  }
}

ENG_REGISTER(AdMobManager);
