/*
 * Connects the game's ad provider interface to the page's FT.ads object. Requests go out through
 * the small JavaScript functions; the page answers through web_ad_event, and update raises the
 * waiting answers as video events. The offered_ and showing_ flags span one ad break, from its
 * offer to Done or Failed, and hold back new requests meanwhile.
 */
#include "platform/web/WebAds.h"

#include <emscripten.h>

#include "platform/ads_none.h"
#include "platform/runtime.h"

namespace eng::web {

namespace {

EM_JS(int, jsAdsAvailable, (), { return FT.ads.available() ? 1 : 0; });
EM_JS(void, jsAdsStart, (), { FT.ads.start(); });
EM_JS(void, jsAdsReward, (), { FT.ads.reward(); });
EM_JS(void, jsAdsShow, (), { FT.ads.show(); });
// The string reaches JavaScript as an address in the program's memory, hence UTF8ToString.
EM_JS(void, jsAdsBanner, (const char* unit), { FT.ads.banner(UTF8ToString(unit)); });
EM_JS(void, jsAdsHideBanner, (), { FT.ads.hideBanner(); });

}  // namespace

WebAds::WebAds() { jsAdsStart(); }

bool WebAds::available() { return jsAdsAvailable() != 0; }

// One ad break at a time: a new request while one is offered keeps that one.
void WebAds::requestVideo(const ads::AdRequest&, const std::string&) {
  if (offered_ || showing_) return;
  jsAdsReward();
}

void WebAds::show() {
  if (!loaded()) return;
  // Set before the event is raised, so a request made by an OnAdOpening handler is ignored.
  showing_ = true;
  raise(video().OnAdOpening);
  jsAdsShow();
}

void WebAds::loadBanner(ads::BannerView& b) {
  jsAdsBanner(b.adUnitId().c_str());
  // Marked loaded at once, without waiting for an answer from the page.
  setLoaded(b, true);
}

void WebAds::removeBanner(ads::BannerView* b) {
  Provider::removeBanner(b);
  // Asked after the base class has removed `b`, so the page's banner is hidden only when none is
  // left.
  if (!banner()) jsAdsHideBanner();
}

void WebAds::update(double, float) {
  // Taken out first: an answer that arrives while handlers run waits for the next update and
  // leaves this loop's list alone.
  auto answers = std::move(answers_);
  answers_.clear();
  for (const auto& [e, text] : answers) raiseAnswer(e, text);
}

void WebAds::raiseAnswer(AdEvent e, const std::string& text) {
  switch (e) {
    case AdEvent::Offered:
      offered_ = true;
      raise(video().OnAdLoaded);
      return;
    case AdEvent::Started:
      raise(video().OnAdStarted);
      return;
    case AdEvent::Viewed:
      // The flags stay set here, so a new video can be requested only after Done or Failed.
      raise(video().OnAdRewarded, ads::Reward{});
      return;
    case AdEvent::Dismissed:
      return;  // the break's end closes it
    case AdEvent::Done:
      // Cleared before the event, so an OnAdClosed handler can request the next video straight
      // away.
      offered_ = showing_ = false;
      raise(video().OnAdClosed);
      return;
    case AdEvent::Failed:
      offered_ = showing_ = false;
      raise(video().OnAdFailedToLoad, text);
      return;
  }
}

std::unique_ptr<ads::Provider> makeAds(const std::string& name, HostOut& host) {
  if (name == "h5") {
    // Checked before construction, because the constructor already calls the page's API.
    if (WebAds::available()) return std::make_unique<WebAds>();
    host.log("ads: the page has no ad API, so no ads are shown", false);
    return std::make_unique<ads::NoAds>();
  }
  if (auto p = ads::makeProvider(name, host)) return p;
  host.log("ads: no provider \"" + name + "\", so no ads are shown", true);
  return std::make_unique<ads::NoAds>();
}

}  // namespace eng::web

// The page's ad API answered (AdEvent's number, and the break's status for a failure).
extern "C" EMSCRIPTEN_KEEPALIVE void web_ad_event(int event, const char* text) {
  eng::Runtime* rt = eng::Runtime::current();
  auto* h5 = rt ? dynamic_cast<eng::web::WebAds*>(&rt->ads()) : nullptr;
  // An answer is dropped when no runtime exists or its provider is not a WebAds.
  if (h5) h5->answer(static_cast<eng::web::AdEvent>(event), text);
}
