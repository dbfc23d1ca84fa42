/*
 * Records the window cut-scene in the game state, plays it, and then asks the navigator for
 * room6_1.
 */
#include "fairies/Window_animationManager.h"

#include "core/Global.h"
#include "fairies/CutScene.h"

void Window_animationManager::Register(eng::ClassBuilder<Window_animationManager>& b) {
  b.endsOn("AnimationEnd");
  b.handler("AnimationPause", &Window_animationManager::AnimationPause)
      .handler("AnimationReStart", &Window_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Window_animationManager::AnimationEnd);
}

void Window_animationManager::Start() {
  // Set at the first frame, so it already holds when AnimationEnd sends the move that stores it; a
  // null game state skips the flag but not the animation.
  if (Global* g = Global::instance) g->window_anima = true;  // stored by the move at the end
  BeginCutScene(*this, animator, move);
}

void Window_animationManager::AnimationPause() { animator->speed = 0; }

void Window_animationManager::AnimationReStart() { animator->speed = 1; }

void Window_animationManager::AnimationEnd() { EndCutScene(animator, move, "room6_1", kType); }

ENG_REGISTER(Window_animationManager);
