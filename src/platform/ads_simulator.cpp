/*
 * Runs ads on the game's clock: a request only sets a due time, and update settles it by whether
 * the host is online at that moment. A loaded video is used up by show, which starts the
 * countdown. Its end or the close control then leads to close, with or without the reward.
 */
#include "platform/ads_simulator.h"

#include <algorithm>

namespace eng::ads {

namespace {
// The overlay's close control, top right.
constexpr Rect kCloseRect{900, 60, 140, 140};
}  // namespace

void Simulator::requestVideo(const AdRequest& r, const std::string&) {
  lastDevices_ = r.testDevices;
  loaded_ = false;
  // Counted from the last update: a request after the update at 10.0 is due at 10.5. A new request
  // replaces one still waiting.
  loadAt_ = now_ + kLoadDelay;
}

void Simulator::show() {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  shownFor_ = 0;
  raise(video().OnAdOpening);
  raise(video().OnAdStarted);
}

void Simulator::loadBanner(BannerView& b) { b.loadAt_ = now_ + kLoadDelay; }

void Simulator::update(double now, float dt) {
  now_ = now;
  for (BannerView* b : banners())
    if (b->loadAt_ >= 0 && now_ >= b->loadAt_) {
      b->loadAt_ = -1;
      // A banner that comes due offline just stays unloaded; no event is raised for it.
      setLoaded(*b, host_.online());
    }
  if (loadAt_ >= 0 && now_ >= loadAt_) {
    // Cleared before the events, so that a handler may request the next video without losing its
    // due time.
    loadAt_ = -1;
    if (host_.online()) {
      loaded_ = true;
      raise(video().OnAdLoaded);
    } else {
      raise(video().OnAdFailedToLoad, std::string("Network Error"));
    }
  }
  // A video shown by an OnAdLoaded handler above already counts this frame's dt.
  if (!showing_) return;
  shownFor_ += dt;
  if (shownFor_ >= kVideoLength) close(true);
}

bool Simulator::ticking() const {
  if (showing_ || loading()) return true;
  const auto& all = banners();
  return std::any_of(all.begin(), all.end(), [](const BannerView* b) { return b->loadAt_ >= 0; });
}

void Simulator::close(bool rewarded) {
  // Cleared first, so that handlers find the video over; the reward comes before the close event.
  showing_ = false;
  if (rewarded) raise(video().OnAdRewarded, Reward{});
  raise(video().OnAdClosed);
}

void Simulator::watchToEnd() {
  if (showing_) close(true);
}

void Simulator::skip() {
  if (showing_) close(false);
}

bool Simulator::press(float x, float y) {
  if (!showing_) return false;
  if (kCloseRect.contains(x, y)) skip();
  return true;  // the overlay takes every press while it shows
}

void Simulator::draw(std::vector<DrawCmd>& out, const ScreenArea& area) const {
  // Only the newest banner counts: while it is unloaded, an older loaded one is not drawn either.
  if (BannerView* b = banner(); b && b->loaded()) {
    DrawCmd strip;
    strip.rect = bannerArea(area);
    strip.color = {0.15f, 0.15f, 0.2f, 1};
    out.push_back(strip);
    DrawCmd label;
    label.kind = DrawCmd::Kind::Label;
    label.rect = strip.rect;
    label.text = "Test Ad";
    label.color = {1, 1, 1, 1};
    label.size = 44;
    out.push_back(label);
  }
  if (!showing_) return;
  DrawCmd cover;
  cover.rect = area.screen;
  cover.color = {0.05f, 0.05f, 0.1f, 0.95f};
  out.push_back(cover);
  DrawCmd text;
  text.kind = DrawCmd::Kind::Label;
  text.rect = {90, 800, 900, 300};
  text.color = {1, 1, 1, 1};
  text.size = 64;
  // Rounds up to whole seconds: 4.7 left shows 5, and 0.8 left shows 1.
  const int left = static_cast<int>(kVideoLength - shownFor_ + 0.999);
  text.text = "Test video\n" + std::to_string(left < 0 ? 0 : left);
  out.push_back(text);
  DrawCmd close;
  close.rect = kCloseRect;
  close.color = {0.9f, 0.9f, 0.9f, 1};
  out.push_back(close);
  DrawCmd x = text;
  x.rect = kCloseRect;
  x.color = {0, 0, 0, 1};
  x.text = "×";
  out.push_back(x);
}

}  // namespace eng::ads
