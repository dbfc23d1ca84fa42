#include "platform/web/WebApp.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include "platform/letterbox.h"
#include "platform/web/WebAds.h"

namespace eng::web {

namespace {

constexpr double kFrameSlack = 0.012;      // the animation frame is asked for this early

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

// One animation frame when the game's next frame is due: between frames the page sleeps
// (no animation frames at the display's rate), and a hidden page asks for none.
void WebApp::schedule(double now) {
  if (pause_.paused() || scheduled_) return;
  scheduled_ = true;
  const double wait = pacer_.nextDue() - now;
  if (wait > kFrameSlack) timer_ = emscripten_set_timeout(&WebApp::wake, (wait - kFrameSlack) * 1000, this);
  else emscripten_request_animation_frame(&WebApp::tick, this);
}

// Something happened (a tap, a picture decoded): its frame comes at the next animation frame.
void WebApp::soon() {
  pacer_.bringForward(emscripten_get_now() / 1000);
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
  if (pause_.paused()) return;
  if (fresh_) pacer_.restart(now);
  fresh_ = false;
  if (canvas_.takeStale()) {
    canvas_.invalidate();
    dirty_ = true;
  }
  if (pacer_.due(now)) {
    rt_.frame(pacer_.frameTime(now));
    pacer_.nextSlot(now);
    dirty_ = dirty_ || rt_.drawChanged();
  }
  if (!dirty_) return;
  canvas_.draw(rt_.drawList(), letterbox());
  dirty_ = false;
}

void WebApp::repaintWhole() {
  canvas_.invalidate();
  canvas_.draw(rt_.drawList(), letterbox());
}

Letterbox WebApp::letterbox() const { return fitCanvas(canvas_.width(), canvas_.height()); }

// The page captures the pointer, so a press that leaves the canvas still ends.
void WebApp::pointer(PointerPhase phase, float x, float y) {
  if (router_.route(phase, 0, x, y, letterbox()) && phase != PointerPhase::Move) soon();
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
  fresh_ = dirty_ = true;
  canvas_.invalidate();
  if (visible) soon();
}

}  // namespace eng::web
