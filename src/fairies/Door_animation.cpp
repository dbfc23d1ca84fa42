#include "fairies/Door_animation.h"

#include "core/AudioManager.h"
#include "explore/Move.h"

void Door_animation::Register(eng::ClassBuilder<Door_animation>& b) {
  b.handler("AnimationPause", &Door_animation::AnimationPause)
      .handler("AnimationReStart", &Door_animation::AnimationReStart)
      .handler("AnimationEnd", &Door_animation::AnimationEnd);
}

void Door_animation::Start() {
  if (AudioManager::instance) AudioManager::instance->PlaySE(0);
  animator = gameObject().GetComponent<eng::Animator>();
  move = eng::Find("Move").GetComponent<Move>().get();
}

void Door_animation::AnimationPause() { animator->speed = 0; }

void Door_animation::AnimationReStart() { animator->speed = 1; }

void Door_animation::AnimationEnd() {
  // Removed first, so that the animation raises nothing more while the next view comes.
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError("Door_animation: no navigator");
    return;
  }
  move->OnMove("room5_door");
}

ENG_REGISTER(Door_animation);
