#pragma once
// What start-up loads and calls of the subsystems not built yet, each standing in until its owner
// comes: the loads find nothing to load and resolve on the next frame (a promise settled when it is
// handed out would never be heard of), the calls do nothing. A test may make any of them fail.
#include <cstdint>
#include <set>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace glimra::app::startup {

using Listener = engine::Handle<engine::Component>;

// Tests: the stand-ins named here ("DailyDashManager.LoadDefaultRewards") reject, on the
// next frame, with "<name> failed".
struct StandinFailures {
  static inline std::set<std::string> failing;
};

// The data tables (subsystems 14, 15, 18, 20 and 11's adverts).
struct VersusRanking {
  static Tessolt::Promise<> LoadRankings(const Listener& listener);
};
struct VersusRewards {
  static void ConvertItemGroupsRewardsToActualItems() {}
};
struct DailyDashManager {
  static Tessolt::Promise<> LoadDefaultRewards(const Listener& listener);
};

// Onboarding (subsystem 22): every new player gets the garage onboarding; the first race is not
// built, so no start goes straight into it.
struct VersionOnboarding {
  static constexpr int32_t StartInRace_GarageOnboarding = 2;
  static int32_t GetOnboardingVersion() { return StartInRace_GarageOnboarding; }
};
struct OverlayOnboarding {
  static void SkipOnboarding() {}
};

// The help screens' manager (subsystem 13).
struct HelpManager {
  static void EnsureExistance() {}
};

// Back to the start-of-run state (tests).
void ResetStandins();

}  // namespace glimra::app::startup
