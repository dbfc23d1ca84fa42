/*
 * Records the water cut-scene in the game state, plays it, and then asks the navigator for
 * room3_sink.
 */
#include "fairies/Water_animationManager.h"

#include "core/Global.h"
#include "fairies/CutScene.h"

void Water_animationManager::Register(eng::ClassBuilder<Water_animationManager>& b) {
  b.endsOn("AnimationEnd");
  b.handler("AnimationPause", &Water_animationManager::AnimationPause)
      .handler("AnimationReStart", &Water_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Water_animationManager::AnimationEnd);
}

void Water_animationManager::Start() {
  // Must be set before AnimationEnd sends the move, or that move would store the old value; with
  // no game state the flag is skipped and the animation still plays.
  if (Global* g = Global::instance) g->water_anima = true;  // stored by the move at the end
  BeginCutScene(*this, animator, move);
}

void Water_animationManager::AnimationPause() { animator->speed = 0; }

void Water_animationManager::AnimationReStart() { animator->speed = 1; }

void Water_animationManager::AnimationEnd() { EndCutScene(animator, move, "room3_sink", kType); }

ENG_REGISTER(Water_animationManager);
