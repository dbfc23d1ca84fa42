#include "frontend/UpdateNotice.h"

#include "core/Global.h"

ENG_REGISTER(UpdateNotice);

void UpdateNotice::Register(eng::ClassBuilder<UpdateNotice>& b) {
  b.field("notice", &UpdateNotice::notice)
      .field("message", &UpdateNotice::message)
      .field("label", &UpdateNotice::label)
      .state("shown", &UpdateNotice::shown_)
      .handler("OnUpdate", &UpdateNotice::OnUpdate);
}

// Told once, in the language of the moment.
void UpdateNotice::Update() {
  if (shown_ || !eng::Application::newVersionReady()) return;
  shown_ = true;
  const bool japanese = Global::instance && Global::instance->jpn;
  if (message) message->text = japanese ? "新しいバージョンがあります" : "A new version is ready";
  if (label) label->text = japanese ? "更新する" : "Update";
  notice.SetActive(true);
}

void UpdateNotice::OnUpdate() { eng::Application::TakeNewVersion(); }
