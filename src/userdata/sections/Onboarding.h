/*
 * Holds what the player has already been shown, as flags that start false and are grouped by the
 * part of the game they belong to. The groups can be reset together through RestartOnboarding,
 * while the flags placed directly in the record outlive that.
 */
#pragma once
// The Onboarding save section's record: the tutorial flags and the onboarding variant.

#include <cstdint>
#include <string>
#include <string_view>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Onboarding : public IUserData {
  static constexpr std::string_view kTypeName = "Onboarding";

  // The numbers are what onboardingVersion stores, so changing one would give existing saves
  // another meaning. Values 2 to 5 combine two choices: starting in a race or in the main menu,
  // with or without the garage part.
  enum class Version : int32_t {
    Undecided = 0,
    NoOnboarding = 1,
    StartInRace_GarageOnboarding = 2,
    StartInRace_NoGarageOnboarding = 3,
    StartInMainMenu_GarageOnboarding = 4,
    StartInMainMenu_NoGarageOnboarding = 5,
  };

  struct Garage {
    bool hasSeenGoToSledGarage = false;
    bool hasSeenGetSilverAndUpgrade = false;
    bool hasSeenGetGoldAndUpgrade = false;
    bool hasSeenGetFreeUpgrades = false;
    bool hasSeenGarageCompleteMessage = false;
    // Separate from the flag of the same name in Main; setting one does not set the other.
    bool hasSeenUpgradeReminder = false;
    bool hasSeenSled2Onboarding = false;
  };
  struct DailyDashFlags {
    bool hasSeenIntroduction = false;
  };
  struct Main {
    // A text, not a flag like its neighbours, and empty by default.
    std::string isNewPlayer;
    bool hasStartedDirectlyInRace = false;
    bool hasClickedHighlightRaceButton = false;
    bool hasSeenGameHudTutorial = false;
    bool hasSeenNitroOnboarding = false;
    bool hasSeenJumpingOnboarding = false;
    bool hasTutorIntroducedHerself = false;
    bool hasSeenRewindOnboarding = false;
    bool hasSeenUpgradeReminder = false;
    bool hasSeenWaterOnboarding = false;
    bool hasSeenOtherModes = false;
    int64_t lastNitroGiftTimestamp = 0;
  };
  struct CareerTracksMenu {
    bool hasSeenGoToBikeList = false;
    bool hasSeenGoToBikeListForced = false;
    bool hasSeenGoodBikePower = false;
    bool hasSeenNitroGiftOnboarding = false;
  };
  struct Mods {
    bool haveRecievedOnboardingChest = false;
    bool hasDoneUnboxing = false;
    bool hasDoneGarage = false;
  };

  Garage garage;
  DailyDashFlags dailyDash;
  Main mainOnboarding;
  CareerTracksMenu careerTracksMenu;
  Mods modsOnboarding;
  int32_t onboardingVersion = 0;  // a Version; null in a file reads as Undecided
  // Kept apart from onboardingVersion, so RestartOnboarding does not clear it.
  int32_t debugOverrideVersion = 0;
  bool hasSeenWhipTutorialPopup = false;
  bool hasSeenChampionshipPopup = false;
  bool hasSeenScrubTutorial = false;
  bool isScrubsUnlocked = false;
  bool isWhipsUnlockedInDrylMode = false;
  bool hasSeenDrylTutorial = false;

  // Both answers are constant: no flag or version in the record changes them.
  bool shouldSkipOnboarding() const { return false; }
  bool shouldRestartOnboarding() const { return false; }
  // Career zone 2 is unlocked.
  bool hasCompletedTutorial() const;
  void RestartOnboarding();
};
// Each nested type has its own declaration, at namespace scope, because Onboarding's conversion
// has to convert it as a member.
USERDATA_DECLARE_RECORD_JSON(Onboarding::Garage)
USERDATA_DECLARE_RECORD_JSON(Onboarding::DailyDashFlags)
USERDATA_DECLARE_RECORD_JSON(Onboarding::Main)
USERDATA_DECLARE_RECORD_JSON(Onboarding::CareerTracksMenu)
USERDATA_DECLARE_RECORD_JSON(Onboarding::Mods)
USERDATA_DECLARE_RECORD_JSON(Onboarding)

}  // namespace ZarnNet::Glimra::UserData
