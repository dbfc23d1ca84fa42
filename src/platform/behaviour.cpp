/*
 * Owns and times coroutine frames, and hands a behaviour's delayed calls and routines to the
 * current runtime, if there is one.
 */
#include "platform/behaviour.h"

#include "platform/runtime.h"

namespace eng {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::step(float dt) {
  if (done()) return;
  auto& p = h_.promise();
  p.wait -= dt;
  // A wait of 0.5 stepped twice by 0.3 resumes on the second step; the 0.1 over is dropped, not
  // taken off the next wait.
  if (p.wait > kTimeTolerance) return;
  p.wait = 0;
  h_.resume();
}

void Routine::pass(float seconds) {
  if (!done()) h_.promise().wait -= seconds;
}

void Behaviour::Invoke(const std::string& handler, float seconds) {
  if (Runtime* rt = Runtime::current()) rt->invokeLater(*this, handler, seconds);
}

void Behaviour::StartCoroutine(Routine routine) {
  if (Runtime* rt = Runtime::current()) rt->startRoutine(*this, std::move(routine));
}

}  // namespace eng
