#include "foundation/util/DebugStopwatch.h"

#include "core/Time.h"

namespace ZarnothUtils {

DebugStopwatch::DebugStopwatch() : time_(engine::Time::realtimeSinceStartupAsDouble()) {}

void DebugStopwatch::Reset() { time_ = engine::Time::realtimeSinceStartupAsDouble(); }

std::string DebugStopwatch::ElapsedText() const {
  return fmt::format("{:.4f} seconds", engine::Time::realtimeSinceStartupAsDouble() - time_);
}

Tessolt::Promise<> DebugVar::Load() {
  Tessolt::Deferred<> loaded;
  Tessolt::detail::ResolveWhenDone(
      loaded, [] { return true; }, Tessolt::Value());
  return loaded.Promise();
}

}  // namespace ZarnothUtils
