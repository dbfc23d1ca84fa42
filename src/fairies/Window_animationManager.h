// The window of room 6 opening; ends in the room.
#pragma once

#include "platform/engine.h"

class Window_animationManager : public eng::Behaviour {
  ENG_COMPONENT(Window_animationManager);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;

 private:
  eng::Component* move = nullptr;  // the navigator
};
