#pragma once
// The meta game's tables in one object: the store catalogue, the named reward tables, the
// achievements, the career's reward tables and track lists, and the battle pass season with its
// tiers. Start-up (src/app) installs the program's into the ProgressionObjects record, with the
// run's mission manager; a start-up retry reads its tables into a new object. The managers'
// static functions reach the installed one; a test makes a fresh record
// (tests/shared/FreshProgression.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/career/CareerCacheLevelData.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/events/RaceEventsManager.h"
#include "progression/store/StoreCatalogue.h"

class MissionManager;

struct ProgressionTables {
  StoreCatalogue::Catalogue store;
  CSVRewardManager::Tables rewards;
  achievements::AchievementManager::Tables achievements;
  CareerManager::Tables career;
  CareerTrackDataManager::State trackData;
  CareerCacheLevelData::State levelCache;
  BattlePassCSVLoader::Season battlePass;
  // The daily dash's default season rewards, each a reward text.
  std::vector<std::string> dailyDashDefaultRewards;
};

// Where the layers reach the meta game's objects.
struct ProgressionObjects : engine::ServicesRecord<ProgressionObjects> {
  // Empty: Progression() makes one on first use (a tool, a benchmark).
  std::shared_ptr<ProgressionTables> tables;
  // The run's mission event sink; empty: MissionManager::instance() makes one on first use. A
  // start-up retry keeps it (its harness log and its remote-settings hook stay).
  std::shared_ptr<MissionManager> missions;
  // The store's reward tables and pass state; empty: the shipped reward tables, no pass held.
  std::shared_ptr<const StoreRewardSource> storeRewards;
  // The race event list and ranks; empty: made on first use.
  std::shared_ptr<RaceEventsManager::State> raceEvents;
  // Developer switches, off in the shipped game: every zone owned and every track shown
  // unlocked; the daily goals unlocked.
  bool debugUnlockAllTracks = false;
  bool debugUnlockDailyGoals = false;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed tables.
ProgressionTables& Progression();
