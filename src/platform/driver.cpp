/*
 * Works out when frames are due, which pointer events reach the runtime, and when game and sound
 * pause together. Once settle() finds the game idle, the pacer stays still until wake() or
 * forgetStill().
 */
#include "platform/driver.h"

#include <algorithm>

#include "platform/runtime.h"

namespace eng {

// last_ takes the uncapped time, so what the cap cuts off is dropped, not made up in later frames.
float FramePacer::frameTime(double now) {
  const double dt = std::min(now - last_, static_cast<double>(kMaxFrameTime));
  last_ = now;
  return static_cast<float>(dt);
}

double FramePacer::period() const { return 1.0 / (rt_.targetFrameRate > 0 ? rt_.targetFrameRate : kDefaultFps); }

// With a period of 0.1, a slot due at 1.0 and run at 1.05 is followed by 1.1; run at 1.25, by
// 1.35.
void FramePacer::nextSlot(double now) {
  next_ = next_ + period() < now ? now + period() : next_ + period();
}

bool FramePacer::settle(double now) {
  still_ = rt_.idle();
  stillAt_ = now;
  return still_;
}

double FramePacer::dueAt() const { return stillAt_ + rt_.untilDue(); }

// A `last` earlier than stillAt_ passes on zero, not a negative time.
void FramePacer::wake(double last, double next) {
  still_ = false;
  rt_.passStill(std::max(0.0, last - stillAt_));
  last_ = last;
  next_ = next;
}

bool FramePacer::vsync() const { return rt_.vSyncCount > 0; }

bool PointerRouter::route(PointerPhase phase, int64_t pointer, float x, float y, const Letterbox& box) {
  Vec2 p;
  const bool inside = windowToCanvas(box, x, y, p);
  if (phase == PointerPhase::Down) {
    if (!inside || pressed_) return false;
    pressed_ = true;
    owner_ = pointer;
    rt_.pointerDown(p);
    return true;
  }
  if (!pressed_ || pointer != owner_) return false;
  if (phase == PointerPhase::Move) {
    rt_.pointerMove(p);
    return true;
  }
  pressed_ = false;
  rt_.pointerUp(p);
  return true;
}

bool PauseSwitch::set(bool paused) {
  if (paused == paused_) return false;
  paused_ = paused;
  audio_.pauseAll(paused);
  rt_.pause(paused);
  return true;
}

}  // namespace eng
