// The how-to-play panel.
#pragma once

#include "platform/engine.h"

// Shows and hides one panel, filling in its text at each opening.
class HowtoplayManager : public eng::Behaviour {
  ENG_COMPONENT(HowtoplayManager);

  eng::Obj howtoplay;
  eng::Ref<eng::Text> comment;
  eng::Obj obj;

  void Howtobutton();
  void Howto_close();
};
