// The runner behind play scripts: one Session per script, its commands split by group
// over play_session.cpp (the table, the app's life, time), play_input.cpp, play_state.cpp,
// play_store.cpp and play_output.cpp. The monkey drives the same runner.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/play/play_fields.h"
#include "app/play/play_session.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/runtime.h"

namespace play {

using Args = std::vector<Token>;

// What a step expected and what it got instead.
struct Failure {
  std::string expected;
  std::string got;
};
// A step's failure, or nothing when the step held: `if (Fault f = step()) return f;`.
using Fault = std::optional<Failure>;

Fault fail(std::string expected, std::string got);
std::string inQuotes(const std::string& s);
// Whole-word numbers; false for anything else (or, for ints, out of range).
bool parseInt(const std::string& s, int& out);
bool parseFloat(const std::string& s, float& out);

// A control named by the handler it is bound to: "Gotoroom2" or "MoveMethod.Gotoroom2",
// and optionally the argument of the binding.
struct ControlName {
  std::string cls;
  std::string handler;
  std::optional<std::string> arg;
  std::string text() const;
};

// One script's run: the app (once launched), its headless back end and what the
// expectations have already consumed.
class Session {
 public:
  Session(const Options& o, std::ostream& out);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Fault run(const Command& c);

  // The app's life and time (play_session.cpp).
  Fault launch(const Args& a);
  Fault restart(const Args& a);
  Fault kill(const Args&);
  Fault frames(const Args& a);
  Fault wait(const Args& a);
  Fault untilScene(const Args& a);
  Fault untilView(const Args& a);
  Fault pause(const Args&);
  Fault resume(const Args&);
  Fault offline(const Args&);
  Fault online(const Args&);

  // Pointer and keys (play_input.cpp).
  Fault tap(const Args& a);
  Fault tapIf(const Args& a);
  Fault press(const Args& a);
  Fault release(const Args& a);
  Fault releaseOff(const Args& a);
  Fault tapAt(const Args& a);
  Fault pressAt(const Args& a);
  Fault releaseAt(const Args& a);
  Fault select(const Args& a);
  Fault key(const Args& a);
  Fault expectTappable(const Args& a);
  Fault expectUntappable(const Args& a);

  // Game state, fields, views and handlers (play_state.cpp).
  Fault setState(const Args& a);
  Fault goTo(const Args& a);
  Fault call(const Args& a);
  Fault expectScene(const Args& a);
  Fault expectView(const Args& a);
  Fault expectState(const Args& a);
  Fault expectField(const Args& a);
  Fault expectShown(const Args& a);
  Fault expectText(const Args& a);
  Fault expectSelected(const Args& a);

  // The store file (play_store.cpp).
  Fault setStore(const Args& a);
  Fault clearStore(const Args& a);
  Fault expectStore(const Args& a);

  // What the app says and plays, ads, pictures (play_output.cpp).
  Fault adWatch(const Args& a);
  Fault adSkip(const Args& a);
  Fault expectSounds(const Args& a);
  Fault expectSounding(const Args& a);
  Fault expectMusic(const Args& a);
  Fault expectLog(const Args& a);
  Fault expectAd(const Args& a);
  Fault expectBanner(const Args& a);
  Fault expectUrl(const Args& a);
  Fault shot(const Args& a);
  Fault dump(const Args& a);

  // For tools that drive a session directly (the monkey).
  eng::Runtime* runtime() const { return app_ ? &app_->runtime() : nullptr; }
  const std::string& storePath() const { return storePath_; }
  eng::Component* global() const;
  void frame(int n = 1);

 private:
  eng::Runtime& rt() const { return app_->runtime(); }
  eng::HeadlessAudio& audio() const { return app_->audio(); }
  void start(const std::string& scene);
  void stop();
  Fault started(const std::string& scene) const;
  // The centre of the topmost control bound to that handler that a tap there reaches.
  Fault locate(const ControlName& n, eng::Vec2& at) const;
  bool reachable(const ControlName& n) const;
  void tapPoint(eng::Vec2 at);
  Fault pressPoint(eng::Vec2 at);
  Fault releasePoint(eng::Vec2 at);
  Fault slotOf(const std::string& item, int& slot) const;
  Fault argumentFor(eng::ArgKind kind, const std::string& text, const std::string& ref, eng::Arg& out) const;
  eng::GameObject* findObject(const std::string& name) const;
  eng::Component* newest(const std::string& cls) const;
  Fault globalField(const std::string& path, FieldAt& out) const;
  Fault classField(const std::string& ref, FieldAt& out) const;
  Fault compare(const FieldAt& f, const std::string& what, const std::string& expected) const;
  std::string viewShown() const;
  bool viewStarted() const;
  bool allStarted() const;
  const std::vector<eng::AudioClip>* audioClips(const std::string& field) const;
  std::string effectName(const std::string& clip) const;
  void hearSounds();
  Fault writeStore(const std::function<void(eng::PrefStore&)>& change);

  const Options& opt_;
  std::ostream& out_;
  std::string storePath_;
  eng::HeadlessHost host_;
  std::unique_ptr<eng::HeadlessApp> app_;
  size_t soundsSeen_ = 0;           // entries of audio().started already heard
  std::vector<std::string> heard_;  // effects since the last `expect sounds`
  size_t logSeen_ = 0;
  size_t urlsSeen_ = 0;
  std::optional<eng::Vec2> pressedAt_;
};

}  // namespace play
