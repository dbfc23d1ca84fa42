/*
 * Takes the player from the wire past the lid to the drain and the key, with the item statuses and
 * water_anima in Global deciding how far the way is open. Item 2 removes the wire, after which
 * lid1 can be swapped for lid2, and a tap on lid2 shows drain. The lid and drain start closed in
 * each new view, even when the wire is already cut.
 */
#include "rooms/Under_sinkManager1.h"

#include "core/AudioManager.h"
#include "core/Global.h"
#include "explore/Item.h"
#include "explore/ItemPickup.h"

ENG_REGISTER(Under_sinkManager1);

void Under_sinkManager1::Register(eng::ClassBuilder<Under_sinkManager1>& b) {
  b.field("lid1", &Under_sinkManager1::lid1)
      .field("lid2", &Under_sinkManager1::lid2)
      .field("wire", &Under_sinkManager1::wire)
      .field("drain", &Under_sinkManager1::drain)
      .field("Item5", &Under_sinkManager1::Item5)
      .field("key_com", &Under_sinkManager1::key_com);
  b.handler("Useitem2", &Under_sinkManager1::Useitem2)
      .handler("Onclick_lid1", &Under_sinkManager1::Onclick_lid1)
      .handler("Onclick_lid2", &Under_sinkManager1::Onclick_lid2)
      .handler("Close_drain", &Under_sinkManager1::Close_drain)
      .handler("OnGetItem5", &Under_sinkManager1::OnGetItem5)
      .handler("Onclick_keycom", &Under_sinkManager1::Onclick_keycom);
}

void Under_sinkManager1::Start() {
  lid1.SetActive(true);
  lid2.SetActive(false);
  drain.SetActive(false);
  key_com.SetActive(false);
  Global* g = Global::Of(Under_sinkManager1::kType);
  if (g) {
    if (g->status[kItemScissors] == "used")
      wire.Destroy();
    else
      wire.SetActive(true);
    // The key stays hidden until water_anima is set; the next line then removes it if it was taken
    // on an earlier visit.
    Item5.SetActive(g->water_anima);
    if (g->status[kItemKey] != "") Item5.Destroy();
  }
  item = FindInventory();
}

void Under_sinkManager1::Useitem2() {
  // Nothing is cut or used up unless item 2 is the selected one.
  if (!item || item->selected != kItemScissors) return;
  wire.Destroy();
  item->OnUse(kItemScissors);
  AudioManager::Effect(kSoundSuccess, Under_sinkManager1::kType);
}

void Under_sinkManager1::Onclick_lid1() {
  Global* g = Global::Of(Under_sinkManager1::kType);
  // The wire holds the lid until item 2 has cut it.
  if (!g || g->status[kItemScissors] != "used") return;
  lid1.SetActive(false);
  lid2.SetActive(true);
  AudioManager::Effect(kSoundTap, Under_sinkManager1::kType);
}

void Under_sinkManager1::Onclick_lid2() {
  drain.SetActive(true);
  AudioManager::Effect(kSoundTap, Under_sinkManager1::kType);
}

void Under_sinkManager1::Close_drain() { drain.SetActive(false); }

void Under_sinkManager1::OnGetItem5() {
  // Without item 0 selected the key stays where it is, and key_com comes up until Onclick_keycom
  // hides it.
  if (!item || item->selected != kItemHook) {
    key_com.SetActive(true);
    return;
  }
  // Get first: the key takes the first free slot while item 0 still holds its own.
  GetItemAndRemove(item, kItemKey, Item5);
  item->OnUse(kItemHook);
}

void Under_sinkManager1::Onclick_keycom() { key_com.SetActive(false); }
