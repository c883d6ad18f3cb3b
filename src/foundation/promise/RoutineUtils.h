#pragma once
// Runs a frame-stepped routine, with the routines it awaits inline, and reports how it ended:
// the first exception raised anywhere inside, or a null exception_ptr on a normal end.
#include <exception>
#include <functional>

#include "core/Component.h"
#include "core/Routine.h"

class RoutineUtils {
 public:
  using DoneCallback = std::function<void(std::exception_ptr)>;

  // Starts RunThrowingIterator on the owner and returns its handle.
  static engine::RoutineHandle StartThrowingRoutine(engine::Component& owner, engine::Routine routine,
                                                    DoneCallback done);
  // The wrapping routine, for the caller to start or await. done is called exactly once unless
  // the host stops the routine first; an exception thrown by done itself reaches the host.
  static engine::Routine RunThrowingIterator(engine::Routine routine, DoneCallback done);
};
