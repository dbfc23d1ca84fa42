#include "app/monkey/monkey.h"

#include <iostream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "app/commands.h"
#include "app/monkey/monkey_coverage.h"
#include "app/monkey/monkey_guide.h"
#include "app/options.h"
#include "app/play/play_runner.h"
#include "app/view_move.h"
#include "platform/ads_simulator.h"
#include "platform/behaviour.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/widgets.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;

// Set in memory when a cut-scene starts and written by the move at its end: the store
// lags behind them while the cut-scene plays.
const std::set<std::string> kCutSceneFlags = {"fairyanima_ok", "water_anima", "window_anima"};

// Inputs that land on a place with an item selected (or none), for the coverage.
const std::set<std::string> kTaps = {"tap", "tap-if", "tap-at", "press", "press-at", "select"};

// The title's handler that erases the saved game and starts a new one.
constexpr const char* kNewGame = "PushStartButton";
// Guided, random play picks a control that starts a new game only one time in this many:
// a new game every few hundred steps would keep the story from getting far.
constexpr int kNewGameOdds = 100;

// The longest a guided step waits for a view or scene that random play may have put out of reach.
constexpr const char* kGuideWait = "10";

// The progress flags: the game state's booleans that the store holds.
std::vector<std::string> progressFlags() {
  std::vector<std::string> flags;
  if (const eng::ClassInfo* info = eng::Registry::get().find("Global"))
    for (const auto& [name, f] : info->fields)
      if (f.kind.base == eng::FieldBase::Bool && !f.kind.array && !f.notStored) flags.push_back(name);
  return flags;
}

struct Violation {
  std::string what;    // the invariant and how it broke
  std::string expect;  // a script line that fails where the violation shows
};

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

