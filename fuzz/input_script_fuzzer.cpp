// Input scripts are files a tester hands to --input: both readers (the ride's key script and the
// race's event script) refuse a bad line with an exception naming it, never crash, and answer
// lookups on whatever they accepted.
#include <cstdint>
#include <string>

#include "app/dev/DevRace.h"
#include "app/dev/DevRide.h"
#include "core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const DevRide::Script ride = DevRide::Script::Parse(text);
    for (double t : {-1.0, 0.0, 0.5, 1.0, 60.0, 1e9}) (void)ride.At(t);
  } catch (const std::exception&) {}
  try {
    const DevRace::Script race = DevRace::Script::Parse(text);
    (void)race.usesPad();
  } catch (const std::exception&) {}
  return 0;
}
