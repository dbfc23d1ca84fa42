#include "fairies/CutScene.h"

#include "core/AudioManager.h"
#include "explore/Move.h"

void BeginCutScene(eng::Behaviour& self, eng::Ref<eng::Animator>& animator, Move*& move) {
  if (AudioManager::instance) AudioManager::instance->PlaySE(0);
  animator = self.gameObject().GetComponent<eng::Animator>();
  move = eng::Find("Move").GetComponent<Move>().get();
}

void EndCutScene(eng::Ref<eng::Animator>& animator, Move* move, const std::string& nextView, const char* who) {
  eng::DestroyComponent(animator.get());
  if (!move) {
    eng::Debug::LogError(std::string(who) + ": no navigator");
    return;
  }
  move->OnMove(nextView);
}
