#include "fairies/Window_animationManager.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Move.h"

void Window_animationManager::Register(eng::ClassBuilder<Window_animationManager>& b) {
  b.handler("AnimationPause", &Window_animationManager::AnimationPause)
      .handler("AnimationReStart", &Window_animationManager::AnimationReStart)
      .handler("AnimationEnd", &Window_animationManager::AnimationEnd);
}

void Window_animationManager::Start() {
  if (Global* g = Global::instance) g->window_anima = true;  // stored by the move at the end
  if (AudioManager::instance) AudioManager::instance->PlaySE(0);
  animator = gameObject().GetComponent<eng::Animator>();
  move = eng::Find("Move").GetComponent<Move>().get();
}

void Window_animationManager::AnimationPause() { animator->speed = 0; }

void Window_animationManager::AnimationReStart() { animator->speed = 1; }

void Window_animationManager::AnimationEnd() {
  // Removed first, so that the animation raises nothing more while the next view comes.
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError("Window_animationManager: no navigator");
    return;
  }
  move->OnMove("room6_1");
}

ENG_REGISTER(Window_animationManager);
