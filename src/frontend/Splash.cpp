#include "frontend/Splash.h"

#include <algorithm>

ENG_REGISTER(Splash);

void Splash::Register(eng::ClassBuilder<Splash>& b) {
  b.field("secondsIN", &Splash::secondsIN)
      .positive()
      .field("secondsOUT", &Splash::secondsOUT)
      .positive()
      .field("delay", &Splash::delay)
      .field("sceneName", &Splash::sceneName)
      .namesScene()
      .state("color", &Splash::color)
      .state("image", &Splash::image)
      .state("variationIN", &Splash::variationIN)
      .state("variationOUT", &Splash::variationOUT)
      .state("fadeIn", &Splash::fadeIn)
      .delayed("FadeOut", &Splash::FadeOut);
}

void Splash::Awake() {
  image = gameObject().GetComponent<eng::Image>();
  color = image->color;
  color.a = 0;
  image->color = color;
}

// A fade of 0 seconds (or less) is done at once rather than divided by.
void Splash::Start() {
  if (secondsIN > 0) variationIN = 1 / secondsIN;
  else color.a = 1;
  if (secondsOUT > 0) variationOUT = 1 / secondsOUT;
  Invoke("FadeOut", std::max(secondsIN, 0.0f) + delay);
}

// The fade-in is not capped at 1: the picture stays opaque until the alpha falls back.
void Splash::Update() {
  const float dt = eng::Time::deltaTime();
  if (fadeIn) {
    color.a += variationIN * dt;
    return;
  }
  color.a = secondsOUT > 0 ? color.a - variationOUT * dt : 0;
  if (color.a <= 0) eng::SceneManager::LoadScene(sceneName);
}

void Splash::OnGUI() { image->color = color; }

void Splash::FadeOut() { fadeIn = false; }
