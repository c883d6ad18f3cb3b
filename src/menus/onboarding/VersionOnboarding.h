#pragma once
// The onboarding variant a player gets and the loaded record of their tutorial progress.
#include <cstdint>

#include "userdata/sections/Onboarding.h"

namespace Onboarding {

using OnboardingVersion = ZarnNet::Glimra::UserData::Onboarding::Version;
using OnboardingRecord = ZarnNet::Glimra::UserData::Onboarding;

struct VersionOnboarding {
  // The variant of a player whose record has none yet: every new player starts in the race with
  // the garage tutorial.
  static OnboardingVersion GetOnboardingVersion() { return OnboardingVersion::StartInRace_GarageOnboarding; }
  // The loaded record, its first-run part and the player's variant.
  static OnboardingRecord& record();
  static OnboardingRecord::Main& mainMenuData();
  static OnboardingVersion version();
  // Saves the onboarding section; tutorials call it right after setting a flag.
  static void Save();
  // Whether the player was new when first asked: fixed by the first call (false when a zone-1
  // track was already completed) and saved.
  static bool IsNewPlayer();
  // Start-up's onboarding steps once the sections are loaded: the "NoOnboarding" preference,
  // the variant chosen (and logged) when undecided, the record's skip or restart.
  static void RunStartupSteps();
};

}  // namespace Onboarding
