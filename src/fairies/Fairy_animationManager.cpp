#include "fairies/Fairy_animationManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Move.h"

void Fairy_animationManager::Register(eng::ClassBuilder<Fairy_animationManager>& b) {
  b.handler("AnimationPause", &Fairy_animationManager::AnimationPause)
      .handler("AnimationReStart", &Fairy_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Fairy_animationManager::AnimationEnd);
}

void Fairy_animationManager::Start() {
  if (Global* g = Global::instance) g->fairyanima_ok = true;  // stored by the move at the end
  if (AudioManager::instance) AudioManager::instance->PlaySE(0);
  animator = gameObject().GetComponent<eng::Animator>();
  move = eng::Find("Move").GetComponent<Move>().get();
}

void Fairy_animationManager::AnimationPause() { animator->speed = 0; }

void Fairy_animationManager::AnimationReStart() { animator->speed = 1; }

void Fairy_animationManager::AnimationEnd() {
  // Removed first, so that the animation raises nothing more while the next view comes.
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError("Fairy_animationManager: no navigator");
    return;
  }
  move->OnMove("outside_fairy");
}

ENG_REGISTER(Fairy_animationManager);
