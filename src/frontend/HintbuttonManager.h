// The game scene's hint control: off to the hint screen, showing the rewarded video.
#pragma once

#include "platform/engine.h"

class HintbuttonManager : public eng::Behaviour {
  ENG_COMPONENT(HintbuttonManager);

  void Onclick_hintbutton();
};
