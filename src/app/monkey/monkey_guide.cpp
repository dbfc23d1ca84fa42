#include "app/monkey/monkey_guide.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/monkey/monkey_coverage.h"
#include "app/options.h"

namespace monkey {

namespace {

// The commands that are a player's input; the rest of a script checks or sets up.
const std::set<std::string> kInputs = {"tap",    "tap-if",   "press",      "release",    "release-off",
                                       "tap-at", "press-at", "release-at", "select",     "key",
                                       "frames", "wait",     "until-view", "until-scene"};

// The script's checks that a group of inputs did what it should: the game state it leaves.
constexpr const char* kCheck = "expect state";

// Tries of a group whose checks fail before it is skipped; each after a new launch, which
// resets what one session holds (a dial turned, digits keyed in).
constexpr int kRetries = 3;

// Inputs that need a live control, and give nothing without one.
const std::set<std::string> kOnControl = {"tap", "press", "release", "select"};

// Guided steps a group waits for its place before it is skipped: long enough for random
// play to come back to most places, short enough that a group done already costs little.
constexpr int kPatience = 20;

// Inputs kept for each move: random play teaches new ones as old ones stop working.
constexpr size_t kWaysPerMove = 4;

// The scene of a place ("GameScene" of "GameScene/room3/Item7").
std::string sceneOf(const std::string& place) { return place.substr(0, place.find('/')); }

// At a group's place: a place given as a scene alone is any place in that scene.
bool isAt(const std::string& place, const std::string& groupPlace) {
  return place == groupPlace || (groupPlace.find('/') == std::string::npos && sceneOf(place) == groupPlace);
}

// The room view under a place's item view ("GameScene/room3" of "GameScene/room3/Item7").
std::string viewOf(const std::string& place) {
  const size_t last = place.rfind('/');
  if (last == std::string::npos || place.compare(last + 1, 4, "Item") != 0) return place;
  return place.substr(0, last);
}

// The item whose view over the same room view `to` is, when `place` is that room view
// (or another item view over it): the inventory opens it from there.
std::optional<std::string> itemViewOver(const std::string& place, const std::string& to) {
  if (viewOf(to) == to || viewOf(place) != viewOf(to)) return std::nullopt;
  return to.substr(to.rfind('/') + 5);
}

bool sameInput(const play::Command& a, const play::Command& b) {
  if (a.name != b.name || a.args.size() != b.args.size()) return false;
  for (size_t i = 0; i < a.args.size(); ++i)
    if (a.args[i].text != b.args[i].text) return false;
  return true;
}

// The most moves one guided step makes on its way back.
constexpr int kMaxMoves = 12;

}  // namespace

bool Guide::load(const std::string& file, const play::Options& base, std::string& why) {
  file_ = file;
  std::vector<std::string> errors;
  const play::Script script = play::readScript(file, errors);
  if (!errors.empty()) {
    why = errors.front();
    return false;
  }
  // The title's continue control: random play taps its way in too, but where its taps land
  // depends on the title's state.
  learn("TitleScene", "GameScene", {"tap", {{"OnLoadBtn", false}}, 0, ""});
  play::Options o = base;
  o.saveDir = makeTempDir("firtree-guide");
  std::ostringstream sink;
  bool ok = !o.saveDir.empty();
  why = ok ? "" : "cannot make a save folder";
  {
    play::Session session(o, sink);
    for (const auto& c : script.commands) {
      if (!ok) break;
      const bool input = kInputs.count(c.name) && session.runtime();
      const std::string place = input ? placeOf(*session.runtime()) : "";
      if (play::Fault f = session.run(c)) {
        why = (c.file.empty() ? file : c.file) + ":" + std::to_string(c.line) + ": expected " + f->expected + ", got " +
              f->got;
        ok = false;
      } else if (input) {
        // An item view over the group's room view (a pick-up's) stays in the group, so the
        // close-up it came from is still open for the inputs after it.
        if (groups_.empty() || viewOf(groups_.back().place) != viewOf(place)) groups_.push_back({place, {}, {}});
        groups_.back().inputs.push_back(c);
        if (session.runtime()) learn(place, placeOf(*session.runtime()), c);
      } else if (c.name == kCheck && !groups_.empty()) {
        groups_.back().checks.push_back(c);
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(o.saveDir, ec);
  return ok;
}

bool Guide::step(std::string place, const Give& give, const Holds& holds) {
  if (groups_.empty()) return false;
  bool gave = false;
  if (relaunch_) {
    relaunch_ = false;
    give({"kill", {}, 0, ""});
    const auto launched = give({"launch", {}, 0, ""});
    if (!launched) return true;
    place = *launched;
    gave = true;
  }
  gave = walk(place, groups_[next_].place, give) || gave;
  const Group& g = groups_[next_];
  const bool here = isAt(place, g.place);
  if (!here && !kOnControl.count(g.inputs.front().name)) return wait() || gave;
  // Away from its place the group goes on only where its first control is live.
  if (!here && !give(g.inputs.front())) return wait() || gave;
  // At its place every input whose control is live is given: one done already (a fairy
  // found) leaves the rest of the group to do.
  bool given = !here || giveAll(g, 0, place, give);
  // Random play may have changed the place itself (a dial turned, a panel opened): come
  // in again, as the script did, and try once more.
  if (!given) {
    if (!reenter(place, give, gave)) return wait() || gave;
    given = isAt(place, g.place) && giveAll(g, 0, place, give);
    if (!given) return (isAt(place, g.place) ? skip() : wait()) || gave;
  } else if (!here) {
    giveAll(g, 1, place, give);
  }
  const bool held = std::all_of(g.checks.begin(), g.checks.end(), holds);
  if (!held && retry()) return true;
  if (held && failing_ == next_) failing_ = kNone;
  ++taken_;
  advance();
  return true;
}

bool Guide::retry() {
  if (failing_ != next_) {
    failing_ = next_;
    tries_ = 0;
  }
  if (++tries_ >= kRetries) return false;
  relaunch_ = true;
  ++retried_;
  // What the checks need may have been done earlier in this room view, in a close-up that
  // a new launch closes: go back to where the script came into the view.
  const std::string view = viewOf(groups_[next_].place);
  while (next_ > 0 && viewOf(groups_[next_ - 1].place) == view) --next_;
  misses_ = 0;
  return true;
}

bool Guide::giveAll(const Group& g, size_t from, std::string& place, const Give& give) {
  bool gave = false;
  for (size_t i = from; i < g.inputs.size(); ++i)
    if (const auto now = give(g.inputs[i])) {
      gave = true;
      place = *now;
    }
  return gave;
}

bool Guide::walk(std::string& place, const std::string& to, const Give& give) {
  bool gave = false;
  Moves blocked;  // moves whose control is not live now
  for (int hop = 0; hop < kMaxMoves && !isAt(place, to); ++hop) {
    if (const auto item = itemViewOver(place, to)) {
      gave = openItemView(place, to, *item, give) || gave;
      break;
    }
    // Into the scene first, wherever in it that leads (a scene opens where the game left off).
    const bool inScene = sceneOf(place) == sceneOf(to);
    const auto move = firstMove(place, inScene ? to : sceneOf(to), blocked);
    if (!move) break;
    const std::optional<std::string> now = give(move->second);
    if (!now) {
      // The same input may make other moves from here (a scene that opens where it left off).
      for (const auto& [next, inputs] : moves_[place])
        if (sameInput(inputs.front(), move->second)) blocked.insert({place, next});
      continue;
    }
    gave = true;
    // A move into another scene holds wherever in it the scene opens.
    const bool intoScene = sceneOf(move->first) != sceneOf(place) && sceneOf(*now) == sceneOf(move->first);
    if (*now != move->first && !intoScene) forget(place, move->first);
    place = *now;
  }
  return gave;
}

// An item's view opens when its icon is tapped while it is selected: one tap selects it,
// the next opens it.
bool Guide::openItemView(std::string& place, const std::string& to, const std::string& item, const Give& give) {
  const play::Command select{"select", {{item, false}}, 0, ""};
  bool gave = false;
  for (int tap = 0; tap < 2 && place != to; ++tap) {
    const std::optional<std::string> now = give(select);
    if (!now) break;
    gave = true;
    place = *now;
  }
  return gave;
}

bool Guide::reenter(std::string& place, const Give& give, bool& gave) {
  const std::string back = place;
  auto out = moves_.find(place);
  if (out == moves_.end()) return false;
  const auto ways = out->second;  // a move that fails is forgotten on the way
  for (const auto& [next, inputs] : ways) {
    if (!firstMove(next, back, {})) continue;
    const std::optional<std::string> now = give(inputs.front());
    if (!now) continue;
    gave = true;
    if (*now != next) forget(back, next);
    if (*now == back) continue;
    place = *now;
    walk(place, back, give);
    return true;
  }
  return false;
}

void Guide::learn(const std::string& from, const std::string& to, const play::Command& c) {
  if (from == to) return;
  std::vector<play::Command>& inputs = moves_[from][to];
  for (const auto& known : inputs)
    if (sameInput(known, c)) return;
  if (inputs.size() < kWaysPerMove) inputs.push_back(c);
}

void Guide::forget(const std::string& from, const std::string& to) {
  auto out = moves_.find(from);
  if (out == moves_.end() || !out->second.count(to)) return;
  std::vector<play::Command>& inputs = out->second[to];
  inputs.erase(inputs.begin());
  if (inputs.empty()) out->second.erase(to);
}

std::optional<std::pair<std::string, play::Command>> Guide::firstMove(const std::string& from, const std::string& to,
                                                                      const Moves& blocked) const {
  std::map<std::string, std::string> firstStep;  // place → the first place on the way to it
  std::deque<std::string> queue = {from};
  firstStep[from] = "";
  while (!queue.empty()) {
    const std::string at = queue.front();
    queue.pop_front();
    auto out = moves_.find(at);
    if (out == moves_.end()) continue;
    for (const auto& [next, inputs] : out->second) {
      if (firstStep.count(next) || blocked.count({at, next})) continue;
      firstStep[next] = at == from ? next : firstStep[at];
      if (next == to || sceneOf(next) == to)
        return std::make_pair(firstStep[next], moves_.at(from).at(firstStep[next]).front());
      queue.push_back(next);
    }
  }
  return std::nullopt;
}

bool Guide::wait() {
  if (++misses_ >= kPatience) return skip();
  return false;
}

bool Guide::skip() {
  ++skipped_;
  advance();
  return false;
}

void Guide::advance() {
  misses_ = 0;
  if (++next_ < groups_.size()) return;
  next_ = 0;
  ++passes_;
}

void Guide::startOver() {
  next_ = 0;
  misses_ = 0;
  failing_ = kNone;
  relaunch_ = false;
  ++restarts_;
}

void Guide::print(std::ostream& out) const {
  out << "monkey: guided by " << file_ << " (" << groups_.size() << " groups of inputs): " << taken_ << " taken, "
      << skipped_ << " skipped, " << retried_ << " tried again after a launch, " << passes_ << " passes through it, "
      << restarts_ << " started over after a new game\n";
}

}  // namespace monkey
