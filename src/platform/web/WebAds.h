// The page's ad API as the ad provider (web/glue.js, FT.ads): rewarded videos through its
// ad breaks, the banner as a display unit the page lays over the bottom of the screen.
// Its answers come between frames; they are raised as the SDK's events on the next frame.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads_provider.h"

namespace eng::web {

// What the page's ad API answered (the numbers glue.js sends).
enum class AdEvent { Offered, Started, Viewed, Dismissed, Done, Failed };

class WebAds : public ads::Provider {
 public:
  WebAds();
  // Whether the page has the API (adBreak and adConfig).
  static bool available();

  void requestVideo(const ads::AdRequest& r, const std::string& unit) override;
  bool loaded() const override { return offered_ && !showing_; }
  void show() override;
  void loadBanner(ads::BannerView& b) override;
  void removeBanner(ads::BannerView* b) override;
  void update(double now, float dt) override;
  bool showing() const override { return showing_; }

  // From the page, at any time.
  void answer(AdEvent e, std::string text) { answers_.emplace_back(e, std::move(text)); }

 private:
  void raiseAnswer(AdEvent e, const std::string& text);
  std::vector<std::pair<AdEvent, std::string>> answers_;
  bool offered_ = false;  // an ad break offered a reward that is not shown yet
  bool showing_ = false;
};

// The provider by name: "h5" where the page has the API (else none, logged), or one that
// every back end has; an unknown name is logged and serves no ads.
std::unique_ptr<ads::Provider> makeAds(const std::string& name, HostOut& host);

}  // namespace eng::web
