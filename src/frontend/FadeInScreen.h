// A full-screen black cover that clears over `speed` seconds.
#pragma once

#include "platform/engine.h"

class FadeInScreen : public eng::Behaviour {
  ENG_COMPONENT(FadeInScreen);

  float speed = 1;  // a duration in seconds, despite the name
  float variation = 0;
  eng::Texture2D texture{1, 1};
  float alpha = 1;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  bool Ticking() const override { return alpha > 0; }
};
