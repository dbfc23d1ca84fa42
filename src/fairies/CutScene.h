// The steps that every cut-scene view shares.
#pragma once

#include <string>

#include "platform/engine.h"

// First frame: the success sound, the animator on the cut-scene's own object and the
// navigator (a Move, reached by name: the navigator's folder sits above this one).
void BeginCutScene(eng::Behaviour& self, eng::Ref<eng::Animator>& animator, eng::Component*& move);
// The animation is over: the animator goes first, so that it raises nothing more while the
// next view comes; then the move to `nextView`.
void EndCutScene(eng::Ref<eng::Animator>& animator, eng::Component* move, const std::string& nextView, const char* who);