class Monkey {
 public:
  Monkey(const Options& o, std::ostream& out)
      : opt_(o),
        out_(out),
        rng_(o.seed),
        scriptPath_(o.scriptOut.empty() ? "monkey-" + std::to_string(o.seed) + ".play" : o.scriptOut),
        flags_(progressFlags()),
        coverage_(o.assetRoot, flags_) {
    saveDir_ = makeTempDir("firtree-monkey");
    playOpt_.assetRoot = o.assetRoot;
    playOpt_.saveDir = saveDir_;
    session_ = std::make_unique<play::Session>(playOpt_, sink_);
    script_.open(scriptPath_);
    script_ << "# firtree monkey --seed " << o.seed << ": the steps up to the first violation, which the last\n"
            << "# line checks.\n";
  }
  ~Monkey() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(saveDir_, ec);
  }

  bool run() {
    if (saveDir_.empty() || !script_) {
      out_ << "monkey: cannot make a save folder or write " << scriptPath_ << "\n";
      return false;
    }
    if (!opt_.guide.empty()) {
      std::string why;
      guide_ = std::make_unique<Guide>();
      if (!guide_->load(opt_.guide, playOpt_, why)) return report(0, {"the guide does not run: " + why, ""});
      script_ << "# guided by " << opt_.guide << ", following it at " << opt_.follow << " of the steps\n";
    }
    if (!opt_.prefix.empty()) {
      if (!runPrefix()) return report(0, {"the prefix did not run: " + refused_, ""});
    } else if (!exec("launch")) {
      return report(0, {"the runner refused a step: " + refused_, ""});
    }
    for (long step = 1; step <= opt_.steps; ++step) {
      takeStep();
      if (!refused_.empty()) return report(step, {"the runner refused a step: " + refused_, ""});
      if (auto v = check()) return report(step, *v);
      if (guide_ && lost_) guide_->startOver();
      lost_ = false;
      if (opt_.every > 0 && step % opt_.every == 0) checkpoint(step);
    }
    script_.close();
    std::remove(scriptPath_.c_str());
    out_ << "monkey: seed " << opt_.seed << ", " << opt_.steps << " steps, " << saves_
         << " saves checked against a reload, 0 violations\n";
    printReached();
    return true;
  }

 private:
  // --- steps ---

  int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  // A draw in [0, 1) from the top 53 bits, the same on every standard library.
  double chance() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
  std::string num(int v) { return std::to_string(v); }

  // The first commands of the prefix script, as many as the seed picks.
  bool runPrefix() {
    std::vector<std::string> errors;
    const play::Script prefix = play::readScript(opt_.prefix, errors);
    if (!errors.empty()) {
      refused_ = errors.front();
      return false;
    }
    const size_t n = static_cast<size_t>(below(static_cast<int>(prefix.commands.size()) + 1));
    script_ << "# the first " << n << " commands of " << opt_.prefix << "\n";
    bool launched = false;
    for (size_t i = 0; i < n; ++i) {
      launched = launched || prefix.commands[i].name == "launch";
      if (!run(prefix.commands[i])) return false;
    }
    return launched || run({"launch", {}, 0, ""});
  }

  bool exec(const std::string& name, const std::vector<std::string>& args = {}) {
    play::Command c{name, {}, 0, ""};
    for (const auto& a : args) c.args.push_back({a, false});
    return run(c);
  }

  static std::string tokenText(const play::Token& t) {
    const bool plain = !t.quoted && !t.text.empty() && t.text.find_first_of(" \t\"#\\\n") == std::string::npos;
    return plain ? t.text : quoted(t.text);
  }

  static std::string lineOf(const play::Command& c) {
    std::string line = c.name;
    for (const auto& a : c.args) line += " " + tokenText(a);
    return line;
  }

  bool run(const play::Command& c) {
    const std::string line = lineOf(c);
    script_ << line << "\n";
    if (play::Fault f = perform(c)) {
      refused_ = line + ": expected " + f->expected + ", got " + f->got;
      return false;
    }
    return true;
  }

  // The item selected in the inventory, "none" outside the game scene.
  std::string selectedItem() const {
    const auto items = session_->runtime()->components("Item");
    if (items.empty()) return "none";
    return readText(*items.back(), {"selected", -1}).value_or("none");
  }

  // A guided input: one whose control is not live gives nothing and leaves the script
  // as it was; a wait that runs out is written as the wait it was. The place it led to.
  std::optional<std::string> give(const play::Command& given) {
    play::Command c = given;
    const bool until = c.name == "until-view" || c.name == "until-scene";
    if (until && c.args.size() == 1) c.args.push_back({kGuideWait, false});
    if (perform(c)) {
      if (until) script_ << "wait " << c.args[1].text << "\n";
      return std::nullopt;
    }
    script_ << lineOf(c) << "\n";
    if (!session_->runtime()) return std::nullopt;
    return placeOf(*session_->runtime());
  }

  // Runs a command, noting the place and selection a tap met and, for the guide, the move
  // it made.
  play::Fault perform(const play::Command& c) {
    eng::Runtime* rt = session_->runtime();
    const std::string from = rt ? placeOf(*rt) : "";
    const std::string selected = rt && kTaps.count(c.name) ? selectedItem() : "";
    const long before = guide_ ? progress() : 0;
    if (play::Fault f = session_->run(c)) return f;
    // After each command: one guided step gives many, and a state may last only between two.
    if (session_->runtime()) coverage_.observe(*session_->runtime(), session_->global());
    if (!selected.empty()) coverage_.tapped(from, selected);
    rt = session_->runtime();
    if (guide_ && rt && !from.empty() && progress() >= before) guide_->learn(from, placeOf(*rt), c);
    return {};
  }

  // Items found and flags set: a move that lowers it (a new game) is no way back.
  long progress() const {
    eng::Component* g = session_->runtime() ? session_->global() : nullptr;
    if (!g) return 0;
    long n = 0;
    if (auto* status = static_cast<std::vector<std::string>*>(fieldAddress(*g, "status")))
      for (const auto& s : *status) n += !s.empty();
    for (const auto& flag : flags_)
      if (auto* set = static_cast<bool*>(fieldAddress(*g, flag))) n += *set;
    return n;
  }

  static bool startsNewGame(const eng::Button* b) {
    return b && std::any_of(b->onClick.begin(), b->onClick.end(),
                            [](const eng::Binding& on) { return on.handler == kNewGame; });
  }

  // A point on a random live control, or anywhere on the screen when there is none. The
  // screen reaches past the canvas (below it on a tall phone), where the interface sits.
  std::pair<int, int> somewhere(bool onControl) {
    std::vector<eng::Rect> controls;
    const bool spareStory = guide_ && below(kNewGameOdds) > 0;
    const eng::Rect& screen = session_->runtime()->screenArea().screen;
    const int left = static_cast<int>(std::ceil(screen.x)), top = static_cast<int>(std::ceil(screen.y));
    const int right = static_cast<int>(screen.x + screen.w) - 1, bottom = static_cast<int>(screen.y + screen.h) - 1;
    if (onControl)
      session_->runtime()->forEachObject([&](eng::GameObject& o) {
        if (!o.activeInHierarchy() || (!o.find<eng::Button>() && !o.find<eng::Slider>())) return;
        if (spareStory && startsNewGame(o.find<eng::Button>().get())) return;
        const eng::Rect r = o.worldRect();
        if (r.w >= 1 && r.h >= 1 && r.x <= right && r.y <= bottom && r.x + r.w > left && r.y + r.h > top)
          controls.push_back(r);
      });
    if (controls.empty()) return {left + below(right - left + 1), top + below(bottom - top + 1)};
    const eng::Rect& r = controls[below(static_cast<int>(controls.size()))];
    const int x0 = std::max(left, static_cast<int>(r.x)), y0 = std::max(top, static_cast<int>(r.y));
    const int x1 = std::min(right, static_cast<int>(r.x + r.w) - 1);
    const int y1 = std::min(bottom, static_cast<int>(r.y + r.h) - 1);
    return {x0 + below(std::max(1, x1 - x0 + 1)), y0 + below(std::max(1, y1 - y0 + 1))};
  }

  bool pointer(const std::string& name, std::pair<int, int> p) { return exec(name, {num(p.first), num(p.second)}); }

  // What the screen shows now, to notice a scene load or a new view.
  std::string shown() const {
    const eng::Runtime& rt = *session_->runtime();
    const std::string view = viewOnStage(rt).value_or("");
    return view.empty() ? rt.activeScene() : rt.activeScene() + "/" + view;
  }

  void takeStep() {
    eng::Runtime* rt = session_->runtime();
    const bool follow = guide_ && chance() < opt_.follow;
    if (follow && !rt->adSim().showing() &&
        guide_->step(
            placeOf(*rt), [this](const play::Command& c) { return give(c); },
            [this](const play::Command& c) { return !session_->run(c); }))
      return;
    if (rt->adSim().showing() && below(3) > 0) {
      exec(below(2) ? "ad watch" : "ad skip");
      return;
    }
    // Taps in the first frame of whatever just appeared.
    const std::string now = shown();
    if (now != lastShown_) {
      lastShown_ = now;
      pointer("tap-at", somewhere(below(4) > 0));
      return;
    }
    const int r = below(100);
    if (r < 45) {
      pointer("tap-at", somewhere(true));
    } else if (r < 53) {
      pointer("tap-at", somewhere(false));
    } else if (r < 59) {
      const auto p = somewhere(true);
      pointer("press-at", p) && exec("frames", {num(1 + below(20))}) && pointer("release-at", p);
    } else if (r < 64) {
      pointer("press-at", somewhere(true)) && pointer("release-at", somewhere(below(2) == 0));
    } else if (r < 68) {
      pointer("press-at", somewhere(true)) && exec("release-off");
    } else if (r < 82) {
      exec("frames", {num(1 + below(40))});
    } else if (r < 85) {
      exec("pause") && exec("frames", {num(below(3))}) && exec("resume");
    } else if (r < 87) {
      exec("kill") && exec("launch");
      lastShown_.clear();
    } else if (r < 88) {
      exec("restart");
      lastShown_.clear();
    } else if (r < 91) {
      exec(below(2) ? "offline" : "online");
    } else {
      exec("frames", {num(1 + below(5))});
    }
  }

  // --- invariants ---

  std::optional<Violation> check() {
    eng::Component* g = session_->global();
    if (!g) return std::nullopt;
    auto status = static_cast<std::vector<std::string>*>(fieldAddress(*g, "status"));
    auto positions = static_cast<std::vector<int>*>(fieldAddress(*g, "positions"));
    if (!status || !positions) return Violation{"Global has no status and positions", ""};
    if (auto v = slots(*status, *positions)) return v;
    // A lock may use up an item never held (its code found elsewhere); a later pick-up of it
    // is no fault. One that was held and used up never comes back.
    held_.resize(status->size());
    for (size_t i = 0; i < status->size() && i < lastStatus_.size(); ++i)
      if (held_[i] && lastStatus_[i] == "used" && (*status)[i] == "got")
        return Violation{"item " + num(static_cast<int>(i)) + " went from \"used\" back to \"got\"",
                         "expect state status[" + num(static_cast<int>(i)) + "] \"used\""};
    for (size_t i = 0; i < status->size(); ++i) held_[i] = (*status)[i] == "got" || (held_[i] && !(*status)[i].empty());
    lastStatus_ = *status;
    if (auto v = fairies(*g)) return v;
    return store(*g);
  }

  // Every slot holds -1 or a distinct item whose status is "got".
  std::optional<Violation> slots(const std::vector<std::string>& status, const std::vector<int>& positions) {
    std::set<int> seen;
    for (size_t i = 0; i < positions.size(); ++i) {
      const int item = positions[i];
      const std::string slot = "positions[" + num(static_cast<int>(i)) + "]";
      if (item == -1) continue;
      if (item < 0 || item >= static_cast<int>(status.size()))
        return Violation{"slot " + num(static_cast<int>(i)) + " holds " + num(item) + ", no item",
                         "expect state " + slot + " -1"};
      if (!seen.insert(item).second)
        return Violation{"item " + num(item) + " is in two slots", "expect state " + slot + " -1"};
      if (status[item] != "got")
        return Violation{"slot " + num(static_cast<int>(i)) + " holds item " + num(item) + " whose status is " +
                             quoted(status[item]),
                         "expect state status[" + num(item) + "] \"got\""};
    }
    return std::nullopt;
  }

  // Once the counting has begun, the fairy counter equals the fairy flags set.
  std::optional<Violation> fairies(eng::Component& g) {
    if (readText(g, {"fairy_ok", -1}) != "true") return std::nullopt;
    auto all = session_->runtime()->components("Fairy");
    // A counter of a scene just loaded counts the flags at its start.
    auto* counter = all.empty() ? nullptr : dynamic_cast<eng::Behaviour*>(all.back());
    if (!counter || !counter->started || counter->owner()->pendingDestroy()) return std::nullopt;
    int flags = 0;
    for (int i = 1; i <= 19; ++i) flags += readText(g, {"fairy" + num(i) + "_get", -1}) == "true";
    const auto counted = readText(*all.back(), {"count", -1});
    if (!counted || *counted == num(flags)) return std::nullopt;
    return Violation{"the fairy counter shows " + *counted + " of " + num(flags) + " fairy flags set",
                     "expect field Fairy.count " + num(flags)};
  }

  // After a save, the state in memory is what a reload of the store gives: every field of
  // the game state that the store holds, a missing key reading as a load reads it (false,
  // -1, "", and the first room for the view).
  std::optional<Violation> store(eng::Component& g) {
    std::ifstream in(session_->storePath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str() == lastStore_) return std::nullopt;
    lastStore_ = bytes.str();
    ++saves_;
    std::map<std::string, eng::PrefStore::Value> values;
    if (!eng::PrefStore::parse(lastStore_, values)) return Violation{"the store file does not parse after a save", ""};
    noteItemsFound(values);
    const eng::ClassInfo* info = eng::Registry::get().find(g.typeName());
    for (const auto& [name, f] : info->fields) {
      if (f.notStored) continue;
      if (!f.kind.array) {
        if (auto v = compareKey(g, name, {name, -1}, values)) return v;
        continue;
      }
      const size_t n = f.size(f.address(g));
      for (size_t i = 0; i < n; ++i)
        if (auto v = compareKey(g, name + num(static_cast<int>(i)), {name, static_cast<int>(i)}, values)) return v;
    }
    return std::nullopt;
  }

  // Items found in the store: only a new game lowers their number.
  void noteItemsFound(const std::map<std::string, eng::PrefStore::Value>& values) {
    int found = 0;
    for (const auto& [key, value] : values) {
      const auto* text = std::get_if<std::string>(&value);
      found += key.rfind("status", 0) == 0 && text && !text->empty();
    }
    lost_ = lost_ || found < itemsStored_;
    itemsStored_ = found;
  }

  std::optional<Violation> compareKey(eng::Component& g, const std::string& key, const play::FieldPath& path,
                                      const std::map<std::string, eng::PrefStore::Value>& values) {
    const std::optional<std::string> memory = readText(g, path);
    if (!memory) return std::nullopt;
    const bool flag = *memory == "true" || *memory == "false";
    auto it = values.find(key);
    std::string stored = flag ? "false" : path.name == "presentScene" ? "room1" : *memory == "-1" ? "-1" : "";
    if (it != values.end()) {
      const int* i = std::get_if<int>(&it->second);
      stored = i ? (flag ? (*i ? "true" : "false") : num(*i)) : std::get<std::string>(it->second);
    }
    if (stored == *memory || (kCutSceneFlags.count(key) && *memory == "true")) return std::nullopt;
    const bool number = !flag && it != values.end() && std::holds_alternative<int>(it->second);
    const std::string want = flag ? (*memory == "true" ? "1" : "0") : number ? *memory : quoted(*memory);
    return Violation{"the store holds " + key + " = " + (it == values.end() ? "nothing" : stored) +
                         " after a save, the game " + *memory,
                     "expect store " + key + " " + want};
  }

  bool report(long step, const Violation& v) {
    if (!v.expect.empty()) script_ << v.expect << "\n";
    script_.close();
    out_ << "monkey: seed " << opt_.seed << ", step " << step << ": " << v.what << "\n"
         << "monkey: the steps are in " << scriptPath_ << " (firtree play " << scriptPath_ << ")\n";
    printReached();
    return false;
  }

  // A run stopped from outside (a campaign's time limit) still leaves what it reached.
  void checkpoint(long step) {
    if (!opt_.coverageOut.empty()) coverage_.write(opt_.coverageOut);
    out_ << "monkey: seed " << opt_.seed << ", " << step << " steps held" << std::endl;
  }

  void printReached() {
    if (guide_) guide_->print(out_);
    coverage_.print(out_);
    if (!opt_.coverageOut.empty() && !coverage_.write(opt_.coverageOut))
      out_ << "monkey: cannot write " << opt_.coverageOut << "\n";
  }

  const Options& opt_;
  std::ostream& out_;
  std::mt19937_64 rng_;
  std::string scriptPath_;
  std::string saveDir_;
  play::Options playOpt_;
  std::ostringstream sink_;  // what `dump` would print; the monkey never dumps
  std::unique_ptr<play::Session> session_;
  std::ofstream script_;
  std::string refused_;
  bool lost_ = false;  // a step lost the items found: a new game
  int itemsStored_ = 0;
  std::string lastShown_;
  std::vector<std::string> lastStatus_;
  std::vector<bool> held_;  // items seen "got" since their status was last ""
  std::string lastStore_;
  long saves_ = 0;
  std::vector<std::string> flags_;
  Coverage coverage_;
  std::unique_ptr<Guide> guide_;
};

}  // namespace

