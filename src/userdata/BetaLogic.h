#pragma once
// The feature flags of this release build. Teams are decided by the remote setting
// "teams_start_date"; the developer cheats and the editing modes are reached through
// UserDataServices (off while their entries are empty). The setters of the developer switches
// store their preference and save the preferences, but this build's flags stay as they are.
#include <string>

class BetaLogic {
 public:
  static constexpr bool isRelease = true;
  static constexpr bool isBetaOrRelease = true;
  static constexpr bool isVersusEnabled = true;
  static constexpr bool isTrackEditorEnabled = false;
  static constexpr bool isCheatDebugSettingsEnabled = false;
  static constexpr bool isAdvancedDebugSettingsEnabled = false;
  static constexpr bool areAlphaDebugButtonsEnabled = false;
  static constexpr bool areBetaDebugButtonsEnabled = false;
  static constexpr bool enableFreePurchases = false;
  static constexpr bool shouldShowTeamsCountdown = false;

  static constexpr const char* useDebugTeamGoalsKey = "useDebugTeamGoals";
  static constexpr const char* showNextWeeksTeamGoalsTabKey = "showNextWeeksTeamGoalsTab";
  static constexpr const char* useOverrideForOfferCardInCareerListKey = "useOverrideForOfferCardInCareerList";
  static constexpr const char* areTeamsEnabledKey = "areTeamsEnabled";

  static bool areUsingDebugTeamGoals() { return false; }
  static void SetAreUsingDebugTeamGoals(bool value);
  static bool areShowingNextWeekTeamGoalsTab() { return false; }
  static void SetAreShowingNextWeekTeamGoalsTab(bool value);
  static bool areUsingOverrideForBikeOfferCardPlacementInCareerList() { return false; }
  static void SetAreUsingOverrideForBikeOfferCardPlacementInCareerList(bool value);

  // The remote teams setting says the feature is live; the stored preference does not count.
  static bool areTeamsEnabled();
  static void SetAreTeamsEnabled(bool value);

  // A race is running and its mode is an editing mode.
  static bool canOverridePhysicsInCurrentGameMode();

  // Any developer cheat is active: a race-win time other than 0, an early finish line or extra
  // sled power above 0, a developer challenge length, or the statistics section's mark.
  static bool isCheating();
  // True marks the statistics section (saved, once); false does nothing.
  static void SetIsCheating(bool value);

  // Tells the player the feature is locked (an OK alert) and returns true: the caller stops.
  // False, without the alert, in a developer run started with the locks opened.
  static bool RestrictBeta();
  static void SetDeveloperUnlock(bool value);
  // Marks the player progression for deletion of beta testers' progress (not saved).
  static void DeleteBetaTesterDataIfNecessary();
};
