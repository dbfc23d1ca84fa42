// The command table, the app's life and time; the other command groups live in
// play_input.cpp, play_state.cpp, play_store.cpp and play_output.cpp.
#include "app/play/play_session.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/options.h"
#include "app/play/play_runner.h"

namespace play {

Fault fail(std::string expected, std::string got) { return Failure{std::move(expected), std::move(got)}; }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Writes out on success alone. Leading blanks and a sign pass, as strtol takes them; whatever
// follows the digits does not.
bool parseInt(const std::string& s, int& out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Empty text needs its own test: strtol stops at its start, which is also its end, so the second
  // test would let it through as 0.
  if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE) return false;
  // Where long is wider than int, 3000000000 gets past strtol and is stopped here instead of being
  // cut down by the cast.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

// Writes out even when it returns false, and accepts "inf" and "nan" as strtof does, so callers
// have to check the range themselves.
bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

std::string ControlName::text() const {
  std::string s = cls.empty() ? handler : cls + "." + handler;
  return arg ? s + " " + inQuotes(*arg) : s;
}

namespace {

// One row of the table. A new command needs a Session method of this signature and a row; the
// grammar, the dispatch and the printed reference follow from that.
struct Entry {
  std::string name;
  Syntax syntax;
  Fault (Session::*fn)(const Args&);
  // Rows that leave this out need a running app, and their methods use app_ without testing it.
  // Set it to false just for a method that works while app_ is null.
  bool needsApp = true;
};

// The one table of commands, in the order the reference lists them: the parser checks
// scripts against it, the runner dispatches through it and `--commands` prints it.
const std::vector<Entry>& table() {
  // Built once and not changed afterwards; commands() keeps pointers into this vector, which would
  // dangle if it grew.
  static const std::vector<Entry> entries = {
      {"launch", {0, 1, "launch [SCENE]", "start the app at its first scene (or at SCENE) on the store as it is"}, &Session::launch, false},
      {"restart", {0, 1, "restart [SCENE]", "the app quits (its quit steps run), then a new app starts on the same store"}, &Session::restart},
      {"kill", {0, 0, "kill", "the app ends at once, as the system kills it: no quit steps, nothing flushed that was not already"}, &Session::kill},
      {"frames", {1, 1, "frames N", "advance N frames (0 to 36000) of 0.1 s"}, &Session::frames},
      {"wait", {1, 1, "wait SECONDS", "advance SECONDS (0 to 3600) of virtual time"}, &Session::wait},
      {"until-scene", {1, 2, "until-scene NAME [SECONDS]", "advance until the active scene is NAME and its behaviours have had their first frame (fail after SECONDS, default 60)"}, &Session::untilScene},
      {"until-view", {1, 2, "until-view NAME [SECONDS]", "advance until the room view shown is NAME and its behaviours have had their first frame (fail after SECONDS, default 60)"}, &Session::untilView},
      {"tap", {1, 2, "tap HANDLER [ARG]", "press and release the topmost active control bound to HANDLER (with that argument) whose centre a tap reaches, then one more frame; fails when there is none"}, &Session::tap},
      {"tap-if", {1, 2, "tap-if HANDLER [ARG]", "`tap` when that control can be found, otherwise one frame"}, &Session::tapIf},
      {"press", {1, 2, "press HANDLER [ARG]", "pointer down on that control, then one frame"}, &Session::press},
      {"release", {0, 2, "release [HANDLER [ARG]]", "pointer up where it was pressed (a tap), or on another control, then one frame"}, &Session::release},
      {"release-off", {0, 0, "release-off", "pointer up off the pressed control (no tap), then one frame"}, &Session::releaseOff},
      {"tap-at", {2, 2, "tap-at X Y", "press and release at canvas pixels X Y through the hit test, then two frames; a point off every control does nothing"}, &Session::tapAt},
      {"press-at", {2, 2, "press-at X Y", "pointer down at canvas pixels X Y, then one frame"}, &Session::pressAt},
      {"release-at", {2, 2, "release-at X Y", "move the pointer to X Y and release it there, then one frame (a held slider follows)"}, &Session::releaseAt},
      {"select", {1, 1, "select ITEM", "tap the inventory icon that holds item ITEM"}, &Session::select},
      {"key", {1, 1, "key KEY[+KEY]", "keys held together, the last one going down in this frame (`key lshift+c`)"}, &Session::key},
      {"set state", {2, 2, "set state FIELD VALUE", "write a game-state field (names as `expect state`), as a debug console would; saved with the next save"}, &Session::setState},
      {"set store", {2, 2, "set store KEY VALUE", "write an integer (`2`) or a string (`\"x\"`) into the store file, before `launch` or between `restart`s"}, &Session::setStore, false},
      {"clear store", {0, 0, "clear store", "empty the store file"}, &Session::clearStore, false},
      {"goto", {1, 1, "goto VIEW", "the navigator's move to VIEW, as a debug jump (the game scene must be active)"}, &Session::goTo},
      {"call", {1, 2, "call CLASS.HANDLER [ARG]", "call that handler on the live behaviour of CLASS (newest if several) without hit testing, then one frame"}, &Session::call},
      {"pause", {0, 0, "pause", "the app is paused (sent to the background)"}, &Session::pause},
      {"resume", {0, 0, "resume", "the app is resumed"}, &Session::resume},
      {"offline", {0, 0, "offline", "the host reports no internet"}, &Session::offline, false},
      {"online", {0, 0, "online", "the host reports internet"}, &Session::online, false},
      {"ad watch", {0, 0, "ad watch", "the shown rewarded video plays to its end (reward, then close)"}, &Session::adWatch},
      {"ad skip", {0, 0, "ad skip", "the shown rewarded video is closed early (no reward)"}, &Session::adSkip},
      {"expect scene", {1, 1, "expect scene NAME", "the active scene"}, &Session::expectScene},
      {"expect view", {1, 1, "expect view NAME", "the room view shown in the game scene (`\"\"` for none)"}, &Session::expectView},
      {"expect state", {2, 2, "expect state FIELD VALUE", "a game-state field: `presentScene`, `jpn`, `load`, a flag, `status[I]`, `positions[I]`, `drawer_answer[I]`, `box_answer[I]`"}, &Session::expectState},
      {"expect field", {2, 2, "expect field CLASS.FIELD VALUE", "a plain field of the live behaviour of that class (newest if several)"}, &Session::expectField},
      {"expect shown", {2, 2, "expect shown CLASS.FIELD yes|no|gone", "the object in that field: active in the hierarchy, inactive, or destroyed"}, &Session::expectShown},
      {"expect text", {2, 3, "expect text CLASS.FIELD [INDEX] TEXT", "the text of that text widget (array element INDEX)"}, &Session::expectText},
      {"expect tappable", {1, 2, "expect tappable HANDLER [ARG]", "`tap` would find that control"}, &Session::expectTappable},
      {"expect untappable", {1, 2, "expect untappable HANDLER [ARG]", "`tap` would not find that control"}, &Session::expectUntappable},
      {"expect selected", {1, 1, "expect selected ITEM", "the inventory's selection (-1 for none)"}, &Session::expectSelected},
      {"expect store", {2, 2, "expect store KEY VALUE|absent", "the store file after the last flush holds VALUE under KEY, or no KEY"}, &Session::expectStore, false},
      {"expect sounds", {1, 1, "expect sounds \"N N …\"", "the effect numbers started since the last `expect sounds` (or the start), in order; `\"\"` for none, `\"*\"` for anything"}, &Session::expectSounds},
      {"expect sounding", {1, 1, "expect sounding \"N N …\"", "the effects sounding now, oldest first: a one-shot sounds for its clip's length until its source stops"}, &Session::expectSounding},
      {"expect music", {1, 1, "expect music N|stopped", "the piece of music playing, or none"}, &Session::expectMusic},
      {"expect log", {1, 1, "expect log TEXT", "a log or error line since the last `expect log` contains TEXT"}, &Session::expectLog},
      {"expect ad", {1, 1, "expect ad showing|hidden", "a simulated rewarded video on screen or not"}, &Session::expectAd},
      {"expect banner", {1, 1, "expect banner shown|none", "a simulated banner view exists (loading or loaded) or none"}, &Session::expectBanner},
      {"expect url", {1, 1, "expect url ADDRESS", "the last address the app asked the host to open (`\"*\"` for anything)"}, &Session::expectUrl},
      {"shot", {1, 1, "shot FILE.png", "a picture of the current frame (needs the software renderer of the desktop binary)"}, &Session::shot},
      {"dump", {0, 0, "dump", "print the game state as JSON"}, &Session::dump},
  };
  return entries;
}

// Kept out of the table because it has no method to run: readScript replaces each include with the
// commands of its file. The grammar and the printed reference therefore add it by hand.
const Syntax kInclude{1, 1, "include FILE",
                      "run the commands of FILE (relative to the script) in place, at most 8 deep; "
                      "failures name the included file and line"};

const std::map<std::string, const Entry*>& commands() {
  static const std::map<std::string, const Entry*> byName = [] {
    std::map<std::string, const Entry*> out;
    for (const Entry& e : table()) out[e.name] = &e;
    return out;
  }();
  return byName;
}

// No step runs the virtual clock on for more than an hour, so a slip such as
// `frames 99999999999` or `wait inf` fails instead of hanging or doing nothing.
constexpr float kMaxSeconds = 3600;
// The table text for "frames" spells out 36000 and 0.1 s, so it has to be changed together with
// these constants.
constexpr int kMaxFrames = static_cast<int>(kMaxSeconds / kFrameSeconds);

// Scripts include each other at most this deep, which also ends an include cycle.
constexpr int kMaxIncludeDepth = 8;

// The two comparisons also turn away what parseFloat lets through: "inf" is above the limit, and
// "nan" fails any comparison.
Fault readSeconds(const std::string& s, float& out) {
  if (parseFloat(s, out) && out >= 0 && out <= kMaxSeconds) return {};
  return fail("a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)), inQuotes(s));
}

// The optional SECONDS after the name of what `until-…` waits for; a minute by default.
Fault timeLimit(const Args& a, float& s) {
  s = 60;
  return a.size() > 1 ? readSeconds(a[1].text, s) : Fault{};
}

// Rounds to the nearest frame, since a float quotient may fall just short of a whole number: 0.3 s
// in frames of 0.1 s has to give 3, not 2. A wait of 0.04 s rounds to no frame at all.
int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrameSeconds)); }

