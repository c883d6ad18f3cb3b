#include "foundation/promise/RoutineUtils.h"

#include <utility>

engine::RoutineHandle RoutineUtils::StartThrowingRoutine(engine::Component& owner, engine::Routine routine,
                                                         DoneCallback done) {
  return owner.StartRoutine(RunThrowingIterator(std::move(routine), std::move(done)));
}

engine::Routine RoutineUtils::RunThrowingIterator(engine::Routine routine, DoneCallback done) {
  std::exception_ptr error;
  try {
    co_await std::move(routine);
  } catch (...) {
    error = std::current_exception();
  }
  if (done) {
    done(error);
  } else if (error) {
    std::rethrow_exception(error);  // nobody to report to: the host logs it
  }
}
