// Owner of the banner and the rewarded video.
#pragma once

#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

// Shared by the screens through the static instance, which survives scene loads; other code can
// ask for the banner or show the rewarded video through it.
class AdMobManager : public eng::Behaviour {
  ENG_COMPONENT(AdMobManager);

  static AdMobManager* instance;

  std::string android_BannerID;
  std::string android_RewardID;
  std::string deviceID1;
  eng::ads::AdRequest adRequest;
  // Points at the SDK's single object, not owned here; null until Start, so users test it before
  // Show.
  eng::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  // Empty until RequestBanner and again after DestroyBanner.
  std::shared_ptr<eng::ads::BannerView> bannerView;

  void RequestRewardBasedVideo();
  void RequestBanner();
  void DestroyBanner();

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const eng::ads::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine _waitConnectReward();
};
