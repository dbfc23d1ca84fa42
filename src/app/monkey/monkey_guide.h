// The guided monkey's walkthrough: the inputs of a play script in groups, each the run of
// inputs the script gives in one room view (with the item views it opens over it), taken
// one group at a time between random steps. Away from the next group's place it walks
// back there first, over the moves it has seen inputs make.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/play/play_runner.h"

namespace monkey {

class Guide {
 public:
  // Gives one input through the play runner: the place it led to, nothing when it did not hold.
  using Give = std::function<std::optional<std::string>(const play::Command&)>;
  // Runs one of the script's checks: true when it holds.
  using Holds = std::function<bool(const play::Command&)>;

  // Runs the script once on an app and store of its own to learn where each input is given;
  // false with the reason in `why` when it does not run through.
  bool load(const std::string& file, const play::Options& base, std::string& why);

  // One guided step at `place`: the moves back to the next group's place, then the group's
  // inputs whose controls are live (there, or wherever its first control is live). False
  // when it gave no input. A group whose place stays out of reach is skipped after a while;
  // one at its place without a live control (done already, or out of reach now) at once;
  // either comes round again on the next pass. A group whose checks (`holds`) then fail is
  // tried again after a new launch, a few times.
  bool step(std::string place, const Give& give, const Holds& holds);

  // An input that moved the player from one place to another without losing progress:
  // a way back there for later (a few kept for each move).
  void learn(const std::string& from, const std::string& to, const play::Command& c);

  // Random play started a new game: the script's progress is lost, so it starts again.
  void startOver();

  void print(std::ostream& out) const;

 private:
  struct Group {
    std::string place;
    std::vector<play::Command> inputs;
    std::vector<play::Command> checks;  // what the game state is once the inputs are given
  };
  // Gives the group's inputs from the `from`th on, each whose control is live; true when any was.
  // After a group's checks failed: true when it is to be tried again.
  bool retry();
  bool giveAll(const Group& g, size_t from, std::string& place, const Give& give);
  // Moves from `place` towards `to` (updating `place`); true when it gave an input.
  bool walk(std::string& place, const std::string& to, const Give& give);
  // Opens the view of `item` (the place `to`) from the inventory.
  bool openItemView(std::string& place, const std::string& to, const std::string& item, const Give& give);
  // Leaves the place by a move that has a way back, and comes back; false when no move left it.
  bool reenter(std::string& place, const Give& give, bool& gave);
  // An input that held but did not make its move.
  void forget(const std::string& from, const std::string& to);
  bool wait();
  bool skip();
  void advance();
  using Moves = std::set<std::pair<std::string, std::string>>;
  // The first input on the fewest moves from one place to another (none of `blocked`), and
  // where it leads.
  std::optional<std::pair<std::string, play::Command>> firstMove(const std::string& from, const std::string& to,
                                                                 const Moves& blocked) const;

  std::string file_;
  std::vector<Group> groups_;
  // From → to → the inputs seen to make that move, the oldest first.
  std::map<std::string, std::map<std::string, std::vector<play::Command>>> moves_;
  size_t next_ = 0;
  int misses_ = 0;  // guided steps the next group has waited for its place
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t failing_ = kNone;  // the group whose checks failed last
  int tries_ = 0;           // times in a row they failed
  bool relaunch_ = false;   // the next guided step launches the app anew first
  long taken_ = 0, skipped_ = 0, retried_ = 0, passes_ = 0, restarts_ = 0;
};

}  // namespace monkey
