// Promise<>::All, AllSequentially, Reject and the waiting behind AsPromise.
#include <deque>
#include <memory>
#include <vector>

#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "foundation/promise/PromiseFactory.h"

namespace Tessolt {
namespace {

using Results = std::vector<Value>;

// The result of an empty list settles on the next frame, like every other result, so that the
// caller's handlers see it.
engine::Routine CollectAll(std::vector<Promise<>> promises, Deferred<Results> master) {
  if (promises.empty()) {
    co_await engine::NextFrame{};
    if (master.State() == DeferredState::Pending) master.Resolve(Results());
    co_return;
  }
  // Shared with the inputs' handlers, which may outlive this routine.
  auto count = std::make_shared<int>(0);
  // One slot per input, sized up front: input 2 may finish before input 0 and the results still
  // come out in input order.
  auto args = std::make_shared<Results>(promises.size());
  for (std::size_t i = 0; i < promises.size(); ++i) {
    Promise<>& input = promises[i];
    // Queued ahead of the counting step on the same chain, so a value is in its slot before the
    // count includes it.
    input.Deferred().Then([args, i](const Value& v) {
      (*args)[i] = v;
      return v;
    });
    input.Then([count, master](const Value&) {
      ++*count;
      // The typed Notify takes a whole result list and hides the untyped one; progress is a plain
      // number, so it goes through the untyped view. Three inputs report 1, 2 and 3.
      Deferred<> untyped = master;
      untyped.Notify(Value(*count));
    });
    input.Fail([master](const Value& reason) {
      // Several inputs may fail; the first one decides, and later failures are dropped here
      // without the warning Reject would log.
      if (master.State() != DeferredState::Pending) return;
      Deferred<> untyped = master;
      untyped.Reject(reason);
    });
  }
  for (;;) {
    // Completion is polled, so the master resolves up to about a tenth of a second after the last
    // input. A master that was settled elsewhere, by a failed input for instance, just ends the
    // routine.
    if (*count == static_cast<int>(promises.size()) || master.State() != DeferredState::Pending) {
      if (master.State() == DeferredState::Pending) master.Resolve(*args);
      co_return;
    }
    co_await engine::WaitForSeconds{0.1f};
  }
}

Promise<Results> StartAll(engine::Component* host, std::vector<Promise<>> promises) {
  Deferred<Results> master;
  if (host && !host->IsDestroyed()) host->StartRoutine(CollectAll(std::move(promises), master));
  return master.Promise();
}

// State of one sequential run, kept alive by the handlers on the promise currently awaited.
struct Sequence {
  std::deque<std::function<Promise<>()>> queue;
  Deferred<Results> master;
  Results args;
};

// Starts one function and continues from its promise's step; indexer is that function's result
// slot. With three functions it is called with 0, 1 and 2, then with 3, when the empty queue
// resolves the master.
void HandleNextAllSequentially(const std::shared_ptr<Sequence>& sequence, int indexer) {
  if (sequence->queue.empty()) {
    sequence->master.Resolve(sequence->args);
    return;
  }
  auto next = std::move(sequence->queue.front());
  sequence->queue.pop_front();
  // The first function runs inside AllSequentially itself, so an exception from it reaches that
  // caller. Later ones run inside the previous promise's step, where an exception goes to that
  // promise's failure handler and rejects the master.
  Promise<> p = next();
  p.Then([sequence, indexer](const Value& v) {
    sequence->args[static_cast<std::size_t>(indexer)] = v;
    HandleNextAllSequentially(sequence, indexer + 1);
  });
  p.Fail([sequence](const Value& reason) {
    Deferred<> untyped = sequence->master;
    untyped.Reject(reason);
  });
}

// Asks isDone once per frame and holds the result until it returns true.
engine::Routine ResolveWhen(std::function<bool()> isDone, Deferred<> deferred, Value result) {
  // At least one frame, so handlers attached after the call see the result.
  do {
    co_await engine::NextFrame{};
  } while (!isDone());
  deferred.Resolve(std::move(result));
}

}  // namespace

Promise<Results> Promise<void>::All(std::vector<Promise<>> promises) {
  return StartAll(PromiseFactory::GlobalHost(), std::move(promises));
}

Promise<Results> Promise<void>::All(const Listener& listener, std::vector<Promise<>> promises) {
  return StartAll(listener.Get(), std::move(promises));
}

Promise<Results> Promise<void>::AllSequentially(std::vector<std::function<Promise<>()>> functions) {
  auto sequence = std::make_shared<Sequence>();
  if (functions.empty()) {
    // Settled on the next frame, so the caller's handlers see it.
    return PromiseFactory::StartNewDeferred<Results>([](Tessolt::Deferred<Results> d) { d.Resolve(Results()); },
                                                     sequence->master);
  }
  // Sized before the first function starts, since the steps write their slots by index.
  sequence->args.resize(functions.size());
  for (auto& f : functions) sequence->queue.push_back(std::move(f));
  HandleNextAllSequentially(sequence, 0);
  return sequence->master.Promise();
}

Promise<> Promise<void>::Reject(Value reason) {
  Tessolt::Deferred<> deferred;
  detail::RejectNextFrame(deferred, Normalize(std::move(reason)));
  return deferred.Promise();
}

namespace detail {

void RejectNextFrame(const Deferred<>& deferred, Value reason) {
  PromiseFactory::StartNewDeferred([reason](Deferred<> d) { d.Reject(reason); }, deferred);
}

void ResolveWhenDone(const Deferred<>& deferred, std::function<bool()> isDone, Value result) {
  engine::Component* host = PromiseFactory::GlobalHost();
  if (!host) return;
  host->StartRoutine(ResolveWhen(std::move(isDone), deferred, std::move(result)));
}

}  // namespace detail
}  // namespace Tessolt
