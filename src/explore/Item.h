// The ten-slot inventory of the game scene.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class Item : public eng::Behaviour {
  ENG_COMPONENT(Item);

  eng::Sprite notSelectedImage;
  eng::Sprite selectedImage;
  int selected = -1;
  int getCounter = 1;
  eng::Obj nameplate;          // shown while an item is selected
  eng::Ref<eng::Text> nameText;  // the selected item's name, in the language of the moment

  void OnClickIcon(eng::Obj selectIcon);
  void OnDeselect();
  void OnView(int itemNumber);
  void OnGet(int itemNumber);
  void OnUse(int itemNumber);
  void OnChangeIconImage(int itemNumber, const std::string& imageName);
  void OnSave();
  void OnLoad();
  void CreateItemlist();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // True for an item number; any other slot value counts as an empty slot.
  bool holdsItem(int slotValue) const;
  // The lowest slot holding `itemNumber`, or -1.
  int slotOf(int itemNumber) const;
  // The lowest slot holding no item, or -1 when all are taken.
  int freeSlot() const;
  // The nameplate follows `selected`.
  void showSelectedName();

  int totalItems = 0;
  int totalIcons = 0;
  std::vector<eng::Obj> list;
  std::vector<eng::Ref<eng::Image>> images;
  eng::Obj about;
  bool getFlag = false;
};
