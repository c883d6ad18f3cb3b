#include "userdata/BetaLogic.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/UserDataServices.h"

namespace {

void StoreSwitch(const char* key, bool value) {
  engine::Preferences::SetInt(key, value ? 1 : 0);
  engine::Preferences::Save();
}

template <typename F, typename T>
T Ask(const F& entry, T otherwise) {
  return entry ? entry() : otherwise;
}

}  // namespace

void BetaLogic::SetAreUsingDebugTeamGoals(bool value) { StoreSwitch(useDebugTeamGoalsKey, value); }
void BetaLogic::SetAreShowingNextWeekTeamGoalsTab(bool value) { StoreSwitch(showNextWeeksTeamGoalsTabKey, value); }
void BetaLogic::SetAreUsingOverrideForBikeOfferCardPlacementInCareerList(bool value) {
  StoreSwitch(useOverrideForOfferCardInCareerListKey, value);
}

bool BetaLogic::areTeamsEnabled() { return GameABTests::teamsSettings().IsTeamsLive(); }
void BetaLogic::SetAreTeamsEnabled(bool value) { StoreSwitch(areTeamsEnabledKey, value); }

bool BetaLogic::canOverridePhysicsInCurrentGameMode() {
  return Ask(UserDataServices::Get().isEditingModeRunning, false);
}

bool BetaLogic::isCheating() {
  const auto& services = UserDataServices::Get();
  return Ask(services.developerWinRaceTime, 0.0f) != 0.0f ||
         Ask(services.developerEarlyFinishLinePosition, 0.0f) > 0.0f ||
         Ask(services.developerExtraSledPower, 0.0f) > 0.0f || Ask(services.isDebuggingChallengeSeconds, false) ||
         PlayerData().stats.data.isCheating;
}

void BetaLogic::SetIsCheating(bool value) {
  auto& stats = PlayerData().stats;
  if (!value || stats.data.isCheating) return;
  stats.data.isCheating = true;
  stats.Save();
}

namespace {
bool gDeveloperUnlock = false;
}  // namespace

void BetaLogic::SetDeveloperUnlock(bool value) { gDeveloperUnlock = value; }

bool BetaLogic::RestrictBeta() {
  if (gDeveloperUnlock) return false;
  if (const auto& showAlert = UserDataServices::Get().showAlert)
    showAlert("Popup/AlertPopup/Locked", "Popup/AlertPopup/FeatureLocked");
  else
    engine::Log::Warning("This feature is locked (Popup/AlertPopup/FeatureLocked).");
  return true;
}

void BetaLogic::DeleteBetaTesterDataIfNecessary() { PlayerData().playerProgression.data.betaDeleteAllProgress = 2; }
