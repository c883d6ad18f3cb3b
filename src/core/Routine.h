#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   auto h = component->StartRoutine(Blink(light));
//
// A Routine is lazy: nothing runs until it is started on a component (its first step runs at
// once, inside StartRoutine) or awaited by another routine (`co_await std::move(child)`: the child
// runs inline, starting in the same frame; an exception escaping the child is rethrown at that
// co_await). Waiting routines resume once per frame, after Update and before LateUpdate, and never
// in the frame in which they started waiting, except WaitUntil whose condition already holds.
// A routine stops (its frame is destroyed, no further steps) when its owner component is
// disabled or destroyed or its object is deactivated or destroyed. An exception escaping a
// started routine is logged as an error and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class Routine;

namespace detail {

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, Routine };

struct RoutineState {
  std::coroutine_handle<> top;   // owned; destroyed when the routine ends or stops
  std::coroutine_handle<> leaf;  // innermost running routine; resumed on each step
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  int64_t waitFrame = 0;   // frame in which the wait began
  int64_t waitTarget = 0;  // ticks of game or real time to reach
  std::function<bool()> until;
  std::weak_ptr<RoutineState> awaited;
  std::exception_ptr waitError;  // thrown by a WaitUntil condition; rethrown inside the routine
  bool finished = false;         // ended normally, by an exception, or stopped
  bool running = false;          // inside a step (the frame must not be destroyed now)
  bool stopRequested = false;
  int64_t order = 0;

  ~RoutineState();
  void DestroyFrame();
};

// Records the wait of the routine whose state this is (implemented in Routine.cpp).
void BeginWait(RoutineState* state, WaitKind kind, double seconds);
void BeginWaitUntil(RoutineState* state, std::function<bool()> condition);
void BeginWaitRoutine(RoutineState* state, std::weak_ptr<RoutineState> other);
void RethrowWaitError(RoutineState* state);

}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(CoHandle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> parent;  // the routine awaiting this one inline, if any
    std::exception_ptr exception;

    Routine get_return_object() noexcept { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  // `co_await std::move(child)` from inside a routine.
  struct NestedAwaiter {
    CoHandle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
    void await_resume();  // rethrows the child's exception
    ~NestedAwaiter();
    NestedAwaiter(CoHandle c) : child(c) {}
    NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
  };

  Routine() = default;
  explicit Routine(CoHandle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter(std::exchange(h_, {})); }
  CoHandle Release() { return std::exchange(h_, {}); }

 private:
  CoHandle h_;
};

// The handle of a started routine. `co_await handle` inside another routine waits until it
// ends (normally, by an exception, or stopped).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}

  // Refers to a routine that was started (it may have ended since).
  bool valid() const { return static_cast<bool>(state_); }
  explicit operator bool() const { return valid(); }
  bool IsRunning() const { return state_ && !state_->finished; }
  // Stops the routine (same as its owner's StopRoutine).
  void Stop() const;
  Component* owner() const { return state_ ? state_->owner : nullptr; }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

  struct Awaiter {
    std::weak_ptr<detail::RoutineState> other;
    bool await_ready() const noexcept {
      auto s = other.lock();
      return !s || s->finished;
    }
    void await_suspend(Routine::CoHandle h) const { detail::BeginWaitRoutine(h.promise().state, other); }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

  const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

// Resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const {
    detail::BeginWait(h.promise().state, detail::WaitKind::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Resume at the first frame at which this many seconds of game time (scaled by timeScale) have
// passed; at least one frame later. With timeScale 0 it waits until time runs again.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const {
    detail::BeginWait(h.promise().state, detail::WaitKind::GameTime, seconds);
  }
  void await_resume() const noexcept {}
};

// The same in unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle h) const {
    detail::BeginWait(h.promise().state, detail::WaitKind::RealTime, seconds);
  }
  void await_resume() const noexcept {}
};

// Goes on at once when the condition holds, else tests it once per frame.
// A condition that throws ends the wait with that exception, raised at the co_await.
// The condition is named before the co_await (`auto ready = [p] { ... }; co_await
// WaitUntil{ready};`): GCC 12 destroys a lambda written inside a co_await expression twice,
// which frees its captures twice, so a temporary is refused at compile time.
class WaitUntil {
 public:
  template <class F>
  explicit WaitUntil(F& condition) : condition_(condition) {}
  template <class F>
  WaitUntil(F&&) = delete;
  WaitUntil(WaitUntil&& o) noexcept : condition_(std::move(o.condition_)), state_(std::exchange(o.state_, nullptr)) {}
  WaitUntil(const WaitUntil&) = delete;
  WaitUntil& operator=(const WaitUntil&) = delete;
  ~WaitUntil() {}

  bool await_ready() const { return !condition_ || condition_(); }
  void await_suspend(Routine::CoHandle h) {
    state_ = h.promise().state;
    detail::BeginWaitUntil(state_, std::move(condition_));
  }
  void await_resume() const {
    if (state_) detail::RethrowWaitError(state_);
  }

 private:
  std::function<bool()> condition_;
  detail::RoutineState* state_ = nullptr;
};

}  // namespace engine
