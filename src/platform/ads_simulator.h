// The built-in simulated ad provider: loads succeed while online after a short delay
// and fail while offline; a shown video is a full-screen overlay with a countdown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/backend.h"

namespace eng::ads {

class Simulator {
 public:
  static constexpr double kLoadDelay = 0.5;     // seconds from request to loaded/failed
  static constexpr double kVideoLength = 5.0;   // seconds until the reward

  explicit Simulator(HostOut& host) : host_(host) {}
  RewardBasedVideoAd& video() { return video_; }

  // Steps loads and the showing video; raises events.
  void update(double now, float dt);
  // Draws the banner strip and the video overlay over everything.
  void draw(std::vector<DrawCmd>& out) const;
  // A press at canvas point p: true when the overlay took it (the close control).
  bool press(float x, float y);

  bool showing() const { return showing_; }
  bool loaded() const { return loaded_; }
  bool loading() const { return loadAt_ >= 0; }
  // Plays the shown video to its end (reward, then close) / closes it early.
  void watchToEnd();
  void skip();
  const std::vector<std::string>& lastTestDevices() const { return lastDevices_; }
  // The newest banner that exists (not destroyed), or null.
  BannerView* banner() const;

  void requestVideo(const AdRequest& r, const std::string& unit);
  void show();
  void addBanner(BannerView* b);
  void removeBanner(BannerView* b);
  void loadBanner(BannerView* b);

 private:
  void close(bool rewarded);
  HostOut& host_;
  RewardBasedVideoAd video_;
  std::vector<BannerView*> banners_;
  std::vector<std::string> lastDevices_;
  double now_ = 0;
  double loadAt_ = -1;
  bool loaded_ = false;
  bool showing_ = false;
  double shownFor_ = 0;
};

}  // namespace eng::ads
