// Base of every game class, and the timed routines that behaviours run.
#pragma once

#include <coroutine>
#include <exception>
#include <string>

#include "platform/object.h"

namespace eng {

// A wait this close to over counts as over: float time steps seldom add up exactly.
constexpr float kTimeTolerance = 1e-5f;

// A timed routine: a coroutine that may `co_await WaitForSeconds{s}`. Started with
// Behaviour::StartCoroutine, stepped by the engine after the Updates of each frame, and
// dropped when its behaviour is destroyed.
class Routine {
 public:
  struct promise_type {
    float wait = 0;  // seconds still to wait before the next step
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  bool done() const { return !h_ || h_.done(); }
  // Advances the routine by dt seconds; runs it on when its wait is over.
  void step(float dt);
  // Seconds until its next step; counting them down (pass) runs nothing.
  float waiting() const { return done() ? 0 : h_.promise().wait; }
  void pass(float seconds);

 private:
  std::coroutine_handle<promise_type> h_;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept { h.promise().wait = seconds; }
  void await_resume() const noexcept {}
};

class Behaviour : public Component {
 public:
  Behaviour* asBehaviour() final { return this; }
  const Behaviour* asBehaviour() const final { return this; }
  // Lifecycle steps the engine calls; each game class overrides the ones it needs.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  // True while its Update counts time with nothing else to show for it (a notice's
  // timer, a held dial's repeat): the app keeps running frames until it is false.
  virtual bool Ticking() const { return false; }

  // Calls the handler of that name (no argument) on this behaviour after `seconds`.
  void Invoke(const std::string& handler, float seconds);
  void StartCoroutine(Routine routine);

  bool awoken = false;
  bool started = false;
};

}  // namespace eng
