// Pulses the picture's alpha along a sine wave.
#pragma once

#include "platform/engine.h"

class Shine : public eng::Behaviour {
  ENG_COMPONENT(Shine);

  eng::Color myColor;
  float a = 0;      // phase, radians
  float speed = 5;  // radians per second

  void Start() override;
  void Update() override;
  bool Ticking() const override { return true; }

 private:
  eng::Ref<eng::Image> image_;
};
