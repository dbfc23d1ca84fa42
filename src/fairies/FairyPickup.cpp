/*
 * Turns one found fairy into a count, a panel, a flag and a save.
 */
#include "fairies/FairyPickup.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "fairies/Fairy.h"

void PickUpFairy(const eng::Obj& fairy, bool& foundFlag) {
  fairy.Destroy();
  if (Fairy* counter = Fairy::instance) {
    counter->FairyGet();
    counter->Onclick_fairyicon();
  } else {
    eng::Debug::LogError("PickUpFairy: no fairy counter");
  }
  // Set before the save below, so that the save can include it.
  foundFlag = true;
  if (Global::instance) Global::instance->OnSave();
  AudioManager::Effect(kSoundSuccess, "PickUpFairy");
}
