// The first fairy's arrival; ends in her speech.
#pragma once

#include "platform/engine.h"

class Move;

class Fairy_animationManager : public eng::Behaviour {
  ENG_COMPONENT(Fairy_animationManager);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;

 private:
  Move* move = nullptr;
};
