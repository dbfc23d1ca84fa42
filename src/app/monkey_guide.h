// The guided monkey's walkthrough: the inputs of a play script in groups, each the run of
// inputs the script gives at one place (a room view, a close-up, an item view over it),
// taken one group at a time between random steps. Away from the next group's place it
// walks back there first, over the moves it has seen inputs make.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/play_runner.h"

namespace monkey {

class Guide {
 public:
  // Gives one input through the play runner: the place it led to, nothing when it did not hold.
  using Give = std::function<std::optional<std::string>(const play::Command&)>;

  // Runs the script once on an app and store of its own to learn where each input is given;
  // false with the reason in `why` when it does not run through.
  bool load(const std::string& file, const play::Options& base, std::string& why);

  // One guided step at `place`: the moves back to the next group's place, then the group's
  // inputs when its first can be given (there, or wherever its control is live). False when
  // it gave no input. A group whose place stays out of reach is skipped after a while; one
  // at its place without a live control (done already, or out of reach now) at once; either
  // comes round again on the next pass.
  bool step(std::string place, const Give& give);

  // An input that moved the player from one place to another without losing progress:
  // a way back there for later (a few kept for each move).
  void learn(const std::string& from, const std::string& to, const play::Command& c);

  void print(std::ostream& out) const;

 private:
  struct Group {
    std::string place;
    std::vector<play::Command> inputs;
  };
  void catchUp(const std::string& place);
  // Moves from `place` towards `to` (updating `place`); true when it gave an input.
  bool walk(std::string& place, const std::string& to, const Give& give);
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
  long taken_ = 0, skipped_ = 0, passes_ = 0;
};

}  // namespace monkey
