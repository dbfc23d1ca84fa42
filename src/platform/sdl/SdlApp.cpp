#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/driver.h"
#include "platform/letterbox.h"
#include "platform/runtime.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHost.h"

namespace eng::sdl {

namespace {

constexpr int kStartWidth = 540, kStartHeight = 960;
constexpr int64_t kMouse = -1;  // the mouse's pointer; fingers have their own ids

// Set by a hang-up or quit signal; the frame loop quits on it (SDL turns INT and TERM into
// its own quit event). A signal handler can reach nothing else.
volatile std::sig_atomic_t quitSignal = 0;

void onQuitSignal(int) { quitSignal = 1; }

double seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

Key keyOf(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_C: return Key::C;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    default: return Key::Other;
  }
}

std::string defaultStorePath(HostOut& host) {
  char* dir = SDL_GetPrefPath("firtree", "firtree");
  if (!dir) {
    host.log(std::string("no preference folder, saving in the current folder: ") + SDL_GetError(), true);
    return "store.json";
  }
  std::string path = std::string(dir) + "store.json";
  SDL_free(dir);
  return path;
}

// Portrait 9:16, shrunk when the display is smaller.
SDL_Window* createWindow() {
  int w = kStartWidth, h = kStartHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
    h = usable.h * 9 / 10;
    w = h * 9 / 16;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
  return SDL_CreateWindow("もみの木と19人の妖精 Fir Tree Fairies", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                          flags);
}

// A GPU shows as a device under /dev/dri on desktop Linux.
bool gpuPresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  return !std::filesystem::is_empty("/dev/dri", ec) && !ec;
#else
  return true;
#endif
}

// Without a GPU, an "accelerated" renderer runs on a GPU emulated on the CPU, which costs
// several times what SDL's software renderer does drawing straight into the window's
// shared memory: that one is taken then, unless the user named a renderer.
SDL_Renderer* createRenderer(SDL_Window* win) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || gpuPresent())
    if (SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED)) return r;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
}

class SdlApp {
 public:
  SdlApp(SDL_Window* win, SDL_Renderer* sr, const WindowOptions& o, SdlAudio& audio, SdlHost& host)
      : win_(win),
        sr_(sr),
        renderer_(sr, o.assetRoot),
        rt_(RuntimeOptions{o.assetRoot, o.storePath.empty() ? defaultStorePath(host) : o.storePath}, audio, host),
        pacer_(rt_),
        router_(rt_),
        pause_(rt_, audio),
        audio_(audio) {}

  // A lost display connection ends the process from inside the display library (exit):
  // the quit steps still run, from an exit hook.
  static SdlApp* running;
  static void quitAtExit() {
    if (running) running->quit();
  }

  void run(const std::string& scene) {
    rt_.start(scene);
    pacer_.restart(seconds());
    while (running_) {
      input_ = pressed_ = false;
      waitEvents();
      if (quitSignal) quit();
      const double now = seconds();
      // After standing still a press waits a period for its slot; a release or a key is
      // answered at once all the same.
      if (pacer_.still() && (input_ || pressed_ || dirty_)) pacer_.wake(now, now + pacer_.period());
      if (pacer_.still() && now >= pacer_.dueAt()) pacer_.wakeNow(now);
      if (!running_ || pause_.paused() || pacer_.still() || (!pacer_.due(now) && !input_)) {
        if (pause_.paused()) pacer_.restart(now);
        if (pacer_.still()) renderer_.uploadAhead();
        continue;
      }
      // A release is answered at once, in a frame of its own length; the frame slots go on
      // as they were.
      frame(pacer_.frameTime(now));
      if (pacer_.due(now)) pacer_.nextSlot(now);
      if (pacer_.settle(now)) audio_.releaseIfSilent();
    }
  }

 private:
  void frame(float dt) {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    const Letterbox box = fitCanvas(static_cast<float>(w), static_cast<float>(h));
    rt_.setScreen({box.screen, box.safe});
    rt_.frame(dt);
    applyVSync();
    if (!present()) renderer_.uploadAhead();
    // After the present, so that the answer to a tap never waits for it.
    renderer_.prefetch(rt_.picturesToPrefetch());
  }

