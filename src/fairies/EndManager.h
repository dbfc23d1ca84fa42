// The ending screen: its link opens the app's store page.
#pragma once

#include <string>

#include "platform/engine.h"

class EndManager : public eng::Behaviour {
  ENG_COMPONENT(EndManager);

  std::string url;

  EndManager();
  void Onclick_link();
};
