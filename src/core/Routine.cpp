/*
 * Runs coroutines step by step: StartRoutine puts a coroutine frame into a shared RoutineState and
 * steps it at once, and RunRoutines later steps the states whose wait is over. A state holds two
 * handles, top for the frame it owns and leaf for the innermost routine to resume, and the
 * awaiters move leaf as nested routines begin and end. A suspending routine records its wait in
 * the state through the BeginWait functions, and Ready judges it. Frames are destroyed only
 * between steps, so a stop from inside a step is noted and carried out when Step regains control.
 */
#include "core/Routine.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/detail/World.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Coroutine plumbing

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    if (p.state) p.state->leaf = p.parent;
    return p.parent;  // the awaiting routine goes on in the same step
  }
  // With no parent this is the top routine: the no-op handle returns control to Step, which finds
  // top done and destroys the frame.
  return std::noop_coroutine();
}

// The child shares the parent's state, so a wait begun at any depth lands in the one record Ready
// looks at. Returning the child's handle starts it within the current step.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(CoHandle parent) noexcept {
  auto& cp = child.promise();
  cp.state = parent.promise().state;
  cp.parent = parent;
  if (cp.state) cp.state->leaf = child;
  return child;
}

void Routine::NestedAwaiter::await_resume() {
  if (child && child.promise().exception) {
    std::exception_ptr e = child.promise().exception;
    child.promise().exception = nullptr;
    std::rethrow_exception(e);
  }
}

Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void RoutineHandle::Stop() const {
  if (state_) detail::StopRoutine(*state_);
}

namespace detail {

RoutineState::~RoutineState() {
  if (!running) DestroyFrame();
}

// Empties top before destroying it, so a local's destructor that leads back here finds no frame to
// destroy a second time.
void RoutineState::DestroyFrame() {
  finished = true;
  until = nullptr;
  if (top) {
    auto t = std::exchange(top, {});
    leaf = {};
    t.destroy();  // destroys nested frames through the awaiters they live in
  }
}

// Targets are absolute ticks, fixed when the wait begins. The frame is noted too: a timed wait
// begun in frame 10 is ready in frame 11 at the earliest, even for 0 seconds.
void BeginWait(RoutineState* s, WaitKind kind, double seconds) {
  if (!s) return;
  s->wait = kind;
  s->waitFrame = Time::frameCount();
  if (kind == WaitKind::GameTime) s->waitTarget = Time::timeTicks() + Time::ToTicks(seconds);
  if (kind == WaitKind::RealTime) s->waitTarget = Time::unscaledTimeTicks() + Time::ToTicks(seconds);
}

void BeginWaitUntil(RoutineState* s, std::function<bool()> condition) {
  if (!s) return;
  s->wait = WaitKind::Until;
  s->waitFrame = Time::frameCount();
  s->until = std::move(condition);
}

void BeginWaitRoutine(RoutineState* s, std::weak_ptr<RoutineState> other) {
  if (!s) return;
  s->wait = WaitKind::Routine;
  s->waitFrame = Time::frameCount();
  s->awaited = std::move(other);
}

void RethrowWaitError(RoutineState* s) {
  if (s && s->waitError) {
    auto e = std::exchange(s->waitError, nullptr);
    std::rethrow_exception(e);
  }
}

namespace {

void LogEscaped(const RoutineState& s, std::exception_ptr e) {
  std::string owner = s.owner ? s.owner->GetName() : std::string("?");
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Error(fmt::format("{} in a routine of {}: {}", TypeName(typeid(ex)), owner, ex.what()));
  } catch (...) {
    Log::Error(fmt::format("Unknown exception in a routine of {}", owner));
  }
}

}  // namespace

