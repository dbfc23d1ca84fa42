// The browser back end: the game in a page, frames from requestAnimationFrame at the
// game's own rate, drawing only when something changed; pointer, keys and page
// visibility in.
// Implements platform/backend.h: the picture (web/WebCanvas), the sound (web/WebAudio,
// silent until the first tap), the host (web/WebHost), and the store in the page's
// storage (web/WebStore). Lacks vsync (the browser paces frames to the display, whatever
// the game sets) and decoding ahead (the browser decodes a picture when first drawn).
#pragma once

#include <string>

#include "platform/driver.h"
#include "platform/letterbox.h"
#include "platform/runtime.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebStore.h"

namespace eng::web {

class WebApp {
 public:
  // `ads`: the ad provider's name (web/WebAds.h).
  WebApp(const std::string& assetRoot, const std::string& ads);
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Starts the first scene (or `scene`) and the frame loop; returns at once.
  void run(const std::string& scene = "");
  // (x, y) in canvas device pixels; the page passes its primary pointer only.
  void pointer(PointerPhase phase, float x, float y);
  void key(Key k, bool down);
  void setVisible(bool visible);
  // Draws the last frame's list again, all of it, at once.
  void repaintWhole();
  Runtime& runtime() { return rt_; }
  // Where the 1080 × 1920 canvas sits in the page's canvas now.
  Letterbox letterbox() const;

 private:
  static int tick(double nowMs, void* self);  // EM_BOOL
  static void wake(void* self);
  void schedule(double now);
  void soon();
  void frame(double now);

  WebHost host_;
  WebAudio audio_;
  WebCanvas canvas_;
  WebStore store_;
  Runtime rt_;
  FramePacer pacer_;
  PointerRouter router_;
  PauseSwitch pause_;
  long timer_ = 0;  // the pending wake-up, 0 for none
  bool fresh_ = true;  // the frame slots start at the next animation frame
  bool dirty_ = true, scheduled_ = false;
};

}  // namespace eng::web