// A stream drops trailing zeros, so 60 reads "60 s" where std::to_string would give "60.000000".
std::string secondsText(float s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

}  // namespace

// Starts no app; that takes a launch. Options and stream are held by reference and must outlive
// the session. The store path is fixed here, so each app the session starts opens the same file,
// and so do the store commands that run without an app.
Session::Session(const Options& o, std::ostream& out)
    : opt_(o), out_(out), storePath_((std::filesystem::path(o.saveDir) / "store.json").string()) {
  host_.lang = o.lang;
  host_.isOnline = !o.offline;
  host_.echo = o.echoLog;
}

// A script that ends or fails with the app still running thus goes through the quit steps too, and
// may still write to the save folder at this point.
Session::~Session() { stop(); }

Fault Session::run(const Command& c) {
  // Expects a name from the table, as at() throws for any other. Scripts meet this because
  // parseScript admits names from the grammar alone and readScript has already expanded the
  // includes.
  const Entry& e = *commands().at(c.name);
  if (e.needsApp && !app_) return fail(c.name + " on a launched app", "no app (launch first)");
  // An exception from a step becomes an ordinary failure carrying its message, so the script is
  // reported with file and line and the remaining files still get their turn.
  try {
    return (this->*e.fn)(c.args);
  } catch (const std::exception& ex) {
    return fail(c.name + " to run", ex.what());
  }
}

