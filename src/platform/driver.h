// The pieces every back end's frame loop is made of: when the game's next frame is due,
// where a pointer event goes, and pausing. Times are seconds on the back end's own clock.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/backend.h"
#include "platform/letterbox.h"

namespace eng {

class Runtime;

inline constexpr float kMaxFrameTime = 1.0f / 3;  // a stalled frame does not jump the game ahead
inline constexpr int kDefaultFps = 60;            // until the game sets its own rate

// Frame slots at the rate the game set (Application::SetTargetFrameRate): the next one is
// a period after the last, or a period from now when the loop fell behind, so a late
// frame brings no burst of frames after it. A loop sleeps until nextDue(), or while the
// game stands still (still()) until an input, the back end's news or dueAt().
class FramePacer {
 public:
  explicit FramePacer(Runtime& rt) : rt_(rt) {}

  // The slots start afresh from `now` (at the start and after a pause).
  void restart(double now) { last_ = next_ = now; }
  double nextDue() const { return next_; }
  bool due(double now) const { return now >= next_; }
  // The slot comes at once (an input to answer).
  void bringForward(double now) { next_ = next_ < now ? next_ : now; }
  // The length of a frame run at `now`: the time since the last one, at most kMaxFrameTime.
  float frameTime(double now);
  // After the frame of a due slot ran at `now`: the next slot.
  void nextSlot(double now);
  double period() const;

  // After a frame ran at `now`: true when the game stands still from here (Runtime::idle)
  // and the loop runs no frames until it wakes.
  bool settle(double now);
  bool still() const { return still_; }
  // While standing still: when the next timed call is due.
  double dueAt() const;
  // Frames go on after the game stood still: the time stood until `last` counts for what
  // waits on a clock (Runtime::passStill), the next frame counts from `last` and comes at
  // `next`.
  void wake(double last, double next);
  // For news or a due call: the next frame at once, a period long at most.
  void wakeNow(double now) { wake(std::max(stillAt_, now - period()), now); }
  // In the background: the time there counts for nothing.
  void forgetStill() { still_ = false; }
  // Whether the game asked for frames in step with the display (QualitySettings).
  bool vsync() const;

 private:
  Runtime& rt_;
  double last_ = 0, next_ = 0;
  bool still_ = false;
  double stillAt_ = 0;  // the last frame's time, while standing still
};

enum class PointerPhase { Down, Move, Up };

// One press at a time reaches the game, from one pointer (the mouse, or the first finger
// down); other fingers are ignored until it is released. A press in a bar reaches nothing
// and is not passed on; once pressed, moves and the release go on wherever they are (off
// the canvas they hit no control).
class PointerRouter {
 public:
  explicit PointerRouter(Runtime& rt) : rt_(rt) {}
  // (x, y) in output units of the canvas placed by `box`; `pointer` names the finger or
  // mouse. True when the event reached the game.
  bool route(PointerPhase phase, int64_t pointer, float x, float y, const Letterbox& box);
  bool pressed() const { return pressed_; }

 private:
  Runtime& rt_;
  bool pressed_ = false;
  int64_t owner_ = 0;
};

// The app in the background: the game paused (its OnApplicationPause, the store written)
// and every sound held; back, both go on.
class PauseSwitch {
 public:
  PauseSwitch(Runtime& rt, AudioOut& audio) : rt_(rt), audio_(audio) {}
  // False when it was so already.
  bool set(bool paused);
  bool paused() const { return paused_; }

 private:
  Runtime& rt_;
  AudioOut& audio_;
  bool paused_ = false;
};

}  // namespace eng
