// The question that the back gesture (or Escape) asks where there is no way back: leave
// the game? Yes leaves it (the window closes, the browser leaves the page); no stays.
#pragma once

#include "platform/engine.h"

class LeaveQuestion : public eng::Behaviour {
  ENG_COMPONENT(LeaveQuestion);

  eng::Obj panel;  // inactive until asked; its "no" is the back control while it shows
  eng::Ref<eng::Text> question;
  eng::Ref<eng::Text> yesLabel;
  eng::Ref<eng::Text> noLabel;

  void Ask();
  void OnYes();
  void OnNo();
};