  // False when nothing needed drawing.
  bool present() {
    if (!rt_.drawChanged() && !dirty_) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sr_, &w, &h);
    const Letterbox box = fitCanvas(static_cast<float>(w), static_cast<float>(h));
    if (dirty_) renderer_.invalidate();
    dirty_ = false;
    if (!renderer_.draw(rt_.drawList(), box)) return false;
    SDL_RenderPresent(sr_);
    return true;
  }

  void applyVSync() {
    const bool on = pacer_.vsync();
    if (on == vsync_) return;
    vsync_ = on;
    SDL_RenderSetVSync(sr_, on ? 1 : 0);
  }

  // Sleeps until the next frame is due or an event comes; while paused or standing still,
  // until an event or a short while, so that a quit signal is seen.
  void waitEvents() {
    SDL_Event e;
    constexpr int kQuietWaitMs = 250;
    const double until = pacer_.still() ? pacer_.dueAt() : pacer_.nextDue();
    const double ms = std::ceil((until - seconds()) * 1000);
    const int wait = pause_.paused() ? kQuietWaitMs : static_cast<int>(std::clamp(ms, 0.0, double{kQuietWaitMs}));
    if (!SDL_WaitEventTimeout(&e, wait)) return;
    handle(e);
    while (running_ && SDL_PollEvent(&e)) handle(e);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: quit(); break;
      case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
      case SDL_WINDOWEVENT: windowEvent(e.window); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer_.dropTextures();
        dirty_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: mouseEvent(e); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: fingerEvent(e.tfinger); break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) rt_.keyDown(keyOf(e.key.keysym.scancode));
        input_ = true;
        break;
      case SDL_KEYUP:
        rt_.keyUp(keyOf(e.key.keysym.scancode));
        input_ = true;
        break;
      default: break;
    }
  }

  void windowEvent(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
    if (w.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
    if (w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED) dirty_ = true;
  }

  void mouseEvent(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        pointer(PointerPhase::Move, kMouse, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;  // touches: fingers
    pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, kMouse,
            static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  }

  void fingerEvent(const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    const PointerPhase phase = f.type == SDL_FINGERDOWN ? PointerPhase::Down
                               : f.type == SDL_FINGERUP ? PointerPhase::Up
                                                        : PointerPhase::Move;
    pointer(phase, f.fingerId, f.x * static_cast<float>(w), f.y * static_cast<float>(h));
  }

  // (wx, wy) in window units.
  void pointer(PointerPhase phase, int64_t id, float wx, float wy) {
    int w = 0, h = 0;
    SDL_GetWindowSize(win_, &w, &h);
    const Letterbox box = fitCanvas(static_cast<float>(w), static_cast<float>(h));
    // A release is answered at once; a press and a drag wait for the frame slot, so that a
    // tap released before it is one frame and one present, and the pressed look is shown
    // only when the finger is still down then.
    if (!router_.route(phase, id, wx, wy, box)) return;
    if (phase == PointerPhase::Up) input_ = true;
    else pressed_ = true;
  }

  // Time in the background counts for nothing: the frames start afresh after it.
  void setPaused(bool paused) {
    if (!pause_.set(paused)) return;
    dirty_ = true;
    pacer_.forgetStill();
  }

  void quit() {
    if (!running_) return;
    running_ = false;
    rt_.quit();
  }

  SDL_Window* win_;
  SDL_Renderer* sr_;
  SdlRenderer renderer_;
  Runtime rt_;
  FramePacer pacer_;
  PointerRouter router_;
  PauseSwitch pause_;
  SdlAudio& audio_;
  bool running_ = true, dirty_ = true, vsync_ = false;
  bool input_ = false;    // a pointer or key event came in since the last wait began
  bool pressed_ = false;  // a press or a drag came in since the last wait began
};

SdlApp* SdlApp::running = nullptr;

}  // namespace

int runWindowApp(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::cerr << "ERROR: cannot start video: " << SDL_GetError() << "\n";
    return 1;
  }
  SdlHost host(options.language);
  int code = 0;
  {
    SdlAudio audio(options.assetRoot);
    SDL_Window* win = createWindow();
    SDL_Renderer* sr = win ? createRenderer(win) : nullptr;
    if (sr) {
      SDL_RenderSetVSync(sr, 0);
      auto app = std::make_unique<SdlApp>(win, sr, options, audio, host);
      SdlApp::running = app.get();
      static const bool hooked = std::atexit(&SdlApp::quitAtExit) == 0;
      (void)hooked;
      std::signal(SIGHUP, onQuitSignal);
      std::signal(SIGQUIT, onQuitSignal);
      app->run(options.scene);
      SdlApp::running = nullptr;
    } else {
      std::cerr << "ERROR: cannot open a window: " << SDL_GetError() << "\n";
      code = 1;
    }
    if (sr) SDL_DestroyRenderer(sr);
    if (win) SDL_DestroyWindow(win);
  }
  SDL_Quit();
  return code;
}

}  // namespace eng::sdl
