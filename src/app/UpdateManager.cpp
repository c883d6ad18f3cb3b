/*
 * Runs a fixed list of periodic jobs from the frame callback. Init fills the list once, and Update
 * advances the timers in list order and calls the actions that are due.
 */
#include "app/UpdateManager.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "net/LastOnline.h"
#include "progression/career/CareerCacheLevelData.h"
#include "progression/economy/PlayerBuffs.h"
#include "race/core/GameMode.h"
#include "ads/AdsManager.h"
#include "progression/missions/MissionManager.h"
#include "menus/popups/StoreDailyReward.h"

namespace glimra::app {

void UpdateManager::Awake() {
  SceneSingleton::Awake();
  // It keeps running across scenes.
  engine::DontDestroyOnLoad(gameObject());
}

void UpdateManager::Init() {
  if (installed_) return;
  installed_ = true;
  // The values after each action are the interval in seconds, the starting time and whether races
  // suppress it.
  updateActionsList_ = {
      {[] { PlayerBuffs::UpdateXpBoosts(); }, 10, 0, false},
      {[] { MissionManager::instance().OnScheduledUpdate(); }, 60, 0, false},
      {[] { StoreDailyReward::UpdateDailyHcAmountToClaim(); }, 5, 0, true},
      {[this] { ZarnNet::LastOnline::UpdateLastTimeOnline(*this); }, 300, 0, false},
      {[this] { ::CareerCacheLevelData::DownloadAndCacheLevelData(*this); }, 6, 0, true},
      {[] { AdsManager::UpdateNativeAdsAvailability(); }, 10, 0, true},
  };
}

void UpdateManager::Update() {
  const float deltaTime = engine::Time::deltaTime();
  // Read once, so an action that starts or ends a race does not change the rule for later timers
  // in this frame.
  const bool raceRunning = GameMode::current() != nullptr;
  for (UpdateableTimers& t : updateActionsList_) {
    t.timer += deltaTime;
    if (t.timer < t.updateInterval) continue;
    // Reset before the race test, so a suppressed 5 s timer waits another 5 s instead of firing as
    // the race ends.
    t.timer = 0;
    if (t.disableUpdateDuringRace && raceRunning) continue;
    t.action();
  }
}

}  // namespace glimra::app
