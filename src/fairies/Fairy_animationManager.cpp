/*
 * Records the first fairy's cut-scene as seen, plays it, and then asks the navigator for
 * outside_fairy.
 */
#include "fairies/Fairy_animationManager.h"

#include "core/Global.h"
#include "fairies/CutScene.h"

void Fairy_animationManager::Register(eng::ClassBuilder<Fairy_animationManager>& b) {
  b.endsOn("AnimationEnd");
  b.handler("AnimationPause", &Fairy_animationManager::AnimationPause)
      .handler("AnimationReStart", &Fairy_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Fairy_animationManager::AnimationEnd);
}

void Fairy_animationManager::Start() {
  // Set at the start of the animation rather than its end, so the flag is in place before the
  // closing move; without a game state the animation still plays.
  if (Global* g = Global::instance) g->fairyanima_ok = true;  // stored by the move at the end
  BeginCutScene(*this, animator, move);
}

void Fairy_animationManager::AnimationPause() { animator->speed = 0; }

void Fairy_animationManager::AnimationReStart() { animator->speed = 1; }

void Fairy_animationManager::AnimationEnd() { EndCutScene(animator, move, "outside_fairy", kType); }

ENG_REGISTER(Fairy_animationManager);
