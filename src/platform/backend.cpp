/*
 * Allows a URL only when it equals the build settings' store address exactly.
 */
#include "platform/backend.h"

#include "build_settings.h"

namespace eng {

bool openableURL(const std::string& url) { return url == build_settings::kStoreUrl; }

}  // namespace eng
