/*
 * Passes the game's ad calls to the provider of the current runtime, and keeps that provider's
 * list of banners. A banner enters the list when constructed and leaves it on Destroy or
 * destruction. Without a runtime the calls do nothing and no video counts as loaded.
 */
#include "platform/ads_provider.h"

#include <algorithm>

#include "platform/ads_none.h"
#include "platform/ads_simulator.h"
#include "platform/runtime.h"

namespace eng::ads {

namespace {
Provider* provider() { return Runtime::current() ? &Runtime::current()->ads() : nullptr; }
}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition) : adUnitId_(std::move(adUnitId)) {
  if (Provider* p = provider()) p->addBanner(this);
}

BannerView::~BannerView() {
  // The list holds bare pointers, so a banner must leave it before its memory goes; after Destroy
  // there is nothing left to remove.
  if (Provider* p = provider()) p->removeBanner(this);
}

void BannerView::LoadAd(const AdRequest& request) {
  // A destroyed banner is off the list, so a load could no longer be settled for it.
  if (destroyed_) return;
  request_ = request;
  if (Provider* p = provider()) p->loadBanner(*this);
}

void BannerView::Destroy() {
  destroyed_ = true;
  if (Provider* p = provider()) p->removeBanner(this);
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  static RewardBasedVideoAd detached;  // only before an app runs
  // Handlers added to the detached object do not carry over to a provider's own.
  return provider() ? provider()->video() : detached;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  if (Provider* p = provider()) p->requestVideo(request, adUnitId);
}

bool RewardBasedVideoAd::IsLoaded() const { return provider() && provider()->loaded(); }

void RewardBasedVideoAd::Show() {
  if (Provider* p = provider()) p->show();
}

void Provider::addBanner(BannerView* b) { banners_.push_back(b); }

void Provider::removeBanner(BannerView* b) {
  banners_.erase(std::remove(banners_.begin(), banners_.end(), b), banners_.end());
}

BannerView* Provider::banner() const { return banners_.empty() ? nullptr : banners_.back(); }

std::unique_ptr<Provider> makeProvider(const std::string& name, HostOut& host) {
  if (name == "simulated") return std::make_unique<Simulator>(host);
  if (name == "none") return std::make_unique<NoAds>();
  return nullptr;
}

}  // namespace eng::ads
