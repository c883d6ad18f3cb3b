#include "physics/PhysicsLog.h"

#include <cstdio>
#include <string>

namespace VerletPhysics::PhysicsLog {
namespace {

Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

FrameCounter& CurrentCounter() {
  static FrameCounter counter = nullptr;
  return counter;
}

void Write(PhysicsLogLevel level, std::string_view text) {
  if (const Sink& sink = CurrentSink()) {
    sink(level, text);
    return;
  }
  const char* tag = level == PhysicsLogLevel::Error ? "error" : level == PhysicsLogLevel::Warning ? "warning" : "info";
  std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

}  // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Info(std::string_view text) { Write(PhysicsLogLevel::Info, text); }
void Error(std::string_view text) { Write(PhysicsLogLevel::Error, text); }
void SetFrameCounter(FrameCounter counter) { CurrentCounter() = counter; }
long long FrameCount() { return CurrentCounter() ? CurrentCounter()() : 0; }

}  // namespace VerletPhysics::PhysicsLog
