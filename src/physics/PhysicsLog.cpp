/*
 * Routes each log line through one function that hands it to the installed sink or, when none is
 * installed, to the engine log by level.
 */
#include "physics/PhysicsLog.h"

#include "core/Log.h"
#include "core/Time.h"

namespace VerletPhysics::PhysicsLog {
namespace {

// Function-local static, built on first use, so a call during another file's static initialisation
// still finds a constructed sink.
Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

void Write(PhysicsLogLevel level, std::string_view text) {
  if (const Sink& sink = CurrentSink()) {
    sink(level, text);
    return;
  }
  switch (level) {
    case PhysicsLogLevel::Error:
      engine::Log::Error(text);
      break;
    case PhysicsLogLevel::Warning:
      engine::Log::Warning(text);
      break;
    case PhysicsLogLevel::Info:
      engine::Log::Info(text);
      break;
  }
}

}  // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Info(std::string_view text) { Write(PhysicsLogLevel::Info, text); }
void Error(std::string_view text) { Write(PhysicsLogLevel::Error, text); }
long long FrameCount() { return static_cast<long long>(engine::Time::frameCount()); }

}  // namespace VerletPhysics::PhysicsLog
