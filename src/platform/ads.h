// The advertising interface: banner views and the one rewarded-video object, shaped like
// the calls the game makes of an advertising SDK. A provider (platform/ads_provider.h)
// serves it: the simulator, nothing, or the page's ad API. Every event reaches the game on
// the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng::ads {

struct AdRequest {
  std::vector<std::string> testDevices;
  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(const std::string& id) {
    r_.testDevices.push_back(id);
    return *this;
  }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  void LoadAd(const AdRequest& request);
  void Destroy();
  bool destroyed() const { return destroyed_; }
  bool loaded() const { return loaded_; }
  const std::string& adUnitId() const { return adUnitId_; }
  const AdRequest& request() const { return request_; }

 private:
  friend class Provider;
  friend class Simulator;
  std::string adUnitId_;
  AdRequest request_;
  bool destroyed_ = false;
  bool loaded_ = false;
  double loadAt_ = -1;
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// The SDK's single rewarded-video object.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  std::vector<std::function<void()>> OnAdLoaded;
  std::vector<std::function<void(const std::string&)>> OnAdFailedToLoad;
  std::vector<std::function<void()>> OnAdOpening;
  std::vector<std::function<void()>> OnAdStarted;
  std::vector<std::function<void(const Reward&)>> OnAdRewarded;
  std::vector<std::function<void()>> OnAdClosed;
  std::vector<std::function<void()>> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const;
  // Shows the loaded video; does nothing when none is loaded.
  void Show();
};

}  // namespace eng::ads
