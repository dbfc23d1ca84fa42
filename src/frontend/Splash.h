// Fades the splash picture in, holds it, fades it out and loads the next scene.
#pragma once

#include <string>

#include "platform/engine.h"

class Splash : public eng::Behaviour {
  ENG_COMPONENT(Splash);

  float secondsIN = 1;
  float secondsOUT = 1;
  float delay = 1;
  std::string sceneName;

  eng::Color color;
  eng::Ref<eng::Image> image;
  float variationIN = 0;
  float variationOUT = 0;
  bool fadeIn = true;

  void FadeOut();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;
  bool Ticking() const override { return true; }  // fading in, then out
};
