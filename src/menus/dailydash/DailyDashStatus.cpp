/*
 * Answers two questions afresh on each call from the server clock, the player's data and the
 * remote settings, and stores nothing itself.
 */
#include "menus/dailydash/DailyDashStatus.h"

#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/DailyDash.h"

bool DailyDashStatus::isDailyDashAvailable() {
  return ZarnothUtils::TimeUtil::hasServerTime() && PlayerData().didLoadAll &&
         GameABTests::dailyDash().isDailydashEnabled.Get();
}

bool DailyDashStatus::isCurrentDayActive() {
  const auto& section = PlayerData().dailyDash;
  // The load check comes first, so the date of a section that has not loaded is never judged.
  return section.isLoaded && ZarnNet::Glimra::UserData::DailyDashClock::IsDateActive(section.data.currentDate);
}
