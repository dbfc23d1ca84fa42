// The ending animation: starts the ending music and leads to the ending screen.
#pragma once

#include "platform/engine.h"

class EndAnimationManager : public eng::Behaviour {
  ENG_COMPONENT(EndAnimationManager);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;
};
