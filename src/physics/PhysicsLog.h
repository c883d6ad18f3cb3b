#pragma once
// Log lines of the physics engine. The engine reports through one replaceable sink so
// that tests can read what a step logged; the default forwards to the platform log.
#include <functional>
#include <string_view>

namespace VerletPhysics {

enum class PhysicsLogLevel { Info, Warning, Error };

namespace PhysicsLog {

using Sink = std::function<void(PhysicsLogLevel, std::string_view)>;

// Replaces the sink; an empty function restores the default.
void SetSink(Sink sink);
void Info(std::string_view text);
void Error(std::string_view text);

// The platform's rendered-frame count, for log lines that carry it.
long long FrameCount();

}  // namespace PhysicsLog
}  // namespace VerletPhysics
