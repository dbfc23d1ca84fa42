// The door of room 5 opening; ends back at the door.
#pragma once

#include "platform/engine.h"

class Door_animation : public eng::Behaviour {
  ENG_COMPONENT(Door_animation);

  eng::Ref<eng::Animator> animator;

  void AnimationPause();
  void AnimationReStart();
  void AnimationEnd();

  void Start() override;

 private:
  eng::Component* move = nullptr;  // the navigator
};
