// What serves the ad SDK's calls (platform/ads.h): the simulator, nothing, or the page's
// ad API. The runtime owns one, steps it each frame, draws it over everything and offers it
// each press first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/backend.h"
#include "platform/object.h"

namespace eng::ads {

// The strip a banner covers, at the bottom of the canvas as laid out; a provider without
// banners leaves it to the game. On a taller screen it keeps to the bottom of the part no
// system bar covers, as the interface over it does.
constexpr Rect kBannerArea{0, kCanvasHeight - 150, kCanvasWidth, 150};
inline Rect bannerArea(const ScreenArea& area) {
  return {0, area.safe.y + area.safe.h - kBannerArea.h, kBannerArea.w, kBannerArea.h};
}

class Provider {
 public:
  virtual ~Provider() = default;
  RewardBasedVideoAd& video() { return video_; }

  virtual void requestVideo(const AdRequest& r, const std::string& unit) = 0;
  virtual bool loaded() const = 0;
  // Shows the loaded video; does nothing when none is loaded.
  virtual void show() = 0;
  virtual void loadBanner(BannerView& b) = 0;
  void addBanner(BannerView* b);
  virtual void removeBanner(BannerView* b);
  // The newest banner that exists (not destroyed), or null.
  BannerView* banner() const;

  // Steps loads and the showing video; raises the events.
  virtual void update(double now, float dt) = 0;
  // Draws over everything on the screen `area`.
  virtual void draw(std::vector<DrawCmd>&, const ScreenArea&) const {}
  // A press at canvas point (x, y): true when the provider took it.
  virtual bool press(float, float) { return false; }
  // A video covers the game.
  virtual bool showing() const { return false; }
  // Something waits on the game's clock (a load, a video's countdown): frames must go on.
  virtual bool ticking() const { return showing(); }

 protected:
  const std::vector<BannerView*>& banners() const { return banners_; }
  static void setLoaded(BannerView& b, bool loaded) { b.loaded_ = loaded; }
  template <class... A, class F>
  void raise(const std::vector<F>& handlers, A&&... args) {
    auto copy = handlers;  // a handler may register or remove others
    for (auto& h : copy)
      if (h) h(args...);
  }

 private:
  RewardBasedVideoAd video_;
  std::vector<BannerView*> banners_;
};

// Makes the provider of a runtime; the runtime's default is the simulator.
using ProviderFactory = std::function<std::unique_ptr<Provider>(HostOut&)>;
// The providers every back end has, by name ("simulated", "none"); null for another name.
std::unique_ptr<Provider> makeProvider(const std::string& name, HostOut& host);

}  // namespace eng::ads
