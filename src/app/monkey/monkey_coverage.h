// What a monkey run reached of the game: views, scenes, item states, fairies, flags,
// cut-scenes, locks and the (place, selected item) pairs it tapped. Printed at the end of
// every run and written for a campaign to sum over seeds.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/play/play_fields.h"
#include "platform/runtime.h"

namespace monkey {

// The text of a registered field, as play scripts read it; nothing when there is none.
std::optional<std::string> readText(eng::Component& c, const play::FieldPath& path);
// The address of a registered field; null when there is none.
void* fieldAddress(eng::Component& c, const std::string& name);

// Where the player is: the scene, the room view on its stage and the item view open over
// it ("GameScene/room3/Item7"); the scene alone outside the game scene.
std::string placeOf(const eng::Runtime& rt);

class Coverage {
 public:
  // Every view and scene the assets hold, and the game state's progress flags by name.
  Coverage(const std::string& assetRoot, const std::vector<std::string>& flags);

  // Notes what the screen and the game state show now.
  void observe(const eng::Runtime& rt, eng::Component* global);
  void tapped(const std::string& place, const std::string& selected);

  // Two lines: the figures, then what was never reached.
  void print(std::ostream& out) const;
  // One line per thing, "KIND NAME yes|no" ("pair PLACE ITEM yes" for the taps).
  bool write(const std::string& file) const;

 private:
  // The things of one kind the game has, and which of them the run reached.
  struct Kind {
    std::string label;
    std::set<std::string> all;
    std::set<std::string> reached;
  };
  void reach(const std::string& kind, const std::string& name);

  std::map<std::string, Kind> kinds_;  // by the name used in the written file
  std::vector<std::string> order_;     // kinds in print order
  std::vector<std::string> flags_;
  std::set<std::string> pairs_;
};

}  // namespace monkey
