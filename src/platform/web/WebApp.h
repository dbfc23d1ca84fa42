// The browser back end: the game in a page, its frames on a timer, animation frames only to paint.
// Of platform/backend.h it implements:
//  1. picture: web/WebCanvas, which repaints what changed;
//  2. sound: web/WebAudio (silent until the first tap, or without WebAudio);
//  3. host: web/WebHost (a newer version is the one the service worker installed);
//  4. store: a StoreMedium in the page's IndexedDB (web/WebStore);
//  5. frame loop: the game's rate on a timer, an animation frame only when there is
//     something to paint; a release's frame runs and paints in its own event;
//  6. input: the page's primary pointer, Escape and the back gesture;
//  7. life cycle: paused while the page is hidden, which also writes the store.
// While the game stands still (Runtime::idle) it runs no frames: an input or the page's
// news (rouse) starts them again, and a frame a second looks for anything missed.
// It lacks vsync (the browser paces its frames to the display, whatever the game sets)
// and the quit steps (a page that goes away is only hidden first).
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
  // The page has news for the game (a picture decoded, the page resized, a save done, an
  // ad's answer, an update ready): a game standing still runs a frame for it at once.
  void rouse();
  // For the tests' repaint check: the paint the loop still owes the canvas.
  void paintPending() { paint(); }
  // Draws the last frame's list again, all of it, at once.
  void repaintWhole();
  Runtime& runtime() { return rt_; }
  // Where the 1080 × 1920 canvas sits in the page's canvas now.
  Letterbox letterbox() const;

 private:
  static int tick(double nowMs, void* self);  // EM_BOOL
  static void wake(void* self);
  void schedule(double now);
  void askFrame();
  void soon();
  void answerNow();
  void dueNow(double now);
  void logic(double now);
  void paint();
  void clearTimer();

  WebHost host_;
  WebAudio audio_;
  WebCanvas canvas_;
  WebStore store_;
  Runtime rt_;
  FramePacer pacer_;
  PointerRouter router_;
  PauseSwitch pause_;
  long timer_ = 0;           // the pending wake-up, 0 for none
  bool frameAsked_ = false;  // an animation frame is on its way
  bool fresh_ = true;        // the frame slots start at the next frame
  bool dirty_ = true;        // something to paint
};

}  // namespace eng::web
