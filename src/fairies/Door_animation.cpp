/*
 * Plays one cut-scene and then asks the navigator for room5_door. Start must find the animator
 * before a handler runs; pausing and restarting just switch its speed between 0 and 1.
 */
#include "fairies/Door_animation.h"

#include "fairies/CutScene.h"

void Door_animation::Register(eng::ClassBuilder<Door_animation>& b) {
  b.endsOn("AnimationEnd");
  b.handler("AnimationPause", &Door_animation::AnimationPause)
      .handler("AnimationReStart", &Door_animation::AnimationReStart)
      .handler("AnimationEnd", &Door_animation::AnimationEnd);
}

void Door_animation::Start() {
  BeginCutScene(*this, animator, move);
}

void Door_animation::AnimationPause() { animator->speed = 0; }

void Door_animation::AnimationReStart() { animator->speed = 1; }

void Door_animation::AnimationEnd() { EndCutScene(animator, move, "room5_door", kType); }

ENG_REGISTER(Door_animation);
