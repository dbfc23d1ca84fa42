// The built-in simulated ad provider: loads succeed while online after a short delay
// and fail while offline; a shown video is a full-screen overlay with a countdown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_provider.h"

namespace eng::ads {

class Simulator : public Provider {
 public:
  static constexpr double kLoadDelay = 0.5;     // seconds from request to loaded/failed
  static constexpr double kVideoLength = 5.0;   // seconds until the reward

  explicit Simulator(HostOut& host) : host_(host) {}

  void update(double now, float dt) override;
  // Draws the banner strip and the video overlay over all of the screen.
  void draw(std::vector<DrawCmd>& out, const ScreenArea& area) const override;
  // The overlay takes every press while it shows; its close control skips the video.
  bool press(float x, float y) override;

  bool showing() const override { return showing_; }
  bool loaded() const override { return loaded_; }
  bool loading() const { return loadAt_ >= 0; }
  bool ticking() const override;
  // Plays the shown video to its end (reward, then close) / closes it early.
  void watchToEnd();
  void skip();
  const std::vector<std::string>& lastTestDevices() const { return lastDevices_; }

  void requestVideo(const AdRequest& r, const std::string& unit) override;
  void show() override;
  void loadBanner(BannerView& b) override;

 private:
  void close(bool rewarded);
  HostOut& host_;
  std::vector<std::string> lastDevices_;
  double now_ = 0;
  double loadAt_ = -1;
  bool loaded_ = false;
  bool showing_ = false;
  double shownFor_ = 0;
};

}  // namespace eng::ads
