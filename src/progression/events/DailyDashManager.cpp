#include "progression/events/DailyDashManager.h"

#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

void DailyDashManager::RegisterRace(const ZarnothUtils::DateTime& season, const ZarnothUtils::DateTime& day,
                                    int placement, float raceTime) {
  auto& section = PlayerData().dailyDash;
  auto* record = section.data.GetSeasonProgress(season);
  if (!record) return;
  auto* progress = record->GetDay(day);
  if (!progress) return;
  const bool hasTime = progress->bestTime > 0;
  const bool betterTime = !hasTime || raceTime < progress->bestTime;
  if (progress->bestPlacement == 0 || placement < progress->bestPlacement) {
    progress->bestPlacement = placement;
    if (betterTime) progress->bestTime = raceTime;
  } else if (hasTime && raceTime < progress->bestTime) {
    progress->bestTime = raceTime;
  } else {
    return;
  }
  section.Save();
}
