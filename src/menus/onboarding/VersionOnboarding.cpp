/*
 * Reads and changes the onboarding section in place through PlayerData(): record() returns a
 * reference into the loaded data, callers write through it, and Save stores the section. The
 * section therefore has to be loaded before anything here is called.
 */
#include "menus/onboarding/VersionOnboarding.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/util/Log.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/ZoneProgress.h"

namespace Onboarding {

OnboardingRecord& VersionOnboarding::record() { return PlayerData().onboarding.data; }
OnboardingRecord::Main& VersionOnboarding::mainMenuData() { return record().mainOnboarding; }
OnboardingVersion VersionOnboarding::version() { return static_cast<OnboardingVersion>(record().onboardingVersion); }
void VersionOnboarding::Save() { PlayerData().onboarding.Save(); }

bool VersionOnboarding::IsNewPlayer() {
  auto& main = mainMenuData();
  // An empty string means "not decided yet". With two tracks completed in the first zone the
  // answer becomes "false", with none "true"; tracks completed later no longer change it.
  if (main.isNewPlayer.empty()) {
    const bool played = PlayerData().careerZoneProgress[0].data.completedTracks() > 0;
    main.isNewPlayer = played ? "false" : "true";
    Save();
  }
  return main.isNewPlayer == "true";
}

void VersionOnboarding::RunStartupSteps() {
  auto& onboarding = record();
  // Applied before the Undecided test, so that with the preference set to 1 no variant is chosen
  // over it.
  if (engine::Preferences::GetInt("NoOnboarding", 0) == 1)
    onboarding.onboardingVersion = static_cast<int32_t>(OnboardingVersion::NoOnboarding);
  if (onboarding.onboardingVersion == static_cast<int32_t>(OnboardingVersion::Undecided)) {
    onboarding.onboardingVersion = static_cast<int32_t>(GetOnboardingVersion());
    engine::Log::Info(
        ZarnothUtils::Log::Format("<color=green>Onboarding version : {0} </color>", onboarding.onboardingVersion));
    Save();
  }
  // Skipping is tested first: a record that asks for both is skipped and not restarted.
  if (onboarding.shouldSkipOnboarding())
    OverlayOnboarding::SkipOnboarding();
  else if (onboarding.shouldRestartOnboarding())
    onboarding.RestartOnboarding();
}

}  // namespace Onboarding
