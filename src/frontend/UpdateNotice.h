// On the title: a newer version of the game is ready (the browser has fetched it), with a
// control that restarts the game on it. Progress is kept: it lives in the store.
#pragma once

#include "platform/engine.h"

class UpdateNotice : public eng::Behaviour {
  ENG_COMPONENT(UpdateNotice);

  eng::Obj notice;  // inactive until a new version is ready
  eng::Ref<eng::Text> message;
  eng::Ref<eng::Text> label;  // the control's

  void Update() override;
  void OnUpdate();

 private:
  bool shown_ = false;
  bool japanese_ = false;  // the language its words are in
};
