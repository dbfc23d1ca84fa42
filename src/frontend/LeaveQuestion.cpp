#include "frontend/LeaveQuestion.h"

#include "core/Global.h"

ENG_REGISTER(LeaveQuestion);

void LeaveQuestion::Register(eng::ClassBuilder<LeaveQuestion>& b) {
  b.field("panel", &LeaveQuestion::panel)
      .field("question", &LeaveQuestion::question)
      .field("yesLabel", &LeaveQuestion::yesLabel)
      .field("noLabel", &LeaveQuestion::noLabel)
      .handler("Ask", &LeaveQuestion::Ask)
      .handler("OnYes", &LeaveQuestion::OnYes)
      .handler("OnNo", &LeaveQuestion::OnNo)
      .answersBack("Ask");
}

// In the language of the moment, as every text the code sets.
void LeaveQuestion::Ask() {
  const bool japanese = Global::instance && Global::instance->jpn;
  if (question) question->text = japanese ? "ゲームを終了しますか？" : "Leave the game?";
  if (yesLabel) yesLabel->text = japanese ? "終了する" : "Leave";
  if (noLabel) noLabel->text = japanese ? "続ける" : "Stay";
  panel.SetActive(true);
}

// Progress is saved already: every change is. The panel closes first, so that a page
// that cannot be left (nothing before it) goes on as it was.
void LeaveQuestion::OnYes() {
  panel.SetActive(false);
  eng::Application::Quit();
}

void LeaveQuestion::OnNo() { panel.SetActive(false); }
