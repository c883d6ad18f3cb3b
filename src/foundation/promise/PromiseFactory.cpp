/*
 * Defers work to a later frame on a host and ties its outcome to a deferred. The entry points pack
 * the action and its deferred into one function without arguments, hand it to Start and return the
 * promise at once. After the wait the routine asks the cancellation test, then runs the work. The
 * work itself settles the deferred on success; the routine does so on cancellation or an
 * exception.
 */
#include "foundation/promise/PromiseFactory.h"

#include <exception>

#include "core/Log.h"
#include "foundation/promise/GlobalSceneBehaviour.h"

namespace Tessolt {
namespace {

// Parameters are taken by value because the coroutine outlives the call that started it.
engine::Routine StartRoutine(float delay, PromiseFactory::Cancellation cancellation, Deferred<> deferred,
                             std::function<void()> work) {
  // A negative delay also means the next frame.
  if (delay > 0) {
    co_await engine::WaitForSeconds{delay};
  } else {
    co_await engine::NextFrame{};
  }
  Value failure;
  bool failed = false;
  try {
    // Asked once, after the wait, so a cancellation during the delay still counts. Being inside
    // the try, a test that throws rejects the promise as well.
    if (cancellation && cancellation()) {
      deferred.Reject();
      co_return;
    }
    if (work) work();
  } catch (...) {
    failure = Value(CaughtException::Current());
    failed = true;
  }
  // Thrown work must not leave its promise pending for ever.
  if (failed) {
    engine::Log::Error("PromiseFactory - EXCEPTION! ex=" + ValueText(failure));
    // Work may settle the deferred and then throw; that outcome stands and the exception is only
    // logged.
    if (deferred.State() == DeferredState::Pending) deferred.Reject(failure);
  }
}

}  // namespace

engine::Component* PromiseFactory::GlobalHost() { return GlobalSceneBehaviour::Instance(); }

void PromiseFactory::Start(engine::Component* host, Deferred<> deferred, std::function<void()> work, float delay,
                           Cancellation cancellation) {
  if (!host || host->IsDestroyed()) return;
  host->StartRoutine(StartRoutine(delay, std::move(cancellation), std::move(deferred), std::move(work)));
}

Promise<> PromiseFactory::StartNewDeferred(std::function<void(Deferred<>)> action, float delay,
                                           Cancellation cancellation) {
  return StartNewDeferred(std::move(action), Deferred<>(), delay, std::move(cancellation));
}

Promise<> PromiseFactory::StartNewDeferred(std::function<void(Deferred<>)> action, Deferred<> deferred, float delay,
                                           Cancellation cancellation) {
  // The deferred is shared by the bound action, which settles it, and the routine, which needs it
  // for rejection.
  Start(GlobalHost(), deferred, Bind(std::move(action), deferred), delay, std::move(cancellation));
  return deferred.Promise();
}

Promise<> PromiseFactory::StartNewDeferred(const Listener& listener, std::function<void(Deferred<>)> action,
                                           float delay, Cancellation cancellation) {
  Deferred<> deferred;
  Start(listener.Get(), deferred, Bind(std::move(action), deferred), delay, std::move(cancellation));
  return deferred.Promise();
}

namespace {
// If the action throws, Resolve is skipped and the routine rejects instead. An empty action makes
// a plain timer: a delay of 2 resolves after two game seconds.
std::function<void()> ThenResolve(std::function<void()> action, Deferred<> deferred) {
  return [action = std::move(action), deferred]() mutable {
    if (action) action();
    deferred.Resolve();
  };
}
}  // namespace

Promise<> PromiseFactory::StartNew(std::function<void()> action, float delay, Cancellation cancellation) {
  Deferred<> deferred;
  Start(GlobalHost(), deferred, ThenResolve(std::move(action), deferred), delay, std::move(cancellation));
  return deferred.Promise();
}

Promise<> PromiseFactory::StartNew(const Listener& listener, std::function<void()> action, float delay,
                                   Cancellation cancellation) {
  Deferred<> deferred;
  Start(listener.Get(), deferred, ThenResolve(std::move(action), deferred), delay, std::move(cancellation));
  return deferred.Promise();
}

}  // namespace Tessolt