// --- the app's life ---

void Session::start(const std::string& scene) {
  // The new app's audio counts its sounds from the beginning, and an old cursor would skip the
  // first ones. heard_ and the log and address cursors stay, since host_ lives as long as the
  // session.
  soundsSeen_ = 0;
  eng::RuntimeOptions ro;
  ro.assetRoot = opt_.assetRoot;
  ro.storePath = storePath_;
  app_ = std::make_unique<eng::HeadlessApp>(ro, host_);
  app_->start(scene);
}

// Does nothing without an app, so the destructor can call it after a kill. The order matters:
// quit() may still start sounds, and hearSounds() has to collect them before the reset takes the
// audio away. That way an "expect sounds" after a restart still reports the effects of the old
// app.
void Session::stop() {
  if (!app_) return;
  app_->quit();
  hearSounds();
  app_.reset();
  // A press belongs to the app that received it; without this, a release in the next app would act
  // on a point that was never pressed there.
  pressedAt_.reset();
}

// With no scene asked for, whichever one came up is accepted. Otherwise the active scene must be
// the named one straight after the start, before the script has run a frame.
Fault Session::started(const std::string& scene) const {
  if (scene.empty() || rt().activeScene() == scene) return {};
  return fail("scene " + scene + " started", rt().activeScene().empty() ? "none" : rt().activeScene());
}

