/*
 * Sets up the view in front of the tree from the progress flags in Global and passes its taps on.
 * Awake picks the monologue's language, falling back to English without a Global; Start looks up
 * the inventory and navigator that the handlers use later, then shows or removes objects according
 * to what has already happened.
 */
#include "rooms/OutsideManager.h"

#include "core/Global.h"
#include "explore/ItemPickup.h"
#include "explore/Move.h"
#include "fairies/FairyPickup.h"

ENG_REGISTER(OutsideManager);

namespace {

const char* const kMonologueJa =
    "このもみの木を綺麗に飾れば、サンタさんは僕の事気が付いてくれるかも。\nでも、どうやって飾ればいいんだろ…？";
const char* const kMonologueEn = "If you decorate this fir tree beautifully, Santa may notice me.\nBut how?";

}  // namespace

void OutsideManager::Register(eng::ClassBuilder<OutsideManager>& b) {
  b.field("comtext", &OutsideManager::comtext)
      .field("outside_com", &OutsideManager::outside_com)
      .field("Item0", &OutsideManager::Item0)
      .field("fairy2", &OutsideManager::fairy2)
      .field("backbutton", &OutsideManager::backbutton);
  b.handler("Nextbutton", &OutsideManager::Nextbutton)
      .handler("OnGetItem0", &OutsideManager::OnGetItem0)
      .handler("Onclick_fairy2", &OutsideManager::Onclick_fairy2);
}

void OutsideManager::Awake() {
  Global* g = Global::Of(OutsideManager::kType);
  comtext->text = g && g->jpn ? kMonologueJa : kMonologueEn;
}

void OutsideManager::Start() {
  item = FindInventory();
  move = FindNavigator(OutsideManager::kType);
  Global* g = Global::Of(OutsideManager::kType);
  if (!g) return;
  if (g->fairyanima_ok)
    outside_com.Destroy();
  else
    outside_com.SetActive(true);
  // Activation comes first and removal second, so a fairy or item already taken is destroyed even
  // though fairy_ok would show it. An empty status string means the item hasn't been picked up.
  fairy2.SetActive(g->fairy_ok);
  Item0.SetActive(g->fairy_ok);
  backbutton.SetActive(g->fairy_ok);
  if (g->fairy2_get) fairy2.Destroy();
  if (g->status[kItemHook] != "") Item0.Destroy();
}

void OutsideManager::Nextbutton() {
  Global* g = Global::Of(OutsideManager::kType);
  // Once fairyanima_ok is set, the cut-scene can't be entered again from here.
  if (!g || g->fairyanima_ok || !move) return;
  move->OnMove("fairy_animation");
}

void OutsideManager::OnGetItem0() { GetItemAndRemove(item, kItemHook, Item0); }

void OutsideManager::Onclick_fairy2() {
  Global* g = Global::Of(OutsideManager::kType);
  if (!g) return;
  PickUpFairy(fairy2, g->fairy2_get);
}
