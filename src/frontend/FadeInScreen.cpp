#include "frontend/FadeInScreen.h"

ENG_REGISTER(FadeInScreen);

void FadeInScreen::Register(eng::ClassBuilder<FadeInScreen>& b) {
  b.field("speed", &FadeInScreen::speed).positive().state("variation", &FadeInScreen::variation).state("alpha", &FadeInScreen::alpha);
}

// A fade of 0 seconds (or less) clears at once rather than divided by.
void FadeInScreen::Start() {
  texture = eng::Texture2D(1, 1);
  texture.SetPixel(0, 0, eng::Color{0, 0, 0, 1});
  texture.Apply();
  alpha = 1;
  if (speed > 0) variation = 1 / speed;
  else alpha = 0;
}

// The alpha keeps falling below 0; a cover that draws nothing may stay in the scene.
void FadeInScreen::Update() { alpha -= variation * eng::Time::deltaTime(); }

void FadeInScreen::OnGUI() {
  eng::GUI::SetColor(eng::Color{0, 0, 0, alpha});
  eng::GUI::DrawTexture(eng::Rect{0, 0, static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())},
                        texture);
}
