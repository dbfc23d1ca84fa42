#include "fairies/Water_animationManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Move.h"

void Water_animationManager::Register(eng::ClassBuilder<Water_animationManager>& b) {
  b.handler("AnimationPause", &Water_animationManager::AnimationPause)
      .handler("AnimationReStart", &Water_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Water_animationManager::AnimationEnd);
}

void Water_animationManager::Start() {
  if (Global* g = Global::instance) g->water_anima = true;  // stored by the move at the end
  if (AudioManager::instance) AudioManager::instance->PlaySE(0);
  animator = gameObject().GetComponent<eng::Animator>();
  move = eng::Find("Move").GetComponent<Move>().get();
}

void Water_animationManager::AnimationPause() { animator->speed = 0; }

void Water_animationManager::AnimationReStart() { animator->speed = 1; }

void Water_animationManager::AnimationEnd() {
  // Removed first, so that the animation raises nothing more while the next view comes.
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError("Water_animationManager: no navigator");
    return;
  }
  move->OnMove("room3_sink");
}

ENG_REGISTER(Water_animationManager);