void Session::frame(int n) { app_->frames(n); }

Fault Session::launch(const Args& a) {
  // The table lets launch through without an app, so the opposite case is caught here: replacing a
  // running app this way would skip its quit steps.
  if (app_) return fail("launch before the app runs", "a running app (restart starts a new one)");
  const std::string scene = a.empty() ? "" : a[0].text;
  start(scene);
  return started(scene);
}

Fault Session::restart(const Args& a) {
  stop();
  const std::string scene = a.empty() ? "" : a[0].text;
  start(scene);
  return started(scene);
}

// The system ends the app at once: no quit steps, nothing flushed that was not already.
Fault Session::kill(const Args&) {
  // Unlike stop(), this neither calls quit() nor collects sounds. With app_ null, run() refuses
  // the commands that need an app, restart among them, so the script has to go on with launch.
  app_.reset();
  pressedAt_.reset();
  return {};
}

Fault Session::pause(const Args&) {
  app_->pause(true);
  return {};
}

Fault Session::resume(const Args&) {
  app_->pause(false);
  return {};
}

Fault Session::offline(const Args&) {
  // Set on the session's own host, not on the app, so it works before a launch and holds across
  // restarts until "online" changes it.
  host_.isOnline = false;
  return {};
}

Fault Session::online(const Args&) {
  host_.isOnline = true;
  return {};
}

// --- time ---

Fault Session::frames(const Args& a) {
  int n = 0;
  if (!parseInt(a[0].text, n) || n < 0 || n > kMaxFrames)
    return fail("a number of frames from 0 to " + std::to_string(kMaxFrames), inQuotes(a[0].text));
  frame(n);
  return {};
}

Fault Session::wait(const Args& a) {
  float s = 0;
  if (Fault f = readSeconds(a[0].text, s)) return f;
  frame(framesFor(s));
  return {};
}

Fault Session::untilScene(const Args& a) {
  float s = 0;
  if (Fault f = timeLimit(a, s)) return f;
  // The condition is tested before each frame, so a scene that is already there costs no time.
  // With a limit of 2 s and frames of 0.1 s, 20 frames run and the state is tested once more after
  // the last of them before the step fails.
  for (int i = 0; rt().activeScene() != a[0].text || !allStarted(); ++i) {
    if (i >= framesFor(s)) return fail("scene " + a[0].text + " within " + secondsText(s), rt().activeScene());
    frame();
  }
  return {};
}

// Both wait until what they wait for has had its first frame, as a player sees it only then.
Fault Session::untilView(const Args& a) {
  float s = 0;
  if (Fault f = timeLimit(a, s)) return f;
  // Same scheme as untilScene: a limit of 0 tests the present state and runs no frame.
  for (int i = 0; viewShown() != a[0].text || !viewStarted(); ++i) {
    if (i >= framesFor(s)) return fail("view " + inQuotes(a[0].text) + " within " + secondsText(s), inQuotes(viewShown()));
    frame();
  }
  return {};
}

// --- running scripts ---

namespace {

// Without a save folder given, each script starts on an empty store in a temporary
// folder, removed afterwards.
bool runInSaveDir(const Script& script, const Options& options, std::ostream& out) {
  // The session keeps a reference to its options, so this copy has to live until runScript
  // returns.
  Options opt = options;
  const bool ownDir = opt.saveDir.empty();
  if (ownDir) opt.saveDir = makeTempDir("firtree-play");
  std::error_code ec;
  // The error_code overload keeps a failure from throwing; ec is not looked at, so the script runs
  // regardless.
  std::filesystem::create_directories(opt.saveDir, ec);
  const bool ok = runScript(script, opt, out);
  // Comes after runScript, whose session has by then run the app's quit steps and is done with the
  // folder. A folder given by the caller is left alone, so the scripts of one call share its
  // store, one after the other.
  if (ownDir) std::filesystem::remove_all(opt.saveDir, ec);
  return ok;
}

}  // namespace

const Grammar& grammar() {
  static const Grammar g = [] {
    Grammar out;
    for (const Entry& e : table()) out[e.name] = e.syntax;
    out["include"] = kInclude;
    return out;
  }();
  return g;
}

