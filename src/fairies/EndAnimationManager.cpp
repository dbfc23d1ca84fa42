/*
 * Runs the ending animation under its own music and loads EndScene when AnimationEnd arrives.
 * Start must fetch the animator first, since the handlers use it directly.
 */
#include "fairies/EndAnimationManager.h"

#include "core/AudioManager.h"

void EndAnimationManager::Register(eng::ClassBuilder<EndAnimationManager>& b) {
  b.loads("EndScene").endsOn("AnimationEnd");
  b.handler("AnimationPause", &EndAnimationManager::AnimationPause)
      .handler("AnimationReStart", &EndAnimationManager::AnimationReStart)
      .handler("AnimationEnd", &EndAnimationManager::AnimationEnd);
}

void EndAnimationManager::Start() {
  AudioManager::Music(kMusicEnding, kType);
  animator = gameObject().GetComponent<eng::Animator>();
}

void EndAnimationManager::AnimationPause() { animator->speed = 0; }

void EndAnimationManager::AnimationReStart() { animator->speed = 1; }

void EndAnimationManager::AnimationEnd() {
  // The shared EndCutScene does not fit here: this ending loads a scene and needs no navigator.
  eng::DestroyComponent(animator.get());
  eng::SceneManager::LoadScene("EndScene");
}

ENG_REGISTER(EndAnimationManager);
