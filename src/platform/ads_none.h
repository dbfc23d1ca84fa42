// No advertising: banners never load, so none is drawn, and every rewarded video fails to
// load as "not available", which the game meets with its own failure path.
#pragma once

#include "platform/ads_provider.h"

namespace eng::ads {

class NoAds : public Provider {
 public:
  void requestVideo(const AdRequest& r, const std::string& unit) override;
  bool loaded() const override { return false; }
  void show() override {}
  void loadBanner(BannerView&) override {}
  void update(double now, float dt) override;

 private:
  bool failing_ = false;  // a request waits for its failure, raised on the next frame as an SDK would
};

}  // namespace eng::ads