void printCommands(std::ostream& out) {
  // A bar inside a cell is escaped, or it would end the cell.
  const auto cell = [](std::string text) {
    // The bar moves one place on when the backslash goes in, so the search resumes two further;
    // from at + 1 it would find the same bar for ever. For a|b the bar is at 1, then at 2, and the
    // search goes on at 3.
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) text.insert(at, "\\");
    return text;
  };
  const auto row = [&](const Syntax& s) { out << "| `" << cell(s.usage) << "` | " << cell(s.what) << " |\n"; };
  for (const Entry& e : table()) row(e.syntax);
  row(kInclude);
}

// Stops at the first failing command, since later steps build on the state it should have left.
// The session is local, so each call starts without an app and ends the one it has on return.
bool runScript(const Script& script, const Options& options, std::ostream& out) {
  Session session(options, out);
  for (const auto& c : script.commands) {
    const Fault f = session.run(c);
    if (!f) continue;
    // Commands from an include carry their own file name, and their line number counts within that
    // file; an empty name means the script itself.
    out << (c.file.empty() ? script.file : c.file) << ":" << c.line << ": expected " << f->expected << ", got "
        << f->got << "\n";
    return false;
  }
  return true;
}

namespace {

// What stands at the path when it is not a script file that can be read; "" when it is.
std::string notAScript(const std::string& path) {
  std::error_code ec;
  // The error_code form reports a path that cannot be looked up through the status instead of
  // throwing, and such a path ends up as "none" below.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "none";
  if (std::filesystem::is_directory(status)) return "a folder";
  if (!std::filesystem::is_regular_file(status)) return "no regular file";
  // The status does not tell whether this process may read the file, so opening it is the test.
  return std::ifstream(path) ? "" : "an unreadable file";
}

}  // namespace

// Reads a file and, through recursion, what it includes, giving one flat list in running order.
// Problems go to errors and reading continues, so the result is fit to run just when errors stayed
// empty. A file that cannot be opened would look like an empty script, which is why callers ask
// notAScript first.
Script readScript(const std::string& file, std::vector<std::string>& errors, int depth) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  Script script = parseScript(file, text.str(), grammar(), errors);
  std::vector<Command> expanded;
  for (auto& c : script.commands) {
    if (c.name != "include") {
      expanded.push_back(std::move(c));
      continue;
    }
    const std::string at = file + ":" + std::to_string(c.line) + ": ";
    // Tested before the file is opened, so a script that includes itself ends here with an error
    // instead of recursing without end.
    if (depth >= kMaxIncludeDepth) {
      errors.push_back(at + "expected includes at most " + std::to_string(kMaxIncludeDepth) + " deep, got " +
                       c.args[0].text);
      continue;
    }
    // Relative to the including file, not to the working folder or the outermost script; an
    // absolute name replaces the folder.
    const auto path = (std::filesystem::path(file).parent_path() / c.args[0].text).string();
    if (const std::string what = notAScript(path); !what.empty()) {
      errors.push_back(at + "expected a script file to include, got " + what + " at " + path);
      continue;
    }
    Script inner = readScript(path, errors, depth + 1);
    for (auto& ic : inner.commands) {
      // Commands from deeper includes already have their file and must keep it: if A includes B
      // and B includes C, the commands of C were marked while B was read, and A fills in just
      // those of B.
      if (ic.file.empty()) ic.file = path;
      expanded.push_back(std::move(ic));
    }
  }
  script.commands = std::move(expanded);
  return script;
}

// Returns the number of failed files, so 0 means success. Each file gets its own error list and
// session, and a failure in one does not stop the next.
int playFiles(const std::vector<std::string>& files, const Options& options, std::ostream& out) {
  int passed = 0, failed = 0;
  for (const auto& file : files) {
    std::vector<std::string> errors;
    // No line can be named when the file itself is the problem, hence the 0 in the message.
    if (const std::string what = notAScript(file); !what.empty())
      errors.push_back(file + ":0: expected a script file, got " + what);
    const Script script = errors.empty() ? readScript(file, errors) : Script{};
    for (const auto& e : errors) out << e << "\n";
    // The && keeps a script with errors from running at all, even its good part; it counts as
    // failed. A script without commands passes.
    const bool ok = errors.empty() && runInSaveDir(script, options, out);
    ++(ok ? passed : failed);
  }
  out << passed << " passed, " << failed << " failed\n";
  return failed;
}

}  // namespace play
