/*
 * Hands the store URL, copied from the build settings at construction, to the platform when
 * Onclick_link runs.
 */
#include "fairies/EndManager.h"

#include "build_settings.h"

EndManager::EndManager() : url(build_settings::kStoreUrl) {}

void EndManager::Register(eng::ClassBuilder<EndManager>& b) {
  b.state("url", &EndManager::url).handler("Onclick_link", &EndManager::Onclick_link);
}

void EndManager::Onclick_link() { eng::Application::OpenURL(url); }

ENG_REGISTER(EndManager);