// Runs one step: from the innermost routine until the next wait or the end.
void Step(RoutineState& s) {
  if (s.finished || !s.leaf) return;
  // Cleared before resuming, since the routine records its next wait during resume().
  s.wait = WaitKind::None;
  s.running = true;
  s.leaf.resume();
  s.running = false;
  // top is stored without its promise type; the typed handle is rebuilt to reach the exception.
  auto top = Routine::CoHandle::from_address(s.top.address());
  if (top.done()) {
    // Copied out first, because DestroyFrame frees the promise that holds it.
    std::exception_ptr e = top.promise().exception;
    s.DestroyFrame();
    if (e) LogEscaped(s, e);
    return;
  }
  if (s.stopRequested) s.DestroyFrame();
}

namespace {

bool Ready(RoutineState& s) {
  const int64_t frame = Time::frameCount();
  switch (s.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return frame > s.waitFrame;
    case WaitKind::GameTime:
      return frame > s.waitFrame && Time::timeTicks() >= s.waitTarget;
    case WaitKind::RealTime:
      return frame > s.waitFrame && Time::unscaledTimeTicks() >= s.waitTarget;
    case WaitKind::Until:
      if (frame <= s.waitFrame) return false;
      try {
        return !s.until || s.until();
      } catch (...) {
        // A throwing condition counts as ready; WaitUntil's await_resume then rethrows the stored
        // exception inside the routine.
        s.waitError = std::current_exception();
        return true;
      }
    // No frame test here: a waiter placed after the awaited routine in the list goes on in the
    // same pass in which that one ends. A state already freed counts as ended.
    case WaitKind::Routine: {
      auto o = s.awaited.lock();
      return !o || o->finished;
    }
  }
  return true;
}

}  // namespace

void StopRoutine(RoutineState& s) {
  if (s.finished) return;
  // Set at once even during a step, so IsRunning turns false and waiters are released before the
  // frame is gone.
  s.finished = true;
  if (s.running)
    s.stopRequested = true;  // its frame goes when the current step suspends
  else
    s.DestroyFrame();
}

void RunRoutines() {
  auto& w = World();
  // The copy also keeps each state alive and lets w.routines grow while steps run.
  auto list = w.routines;  // routines started during this pass wait for the next frame
  for (auto& s : list) {
    if (s->finished || s->running) continue;
    if (Ready(*s)) Step(*s);
  }
  auto& r = w.routines;
  r.erase(std::remove_if(r.begin(), r.end(), [](const std::shared_ptr<RoutineState>& s) { return s->finished; }),
          r.end());
}

void DropAllRoutines() {
  auto& w = World();
  // Moved out first, so code run by the stops can change w.routines without disturbing this loop.
  auto list = std::move(w.routines);
  w.routines.clear();
  for (auto& s : list) StopRoutine(*s);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Component's routines

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (!isActiveAndEnabled()) {
    Log::Warning(
        fmt::format("A routine of {} was not started: the component is disabled, destroyed or its "
                    "object is inactive.",
                    GetName()));
    return {};
  }
  auto& w = detail::World();
  auto s = std::make_shared<detail::RoutineState>();
  // From here the state owns the frame; on the early returns above, the Routine parameter still
  // destroys it unstarted.
  Routine::CoHandle h = routine.Release();
  h.promise().state = s.get();
  s->top = h;
  s->leaf = h;
  s->owner = this;
  s->order = w.routineOrder++;
  w.routines.push_back(s);
  auto& mine = routines_;
  mine.erase(std::remove_if(mine.begin(), mine.end(),
                            [](const std::weak_ptr<detail::RoutineState>& x) {
                              auto p = x.lock();
                              return !p || p->finished;
                            }),
             mine.end());
  mine.push_back(s);
  // The routine may already have ended when this returns, so the handle can refer to a finished
  // one.
  detail::Step(*s);
  return RoutineHandle(s);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (handle.state() && handle.state()->owner == this) detail::StopRoutine(*handle.state());
}

void Component::StopAllRoutines() { detail::WorldAccess::StopRoutinesOf(*this); }

}  // namespace engine
