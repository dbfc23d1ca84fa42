#include "frontend/UpdateNotice.h"

#include "core/Global.h"

ENG_REGISTER(UpdateNotice);

void UpdateNotice::Register(eng::ClassBuilder<UpdateNotice>& b) {
  b.field("notice", &UpdateNotice::notice)
      .field("message", &UpdateNotice::message)
      .field("label", &UpdateNotice::label)
      .state("shown", &UpdateNotice::shown_)
      .state("japanese", &UpdateNotice::japanese_)
      .handler("OnUpdate", &UpdateNotice::OnUpdate);
}

// Shown once a new version is ready, in the language of the moment: a switch in the
// settings over the title changes its words too.
void UpdateNotice::Update() {
  if (!shown_ && !eng::Application::newVersionReady()) return;
  const bool japanese = Global::instance && Global::instance->jpn;
  if (shown_ && japanese == japanese_) return;
  shown_ = true;
  japanese_ = japanese;
  if (message) message->text = japanese ? "新しいバージョンがあります" : "A new version is ready";
  if (label) label->text = japanese ? "更新する" : "Update";
  notice.SetActive(true);
}

void UpdateNotice::OnUpdate() { eng::Application::TakeNewVersion(); }
