#include "platform/web/WebApp.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/letterbox.h"
#include "platform/web/WebAds.h"

namespace eng::web {

namespace {
constexpr double kStillCheckMs = 1000;  // a frame a second while the game stands still
}  // namespace

WebApp::WebApp(const std::string& assetRoot, const std::string& ads)
    : rt_(RuntimeOptions{assetRoot, WebStore::kName, "SplashScene", [ads](HostOut& h) { return makeAds(ads, h); }},
          audio_, host_),
      pacer_(rt_),
      router_(rt_),
      pause_(rt_, audio_) {
  store_.attach(rt_.store());
}

void WebApp::run(const std::string& scene) {
  rt_.start(scene);
  schedule(emscripten_get_now() / 1000);
}

// The game's frames run on a timer; an animation frame is asked for only to paint, so a
// still screen keeps the page's compositor idle, and a hidden page asks for nothing.
void WebApp::schedule(double now) {
  if (pause_.paused() || timer_ != 0 || frameAsked_) return;
  if (dirty_) return askFrame();
  if (pacer_.still()) {
    // Until the next timed call is due, which the frame then runs.
    const double dueMs = std::ceil(std::max(0.0, pacer_.dueAt() - now) * 1000) + 1;
    timer_ = emscripten_set_timeout(&WebApp::wake, std::min(dueMs, kStillCheckMs), this);
    return;
  }
  // A timer may fire a fraction of a millisecond early on the page's clock: a millisecond
  // late is never early, and saves a second wake-up for the rest of the wait.
  const double waitMs = std::ceil(std::max(0.0, pacer_.nextDue() - now) * 1000) + 1;
  timer_ = emscripten_set_timeout(&WebApp::wake, waitMs, this);
}

void WebApp::askFrame() {
  frameAsked_ = true;
  emscripten_request_animation_frame(&WebApp::tick, this);
}

// An input to answer: its frame runs in the next animation frame, right before the paint.
void WebApp::soon() {
  dueNow(emscripten_get_now() / 1000);
  if (!frameAsked_ && !pause_.paused()) askFrame();
}

// The game's next frame is due at once, whether it stood still or not.
void WebApp::dueNow(double now) {
  if (pacer_.still()) pacer_.wake(now, now);
  pacer_.bringForward(now);
  clearTimer();
}

// A release is answered in its own event: drawn there, the canvas is rasterised as the
// event ends, while the page waits for its next frame anyway. Its saves start in the task
// right after, not a frame later: a page closed once the answer shows keeps it.
void WebApp::answerNow() {
  if (pause_.paused()) return;
  const double now = emscripten_get_now() / 1000;
  dueNow(now);
  logic(now);
  paint();
  store_.startWrites(false);
  schedule(now);
}

void WebApp::clearTimer() {
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  timer_ = 0;
}

void WebApp::rouse() {
  if (!pacer_.still() || pause_.paused()) return;
  const double now = emscripten_get_now() / 1000;
  pacer_.wakeNow(now);
  clearTimer();
  schedule(now);
}

void WebApp::wake(void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->timer_ = 0;
  const double now = emscripten_get_now() / 1000;
  if (app->pacer_.still()) app->pacer_.wakeNow(now);
  app->logic(now);
  app->schedule(now);
  // With nothing to paint, this frame's saves need not wait.
  if (!app->frameAsked_) app->store_.startWrites(true);
}

// The clock, not the frame's start time, which can come before the input that asked for it.
int WebApp::tick(double, void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->frameAsked_ = false;
  const double now = emscripten_get_now() / 1000;
  app->logic(now);
  app->paint();
  app->store_.startWrites(false);
  app->schedule(now);
  return 0;
}

// The game's frame when its slot is due.
void WebApp::logic(double now) {
  if (pause_.paused()) return;
  if (fresh_) pacer_.restart(now);
  fresh_ = false;
  if (canvas_.takeStale()) dirty_ = true;
  if (!pacer_.due(now)) return;
  const Letterbox box = letterbox();
  rt_.setScreen({box.screen, box.safe});
  rt_.frame(pacer_.frameTime(now));
  pacer_.nextSlot(now);
  dirty_ = dirty_ || rt_.drawChanged();
  pacer_.settle(now);
}

void WebApp::paint() {
  if (pause_.paused() || !dirty_) return;
  canvas_.draw(rt_.drawList(), letterbox());
  dirty_ = false;
  // After the paint, so that the answer to a tap never waits for it.
  canvas_.prefetch(rt_.picturesToPrefetch());
}

void WebApp::repaintWhole() {
  canvas_.invalidate();
  canvas_.draw(rt_.drawList(), letterbox());
}

Letterbox WebApp::letterbox() const { return fitCanvas(canvas_.width(), canvas_.height(), canvas_.insets()); }

// The page captures the pointer, so a press that leaves the canvas still ends.
void WebApp::pointer(PointerPhase phase, float x, float y) {
  // A press waits for its frame slot (a period away when the game stood still): a tap
  // released before it is one frame, one paint, and the pressed look is painted only when
  // the finger is still down then.
  if (!router_.route(phase, 0, x, y, letterbox())) return;
  if (phase == PointerPhase::Up) return answerNow();
  if (!pacer_.still()) return;
  const double now = emscripten_get_now() / 1000;
  pacer_.wake(now, now + pacer_.period());
  clearTimer();
  schedule(now);
}

void WebApp::key(Key k, bool down) {
  if (down) rt_.keyDown(k);
  else rt_.keyUp(k);
  soon();
}

// Hidden (another tab, the home screen, the page going away): sounds held, the game
// paused and its store written; back: on from where it was.
void WebApp::setVisible(bool visible) {
  if (!pause_.set(!visible)) return;
  // A page going away may never run another task.
  if (!visible) store_.startWrites(true);
  fresh_ = dirty_ = true;
  pacer_.forgetStill();  // time hidden counts for nothing
  canvas_.invalidate();
  if (visible) soon();
}

}  // namespace eng::web
