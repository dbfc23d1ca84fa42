// The root of an item detail view; its close control removes the view.
#pragma once

#include "platform/engine.h"

class About : public eng::Behaviour {
  ENG_COMPONENT(About);

  void OnClose();
};
