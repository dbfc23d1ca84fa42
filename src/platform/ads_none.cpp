/*
 * Answers a video request with a failure event on a later update.
 */
#include "platform/ads_none.h"

namespace eng::ads {

void NoAds::requestVideo(const AdRequest&, const std::string&) { failing_ = true; }

void NoAds::update(double, float) {
  if (!failing_) return;
  // Cleared before the event, so that a handler may request again and get its own failure.
  failing_ = false;
  raise(video().OnAdFailedToLoad, std::string("not available"));
}

}  // namespace eng::ads
