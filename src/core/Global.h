// The one record of the player's progress, and the save store format.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// Item numbers (indexes of `status`), named after the items' detail views. Item 19 is
// never handed out.
constexpr int kItemHook = 0;
constexpr int kItemRedBox = 1;
constexpr int kItemScissors = 2;
constexpr int kItemEmptyPot = 3;
constexpr int kItemPotOfWater = 4;
constexpr int kItemKey = 5;
constexpr int kItemLadder = 6;
constexpr int kItemCard = 7;
constexpr int kItemScrewdriver = 8;
constexpr int kItemMatch = 9;
constexpr int kItemBurningMatch = 10;
constexpr int kItemCoin = 11;
constexpr int kItemSpanner = 12;
constexpr int kItemPhoto = 13;
constexpr int kItemHandle = 14;
constexpr int kItemPlate = 15;
constexpr int kItemOtherPlate = 16;
constexpr int kItemJoinedPlates = 17;
constexpr int kItemSnowman = 18;

class Global : public eng::Behaviour {
  ENG_COMPONENT(Global);

  static Global* instance;

  bool jpn = false;
  std::vector<int> drawer_answer;
  bool drawer_input = false;
  std::vector<int> box_answer;
  std::string presentScene;
  bool load = false;
  std::vector<std::string> status;
  std::vector<int> positions;
  int totalItems = 0;

  // The 37 progress flags, in declaration order (also the order of load and save).
  bool room4_keyok = false;
  bool fairyanima_ok = false;
  bool fairy_ok = false;
  bool drawer_ok = false;
  bool drawer_open = false;
  bool open_item1 = false;
  bool fairy1_get = false, fairy2_get = false, fairy3_get = false, fairy4_get = false, fairy5_get = false,
       fairy6_get = false, fairy7_get = false, fairy8_get = false, fairy9_get = false, fairy10_get = false,
       fairy11_get = false, fairy12_get = false, fairy13_get = false, fairy14_get = false, fairy15_get = false,
       fairy16_get = false, fairy17_get = false, fairy18_get = false, fairy19_get = false;
  bool room2_2Fok = false;
  bool open_floor = false;
  bool water_anima = false;
  bool fireplacebutton = false;
  bool room5door_ok = false;
  bool room6door_ok = false;
  bool room5box_ok = false;
  bool room6drawer_ok = false;
  bool window_anima = false;
  bool snowno_ok = false;
  bool room4num_ok = false;
  bool Allfairy = false;

  // The game state, or null with an error line naming `who` (a view shown without the
  // long-lived services).
  static Global* Of(const char* who);

  void OnSave();
  void OnLoad();
  // A loaded store that breaks the invariants (a slot holding an item not "got", an item
  // in two slots, a slot value never handed out, `Allfairy` not matching the 19 fairy
  // flags) is mended, with one log line; the rest stays as loaded.
  void repairLoaded();
  void SaveDataDelete();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};
