#include "frontend/Shine.h"

#include <cmath>

ENG_REGISTER(Shine);

void Shine::Register(eng::ClassBuilder<Shine>& b) {
  b.field("speed", &Shine::speed).state("myColor", &Shine::myColor).state("a", &Shine::a);
}

void Shine::Start() {
  image_ = gameObject().GetComponent<eng::Image>();
  myColor = image_->color;
}

// A negative sine draws as transparent: visible half the cycle, invisible the other half.
void Shine::Update() {
  a += speed * eng::Time::deltaTime();
  image_->color = eng::Color{myColor.r, myColor.g, myColor.b, std::sin(a)};
}
