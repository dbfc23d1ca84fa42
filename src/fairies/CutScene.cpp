/*
 * Opens and closes a cut-scene for the views that share these steps; the animator and navigator
 * found at the first frame stay with the caller, which hands them back at the end.
 */
#include "fairies/CutScene.h"

#include "core/AudioManager.h"

void BeginCutScene(eng::Behaviour& self, eng::Ref<eng::Animator>& animator, eng::Component*& move) {
  AudioManager::Effect(kSoundSuccess, self.typeName().c_str());
  animator = self.gameObject().GetComponent<eng::Animator>();
  move = eng::FindComponent("Move");
}

void EndCutScene(eng::Ref<eng::Animator>& animator, eng::Component* move, const std::string& nextView, const char* who) {
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError(std::string(who) + ": no navigator");
    return;
  }
  eng::SendMessage(*move, "OnMove", nextView);
}
