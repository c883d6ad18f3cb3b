/*
 * Keeps the handlers of a deferred and drives them on the caller's stack, before Resolve, Reject
 * or Notify returns. Resolve feeds its value through the queued steps, each result becoming the
 * next input, and the done callbacks run once the queue is empty. Reject skips the steps and goes
 * to the failure handlers. A step that returns a promise suspends the chain until that promise
 * settles.
 */
#include "foundation/promise/Promise.h"

#include "core/Log.h"

namespace Tessolt {
namespace detail {

std::shared_ptr<DeferredCore> CoreOf(const Promise<>& promise) { return promise.core_; }
std::shared_ptr<DeferredCore> CoreOf(const Deferred<>& deferred) { return deferred.core_; }

// A running step may add another one: the queue is read again after each step, so the new one runs
// in the same pass.
void DeferredCore::AddStep(Step step) { thenQueue_.push_back(std::move(step)); }

void DeferredCore::AddDone(Callback callback) { done_.push_back(std::move(callback)); }

void DeferredCore::AddProgress(Callback callback) { progress_.push_back(std::move(callback)); }

void DeferredCore::AddFailHandler(const std::type_info& type, Callback handler) {
  failHandlers_[std::type_index(type)].push_back(std::move(handler));
}

void DeferredCore::Resolve(Value value) {
  // Keeps this core alive when a handler drops the last handle to it.
  auto self = shared_from_this();
  if (state_ != DeferredState::Pending) {
    engine::Log::Warning("Deferred.Resolve - Deferred is not in the pending state.");
    return;
  }
  HandleNextThen(std::move(value));
}

void DeferredCore::Reject(Value reason) {
  auto self = shared_from_this();
  if (state_ != DeferredState::Pending) {
    engine::Log::Warning("Deferred.Reject - Deferred is not in the pending state.");
    return;
  }
  // Set before the handlers run, so they see Rejected, and a nested Resolve or Reject is turned
  // away.
  state_ = DeferredState::Rejected;
  OnFail(reason);
}

void DeferredCore::Notify(Value value) {
  auto self = shared_from_this();
  if (state_ != DeferredState::Pending) {
    engine::Log::Warning("Deferred.Notify - Deferred is not in the pending state.");
    return;
  }
  OnProgress(value);
}

// The state is deliberately not consulted here: a deferred rejected while its chain waited
// for a returned promise still runs its remaining steps when that promise resolves.
void DeferredCore::HandleNextThen(Value value) {
  auto self = shared_from_this();
  if (thenQueue_.empty()) {
    state_ = DeferredState::Resolved;
    OnDone(value);
    return;
  }
  // Taken off the queue before it runs, so whatever the step does to the queue cannot touch the
  // function being executed.
  Step step = std::move(thenQueue_.front());
  thenQueue_.pop_front();
  try {
    Value result = step(value);
    if (const auto* returned = std::any_cast<Promise<>>(&result)) {
      auto other = CoreOf(*returned);
      other->AddFailHandler(CatchAllType(), [self](const Value& reason) { self->OnFail(reason); });
      // The returned promise's final value becomes the next step's input: if it resolves with 5,
      // that step gets 5, not the promise.
      other->AddDone([self](const Value& v) { self->HandleNextThen(v); });
      return;
    }
    HandleNextThen(std::move(result));
  } catch (...) {
    Value reason(CaughtException::Current());
    engine::Log::Error("Deferred.HandleDeferred - EXCEPTION! ex=" + ValueText(reason));
    OnFail(reason);
  }
}

void DeferredCore::OnFail(const Value& reason) {
  auto self = shared_from_this();
  const std::type_index key(ExactType(reason));
  const std::type_index catchAll(CatchAllType());
  bool handled = false;
  // Copies: a handler may add handlers, which must not run for this failure.
  if (auto it = failHandlers_.find(key); it != failHandlers_.end() && !it->second.empty()) {
    handled = true;
    const std::vector<Callback> handlers = it->second;
    for (const auto& handler : handlers) handler(reason);
    // The reason's own type was the catch-all key, so going on would run the same list twice.
    if (key == catchAll) return;
  }
  if (auto it = failHandlers_.find(catchAll); it != failHandlers_.end() && !it->second.empty()) {
    const std::vector<Callback> handlers = it->second;
    for (const auto& handler : handlers) handler(reason);
    return;
  }
  if (!handled) engine::Log::Warning("Deferred.OnFail<TFail> - Fail invoked and no one handled it.");
}

void DeferredCore::OnDone(const Value& value) {
  if (done_.empty()) return;
  // Iterates over a copy, because a callback that adds another could reallocate the vector under
  // the loop.
  const std::vector<Callback> callbacks = done_;
  for (const auto& callback : callbacks) callback(value);
}

void DeferredCore::OnProgress(const Value& value) {
  if (progress_.empty()) return;
  const std::vector<Callback> callbacks = progress_;
  for (const auto& callback : callbacks) callback(value);
}

}  // namespace detail
}  // namespace Tessolt
