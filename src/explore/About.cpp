/*
 * Closes a detail view by destroying its own game object.
 */
#include "explore/About.h"

void About::Register(eng::ClassBuilder<About>& b) { b.handler("OnClose", &About::OnClose); }

void About::OnClose() { eng::Destroy(gameObject()); }

ENG_REGISTER(About);
