// The first fairy's arrival; ends in her speech.
#pragma once

#include "platform/engine.h"

class Fairy_animationManager : public eng::Behaviour {
  ENG_COMPONENT(Fairy_animationManager);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;

 private:
  eng::Component* move = nullptr;  // the navigator
};
