// Water poured into the sink; ends back at the sink.
#pragma once

#include "platform/engine.h"

class Water_animationManager : public eng::Behaviour {
  ENG_COMPONENT(Water_animationManager);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;

 private:
  eng::Component* move = nullptr;  // the navigator
};
