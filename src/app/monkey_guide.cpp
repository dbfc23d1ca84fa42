#include "app/monkey_guide.h"

#include <deque>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/monkey_coverage.h"
#include "app/options.h"

namespace monkey {

namespace {

// The commands that are a player's input; the rest of a script checks or sets up.
const std::set<std::string> kInputs = {"tap",    "tap-if",   "press",      "release",    "release-off",
                                       "tap-at", "press-at", "release-at", "select",     "key",
                                       "frames", "wait",     "until-view", "until-scene"};

// Inputs that need a live control, and give nothing without one.
const std::set<std::string> kOnControl = {"tap", "press", "release", "select"};

// Guided steps a group waits for its place before it is skipped: long enough for random
// play to come back to most places, short enough that a group done already costs little.
constexpr int kPatience = 20;

// Inputs kept for each move: random play teaches new ones as old ones stop working.
constexpr size_t kWaysPerMove = 4;

bool sameInput(const play::Command& a, const play::Command& b) {
  if (a.name != b.name || a.args.size() != b.args.size()) return false;
  for (size_t i = 0; i < a.args.size(); ++i)
    if (a.args[i].text != b.args[i].text) return false;
  return true;
}

// How far ahead in the script a place is looked for when the next group's is out of reach.
constexpr size_t kLookAhead = 8;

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
        if (groups_.empty() || groups_.back().place != place) groups_.push_back({place, {}});
        groups_.back().inputs.push_back(c);
        if (session.runtime()) learn(place, placeOf(*session.runtime()), c);
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(o.saveDir, ec);
  return ok;
}

bool Guide::step(std::string place, const Give& give) {
  if (groups_.empty()) return false;
  bool gave = walk(place, groups_[next_].place, give);
  catchUp(place);
  const Group& g = groups_[next_];
  const bool here = place == g.place;
  if (!here && !kOnControl.count(g.inputs.front().name)) return wait() || gave;
  bool given = give(g.inputs.front()).has_value();
  // Random play may have changed the place itself (a dial turned, a panel opened): come
  // in again, as the script did, and try once more.
  if (!given && here) {
    if (!reenter(place, give, gave)) return wait() || gave;
    given = place == g.place && give(g.inputs.front());
    if (!given) return (place == g.place ? skip() : wait()) || gave;
  }
  if (!given) return wait() || gave;
  for (size_t i = 1; i < g.inputs.size(); ++i) give(g.inputs[i]);
  ++taken_;
  advance();
  return true;
}

// Random play may have moved the story on to a place the next groups reach only later
// (a cut-scene started, a view the game resumes in): go on from the first of them here.
void Guide::catchUp(const std::string& place) {
  if (place == groups_[next_].place) return;
  for (size_t j = next_ + 1; j < groups_.size() && j <= next_ + kLookAhead; ++j) {
    if (groups_[j].place != place) continue;
    skipped_ += static_cast<long>(j - next_);
    next_ = j;
    misses_ = 0;
    return;
  }
}

bool Guide::walk(std::string& place, const std::string& to, const Give& give) {
  bool gave = false;
  Moves blocked;  // moves whose control is not live now
  for (int hop = 0; hop < kMaxMoves && place != to; ++hop) {
    const auto move = firstMove(place, to, blocked);
    if (!move) break;
    const std::optional<std::string> now = give(move->second);
    if (!now) {
      blocked.insert({place, move->first});
      continue;
    }
    gave = true;
    if (*now != move->first) forget(place, move->first);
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
      if (next == to) return std::make_pair(firstStep[next], moves_.at(from).at(firstStep[next]).front());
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

void Guide::print(std::ostream& out) const {
  out << "monkey: guided by " << file_ << " (" << groups_.size() << " groups of inputs): " << taken_ << " taken, "
      << skipped_ << " skipped, " << passes_ << " passes through it\n";
}

}  // namespace monkey
