#include "platform/web/WebApp.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/letterbox.h"

namespace eng::web {

namespace {

constexpr double kMaxFrameTime = 1.0 / 3;  // a stalled tab does not jump the game ahead
constexpr int kDefaultFps = 60;            // until the game sets its own rate
constexpr double kFrameSlack = 0.012;      // the animation frame is asked for this early

}  // namespace

WebApp::WebApp(const std::string& assetRoot)
    : store_("/store/store.json", host_), rt_(RuntimeOptions{assetRoot, store_.path(), "SplashScene"}, audio_, host_) {}

void WebApp::run(const std::string& scene) {
  store_.load();
  rt_.start(scene);
  store_.save();
  schedule(emscripten_get_now() / 1000);
}

// One animation frame when the game's next frame is due: between frames the page sleeps
// (no animation frames at the display's rate), and a hidden page asks for none.
void WebApp::schedule(double now) {
  if (paused_ || scheduled_) return;
  scheduled_ = true;
  const double wait = next_ - now;
  if (wait > kFrameSlack) timer_ = emscripten_set_timeout(&WebApp::wake, (wait - kFrameSlack) * 1000, this);
  else emscripten_request_animation_frame(&WebApp::tick, this);
}

// Something happened (a tap, a picture decoded): its frame comes at the next animation frame.
void WebApp::soon() {
  next_ = std::min(next_, emscripten_get_now() / 1000);
  if (!scheduled_ || timer_ == 0) return schedule(emscripten_get_now() / 1000);
  emscripten_clear_timeout(timer_);
  wake(this);
}

void WebApp::wake(void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->timer_ = 0;
  emscripten_request_animation_frame(&WebApp::tick, self);
}

int WebApp::tick(double nowMs, void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->scheduled_ = false;
  app->frame(nowMs / 1000);
  app->schedule(nowMs / 1000);
  return 0;
}

void WebApp::frame(double now) {
  if (paused_) return;
  if (last_ < 0) last_ = next_ = now;
  if (canvas_.takeStale()) dirty_ = whole_ = true;
  if (now >= next_) {
    rt_.frame(static_cast<float>(std::min(now - last_, kMaxFrameTime)));
    store_.save();
    last_ = now;
    const double period = 1.0 / (rt_.targetFrameRate > 0 ? rt_.targetFrameRate : kDefaultFps);
    next_ = next_ + period < now ? now + period : next_ + period;  // late: no burst of frames
    dirty_ = dirty_ || rt_.drawChanged();
  }
  if (!dirty_) return;
  canvas_.draw(rt_.drawList(), letterbox(), whole_);
  dirty_ = whole_ = false;
}

Letterbox WebApp::letterbox() const { return fitCanvas(canvas_.width(), canvas_.height()); }

// A press in a bar reaches nothing; once pressed, moves and the release go on wherever
// they are (the page captures the pointer, so a press that leaves the canvas still ends).
void WebApp::pointer(PointerPhase phase, float x, float y) {
  Vec2 p;
  const bool inside = windowToCanvas(letterbox(), x, y, p);
  if (phase == PointerPhase::Down) {
    if (!inside || pressed_) return;
    pressed_ = true;
    rt_.pointerDown(p);
    soon();
    return;
  }
  if (!pressed_) return;
  if (phase == PointerPhase::Move) {
    rt_.pointerMove(p);
    return;
  }
  pressed_ = false;
  rt_.pointerUp(p);
  soon();
}

void WebApp::key(Key k, bool down) {
  if (down) rt_.keyDown(k);
  else rt_.keyUp(k);
  soon();
}

// Hidden (another tab, the home screen, the page going away): sounds held, the game
// paused and its store written; back: on from where it was.
void WebApp::setVisible(bool visible) {
  if (visible != paused_) return;
  paused_ = !visible;
  audio_.pauseAll(paused_);
  rt_.pause(paused_);
  store_.save();
  last_ = -1;
  dirty_ = whole_ = true;
  if (!paused_) soon();
}

}  // namespace eng::web
