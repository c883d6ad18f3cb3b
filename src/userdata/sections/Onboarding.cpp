/*
 * Converts the onboarding record and its nested groups to and from JSON, and resets the groups
 * when onboarding starts over. Whether the tutorial is complete is not stored here: it is read
 * from the career zone progress, so a restart does not change that answer.
 */
#include "userdata/sections/Onboarding.h"

#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using Garage = Onboarding::Garage;
using DailyDashFlags = Onboarding::DailyDashFlags;
using Main = Onboarding::Main;
using CareerTracksMenu = Onboarding::CareerTracksMenu;
using Mods = Onboarding::Mods;

// A new member must also be added to its list here, or it takes no part in the conversion. The
// aliases above let the lists use the short type names.
USERDATA_RECORD_JSON(Garage, hasSeenGoToSledGarage, hasSeenGetSilverAndUpgrade, hasSeenGetGoldAndUpgrade,
                     hasSeenGetFreeUpgrades, hasSeenGarageCompleteMessage, hasSeenUpgradeReminder,
                     hasSeenSled2Onboarding)
USERDATA_RECORD_JSON(DailyDashFlags, hasSeenIntroduction)
USERDATA_RECORD_JSON(Main, isNewPlayer, hasStartedDirectlyInRace, hasClickedHighlightRaceButton, hasSeenGameHudTutorial,
                     hasSeenNitroOnboarding, hasSeenJumpingOnboarding, hasTutorIntroducedHerself,
                     hasSeenRewindOnboarding, hasSeenUpgradeReminder, hasSeenWaterOnboarding, hasSeenOtherModes,
                     lastNitroGiftTimestamp)
USERDATA_RECORD_JSON(CareerTracksMenu, hasSeenGoToBikeList, hasSeenGoToBikeListForced, hasSeenGoodBikePower,
                     hasSeenNitroGiftOnboarding)
USERDATA_RECORD_JSON(Mods, haveRecievedOnboardingChest, hasDoneUnboxing, hasDoneGarage)
USERDATA_RECORD_JSON(Onboarding, garage, dailyDash, mainOnboarding, careerTracksMenu, modsOnboarding, onboardingVersion,
                     debugOverrideVersion, hasSeenWhipTutorialPopup, hasSeenChampionshipPopup, hasSeenScrubTutorial,
                     isScrubsUnlocked, isWhipsUnlockedInDrylMode, hasSeenDrylTutorial)

bool Onboarding::hasCompletedTutorial() const { return PlayerData().careerZoneProgress[1].data.isUnlocked(); }

// Assigning {} brings back the defaults written in the header, so a flag added to one of the five
// groups is reset without a change here. The record is changed in memory only; saving is left to
// the caller.
void Onboarding::RestartOnboarding() {
  garage = {};
  dailyDash = {};
  mainOnboarding = {};
  careerTracksMenu = {};
  modsOnboarding = {};
  onboardingVersion = static_cast<int32_t>(Version::Undecided);
}

}  // namespace ZarnNet::Glimra::UserData
