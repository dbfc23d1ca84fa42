#include "frontend/Splash.h"

ENG_REGISTER(Splash);

void Splash::Register(eng::ClassBuilder<Splash>& b) {
  b.field("secondsIN", &Splash::secondsIN)
      .field("secondsOUT", &Splash::secondsOUT)
      .field("delay", &Splash::delay)
      .field("sceneName", &Splash::sceneName)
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

void Splash::Start() {
  variationIN = 1 / secondsIN;
  variationOUT = 1 / secondsOUT;
  Invoke("FadeOut", secondsIN + delay);
}

// The fade-in is not capped at 1: the picture stays opaque until the alpha falls back.
void Splash::Update() {
  const float dt = eng::Time::deltaTime();
  if (fadeIn) {
    color.a += variationIN * dt;
    return;
  }
  color.a -= variationOUT * dt;
  if (color.a <= 0) eng::SceneManager::LoadScene(sceneName);
}

void Splash::OnGUI() { image->color = color; }

void Splash::FadeOut() { fadeIn = false; }
