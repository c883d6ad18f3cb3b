#include "progression/events/DailyDashManager.h"

#include "level/LevelMeta.h"
#include "net/BoardId.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

std::string DailyDashDay::key() const {
  return ZarnNet::Glimra::BoardId::DailyDashDayKey(date.Year(), date.Month(), date.Day());
}

std::string DailyDashDay::levelName() const { return levelMeta && levelMeta->name ? *levelMeta->name : std::string(); }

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

uint32_t DailyDashManager::LooksSeed(const std::string& dayKey, const std::string& levelName) {
  uint32_t h = 2166136261u;
  for (const std::string* part : {&dayKey, &levelName})
    for (unsigned char c : *part) {
      h ^= c;
      h *= 16777619u;
    }
  return h;
}
