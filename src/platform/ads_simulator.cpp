/*
 * Passes the advertising calls to the running app's simulator, which plays the ad network on the
 * clock that update() hands it. A load request only sets a due time; update() later settles it by
 * whether the host is online, and for the video raises the matching event. The video goes from
 * requested to loaded to showing, and close() ends it with or without the reward. Banners enter
 * themselves as raw pointers when built and leave on Destroy or destruction. With no app running,
 * these calls have no effect.
 */
#include "platform/ads_simulator.h"

#include <algorithm>

#include "platform/runtime.h"

namespace eng::ads {

namespace {
Simulator* sim() { return Runtime::current() ? &Runtime::current()->adSim() : nullptr; }

// The arguments go to each handler as plain lvalues, not forwarded, so the first handler cannot
// move a string away from the next.
template <class... A, class F>
void raise(const std::vector<F>& handlers, A&&... args) {
  auto copy = handlers;  // a handler may register or remove others
  for (auto& h : copy)
    if (h) h(args...);
}

// The overlay's close control, top right.
constexpr Rect kCloseRect{900, 60, 140, 140};
constexpr float kBannerHeight = 150;
}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition) : adUnitId_(std::move(adUnitId)) {
  if (Simulator* s = sim()) s->addBanner(this);
}

BannerView::~BannerView() {
  if (Simulator* s = sim()) s->removeBanner(this);
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  request_ = request;
  if (Simulator* s = sim()) s->loadBanner(this);
}

void BannerView::Destroy() {
  destroyed_ = true;
  if (Simulator* s = sim()) s->removeBanner(this);
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd detached;  // only before an app runs
  return sim() ? sim()->video() : detached;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  if (Simulator* s = sim()) s->requestVideo(request, adUnitId);
}

bool RewardBasedVideoAd::IsLoaded() const { return sim() && sim()->loaded(); }

void RewardBasedVideoAd::Show() {
  if (Simulator* s = sim()) s->show();
}

// A new request discards a video that is already loaded, and restarts the delay of one still
// loading: asked at 10.0 and again at 10.3, it settles at 10.8.
void Simulator::requestVideo(const AdRequest& r, const std::string&) {
  lastDevices_ = r.testDevices;
  loaded_ = false;
  loadAt_ = now_ + kLoadDelay;
}

void Simulator::show() {
  if (!loaded_ || showing_) return;
  // Showing uses the video up, so the next show needs a new request. The state changes before the
  // events, so handlers already see the video as showing.
  loaded_ = false;
  showing_ = true;
  shownFor_ = 0;
  raise(video_.OnAdOpening);
  raise(video_.OnAdStarted);
}

void Simulator::addBanner(BannerView* b) { banners_.push_back(b); }

// Runs twice for a banner that is destroyed and then deleted; the second time finds nothing to
// erase.
void Simulator::removeBanner(BannerView* b) { banners_.erase(std::remove(banners_.begin(), banners_.end(), b), banners_.end()); }

// Leaves loaded_ alone, so a banner that is reloading stays drawn until the new load settles.
void Simulator::loadBanner(BannerView* b) { b->loadAt_ = now_ + kLoadDelay; }

BannerView* Simulator::banner() const { return banners_.empty() ? nullptr : banners_.back(); }

void Simulator::update(double now, float dt) {
  now_ = now;
  // Banners raise no events here, so no handler can change the list during the loop.
  for (BannerView* b : banners_)
    if (b->loadAt_ >= 0 && now_ >= b->loadAt_) {
      b->loadAt_ = -1;
      b->loaded_ = host_.online();
    }
  if (loadAt_ >= 0 && now_ >= loadAt_) {
    // Cleared before the events, so a handler may request the next video at once without its new
    // due time being wiped.
    loadAt_ = -1;
    if (host_.online()) {
      loaded_ = true;
      raise(video_.OnAdLoaded);
    } else {
      raise(video_.OnAdFailedToLoad, std::string("Network Error"));
    }
  }
  if (!showing_) return;
  shownFor_ += dt;
  if (shownFor_ >= kVideoLength) close(true);
}

void Simulator::close(bool rewarded) {
  // Cleared before the events, so the handlers find no video showing and a nested skip() does
  // nothing.
  showing_ = false;
  if (rewarded) raise(video_.OnAdRewarded, Reward{});
  raise(video_.OnAdClosed);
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

void Simulator::draw(std::vector<DrawCmd>& out) const {
  // Only the newest banner counts: while it is still loading, an older loaded one is not drawn.
  if (BannerView* b = banner(); b && b->loaded()) {
    DrawCmd strip;
    strip.rect = {0, kCanvasHeight - kBannerHeight, kCanvasWidth, kBannerHeight};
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
  cover.rect = {0, 0, kCanvasWidth, kCanvasHeight};
  cover.color = {0.05f, 0.05f, 0.1f, 0.95f};
  out.push_back(cover);
  DrawCmd text;
  text.kind = DrawCmd::Kind::Label;
  text.rect = {90, 800, 900, 300};
  text.color = {1, 1, 1, 1};
  text.size = 64;
  // Adding 0.999 before the cut rounds up, so the count reads 5 at the start, 4 after 1.5 seconds
  // (3.5 + 0.999 = 4.499), and 1 until almost the end.
  const int left = static_cast<int>(kVideoLength - shownFor_ + 0.999);
  text.text = "Test video\n" + std::to_string(left < 0 ? 0 : left);
  out.push_back(text);
  DrawCmd close;
  close.rect = kCloseRect;
  close.color = {0.9f, 0.9f, 0.9f, 1};
  out.push_back(close);
  // Copied from the countdown to take over its label kind and font size.
  DrawCmd x = text;
  x.rect = kCloseRect;
  x.color = {0, 0, 0, 1};
  x.text = "×";
  out.push_back(x);
}

}  // namespace eng::ads
