// The steps that every cut-scene view shares.
#pragma once

#include <string>

#include "platform/engine.h"

class Move;

// First frame: the success sound, the animator on the cut-scene's own object and the
// navigator.
void BeginCutScene(eng::Behaviour& self, eng::Ref<eng::Animator>& animator, Move*& move);
// The animation is over: the animator goes first, so that it raises nothing more while the
// next view comes; then the move to `nextView`.
void EndCutScene(eng::Ref<eng::Animator>& animator, Move* move, const std::string& nextView, const char* who);
