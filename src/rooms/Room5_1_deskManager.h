// The box on the desk of room 5: a letter lock of three dials that step on a tap and
// repeat while held; inside, fairy 13.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class Room5_1_deskManager : public eng::Behaviour {
  ENG_COMPONENT(Room5_1_deskManager);

  std::vector<eng::Ref<eng::Text>> alphabet_text;
  bool down = false;
  float speed = 0.2f;
  float passtime = 0;
  std::string alphabets = "ABCDEFGHIJKLMNOP";
  int target = 0;
  eng::Obj lid1;
  eng::Obj lid2;
  eng::Obj up_box;
  eng::Obj fairy13;
  eng::Obj after;

  void AlphabetBtnDown(int i);
  void AlphabetBtnUp();
  void AlphabetBtnClick();
  void AlphabetEnter();
  void Onclick_lid1();
  void Onclick_lid2();
  void Inbutton();
  void Close_upbox();
  void Onclick_fairy13();

  void Start() override;
  void Update() override;
  bool Ticking() const override { return down; }  // the held dial repeats

 private:
  void StepDial();
  void ShowLid(bool open);
};
