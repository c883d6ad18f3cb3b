/*
 * Fills in the entries through which the player data and race layers ask about missions without
 * depending on the mission system. Each entry looks up the manager, the player data or the toast
 * when it is called, so wiring can run before those exist. Where the manager may be absent, the
 * entry answers with an empty list or zero, or does nothing.
 */
#include "app/MissionWiring.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/remote/GameABTests.h"
#include "progression/ProgressionServices.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/TeamGoals.h"
#include "race/RaceServices.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/Missions.h"

namespace glimra::app {

namespace {

// Linear search of the saved ids. It does not check that the section is loaded; its caller does
// that first.
bool IsSavedCompleted(const std::string& id) {
  const auto& saved = PlayerData().missions.data.completedTrackChallenges;
  return std::find(saved.begin(), saved.end(), id) != saved.end();
}

}  // namespace

void WireMissionServices() {
  UserDataServices::Edit([](UserDataServices& s) {
    s.trackChallengeIds = [](int32_t zone, int32_t trackNumber) {
      std::vector<std::string> ids;
      // No manager gives an empty list, the same answer as a track without challenges. Null
      // challenges are skipped below.
      if (!MissionManager::hasInstance()) return ids;
      for (const auto& challenge : MissionManager::instance().GetTrack(zone, trackNumber).challenges)
        if (challenge) ids.push_back(challenge->id);
      return ids;
    };
    s.onSkillTrackCompleted = [] {
      if (MissionManager::hasInstance()) MissionManager::instance().OnDrylChallengeCompleted();
    };
    // The section holds the goal as the mission system's kind (RegisterTeamGoalKinds).
    s.showTeamGoalProgress = [](const ZarnNet::Glimra::UserData::TeamGoal& stored) {
      // The cast yields null when the stored goal is not of the mission system's kind, and then no
      // toast is shown. The const is cast away because the toast is given a mutable goal.
      auto* goal = dynamic_cast<::TeamGoal*>(const_cast<ZarnNet::Glimra::UserData::TeamGoal*>(&stored));
      const auto& toast = ProgressionServices::Get().showMissionToast;
      if (goal && toast) toast(*goal);
    };
  });
  RaceServices::Edit([](RaceServices& s) {
    s.unlockNextTrackPlacementRequirement = [] {
      // Read on each call, so the answer follows the test's current value.
      return GameABTests::career().unlockNextTrackPlacementRequirement.Get();
    };
    s.isTrackChallengeSavedCompleted = [](const std::string& id) {
      // The order matters: saved ids are searched only once the section is loaded, and until then
      // every challenge counts as not completed.
      return PlayerData().missions.isLoaded && IsSavedCompleted(id);
    };
    s.trackChallengesCompletedOnCurrentTrack = []() -> int32_t {
      return MissionManager::hasInstance() ? MissionManager::instance().completedMissionsOnCurrentTrackCount() : 0;
    };
  });
}

}  // namespace glimra::app