bool run(const Options& options, std::ostream& out) { return Monkey(options, out).run(); }

}  // namespace monkey

namespace {

// A whole number of at least `min`; false for anything else.
bool wholeNumber(const std::string& text, long min, long& out) {
  int v = 0;
  if (!play::parseInt(text, v) || v < min) return false;
  out = v;
  return true;
}

// A probability from 0 to 1; false for anything else.
bool probability(const std::string& text, double& out) {
  float p = 0;
  if (!play::parseFloat(text, p) || !(p >= 0 && p <= 1)) return false;
  out = p;
  return true;
}

}  // namespace

// firtree monkey --seed N --steps M [--assets DIR] [--out FILE] [--prefix SCRIPT] [--every K]
//                [--guide SCRIPT [--follow P]] [--coverage FILE]
int runMonkey(const Args& given) {
  Args args = given;
  monkey::Options o;
  o.assetRoot = assetRootFrom(args);
  long seed = 1;
  const bool ok = wholeNumber(takeOption(args, "--seed", "1"), 0, seed) &&
                  wholeNumber(takeOption(args, "--steps", "1000"), 1, o.steps);
  o.scriptOut = takeOption(args, "--out");
  o.prefix = takeOption(args, "--prefix");
  const bool everyOk = wholeNumber(takeOption(args, "--every", "0"), 0, o.every);
  o.guide = takeOption(args, "--guide");
  const bool followOk = probability(takeOption(args, "--follow", "0.05"), o.follow);
  o.coverageOut = takeOption(args, "--coverage");
  if (!ok || !everyOk || !followOk || !args.empty()) {
    std::cerr << "usage: firtree monkey [--seed N] [--steps M] [--assets DIR] [--out FILE.play] [--prefix SCRIPT] "
                 "[--every K]\n"
                 "                      [--guide SCRIPT [--follow P]] [--coverage FILE]\n";
    return 2;
  }
  o.seed = static_cast<uint64_t>(seed);
  return monkey::run(o, std::cout) ? 0 : 1;
}
