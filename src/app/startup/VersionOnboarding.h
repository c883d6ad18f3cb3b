#pragma once
// Stand-in until the first races' tutorial comes.
// Every new player gets the garage onboarding; the first race is not built, so no start goes
// straight into it.
#include <cstdint>

namespace glimra::app::startup {

struct VersionOnboarding {
  static constexpr int32_t StartInRace_GarageOnboarding = 2;
  static int32_t GetOnboardingVersion() { return StartInRace_GarageOnboarding; }
};

}  // namespace glimra::app::startup
