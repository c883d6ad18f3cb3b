// glimra-missions: the mission manager's daily goals on a data folder, outside the game. Every
// command but tables reads the folder's sections as start-up does (offline), the goal tables of
// the content folder (--content-dir, default the game's), D/remote-config.json, and takes --now T
// (ISO 8601, UTC) as the server time.
//   tables --content-dir C [--check]   loads the goal and track tables: "blueprint ID" per row and
//                                      "tracks regular R hard H"; --check also proves every zone's
//                                      draw completes, each row's term and each zone's rewards are
//                                      there, and prints only problems; exit 1 on a refused table
//   refresh D [--unlock]               RefreshDailyGoals ("--unlock": the debug unlock, as glimra's
//                                      --unlock-daily-goals); prints "goal ID KIND TEXT" per goal
//                                      and "expires T"
//   feed D FILE                        delivers each line "CALL key=value ..." to the manager (the
//                                      entry point's fields, mode=NAME, the player's ragdolling=0|1,
//                                      timeSinceRespawn=S, bikeAngle=R); a set that exists was
//                                      handed out, so its goals hear the feed; then saves
//   list D                             "ID PROGRESS open|completed|claimed" per goal
//   claim D ID [--double]              pays the goal's reward (or its advert's second payment):
//                                      "claimed ID soft S", or "already claimed"
//   reroll D N                         rerolls the N-th goal (1-based); exit 1 when refused
//   achievements --content-dir C [--check]
//                                      builds the achievement table: "achievement NAME" per built
//                                      row; --check also proves the names unique, the kinds and
//                                      triggers known, each collection's parts of its tier and
//                                      rarity, each sweep's counts equal to its zones' tracks and
//                                      challenges and each reward id known, and prints only
//                                      problems; exit 1 on any
//   list-achievements D                "NAME locked|open|completed|claimed TEXT" per achievement
#include <CLI/CLI.hpp>

#include "foundation/util/CliExit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/MissionFeed.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "net/WebRequest.h"
#include "platform/analytics/AnalyticsSink.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeManager.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/achievements/SkillSchoolSkills.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/DailyGoalKinds.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "userdata/PlayerLevels.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RaceEvents.h"

namespace {

namespace fs = std::filesystem;
using Listener = UserDataManager::Listener;
using ZarnothUtils::DateTime;

// Steps engine frames until the condition holds, which is how asynchronous loads make progress in
// this tool. The condition is tested before each step and once more after the last, so work
// already done costs no frame. After maxFrames steps it gives up and returns false rather than
// hang.
bool Pump(const std::function<bool()>& done, int maxFrames = 6000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine::Engine::StepFrame();
  }
  return done();
}

// Steps four frames unconditionally. Unlike Pump it has no condition to test, so it suits the
// saves, whose completion is not observed here.
void Settle() { engine::Engine::StepFrames(4); }

// The loads started here belong to no game object, so their listeners hang on the promise
// factory's global host.
Listener Host() { return Listener(Tessolt::PromiseFactory::GlobalHost()); }

// Reads in binary so that the bytes, line endings included, reach the parsers unchanged. A file
// that cannot be opened gives nullopt; an empty one gives an empty string, so callers can tell the
// two apart.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The goal and track tables of the content folder into the manager; the refusal's text.
std::optional<std::string> LoadTables() {
  const fs::path content = engine::Application::ContentPath();
  const auto goals = ReadText(content / MissionManager::dailyGoalsCsvFileName);
  if (!goals) return std::string("cannot read ") + MissionManager::dailyGoalsCsvFileName;
  // Both files are read before the manager sees either, so a missing track table does not leave it
  // with new goals alone.
  const auto tracks = ReadText(content / MissionManager::dailyGoalsTracksCsvFileName);
  if (!tracks) return std::string("cannot read ") + MissionManager::dailyGoalsTracksCsvFileName;
  return MissionManager::instance().LoadDailyGoalTables(*goals, *tracks);
}

// Turns the promise into a plain result: both outcomes set settled, which ends the wait, but only
// Done sets ok. A failure and a wait that runs out both return false.
bool LoadRewards() {
  bool settled = false, ok = false;
  const auto load = CSVRewardManager::Load(Host());
  load.Done([&] { ok = settled = true; });
  load.Fail([&](const Tessolt::Value&) { settled = true; });
  Pump([&] { return settled; });
  return ok;
}

// Loads in stages that must keep their order: remote config, player levels, the local data of each
// section, the finishing pass over the sections, and the wallet last. The return value tells
// whether the wallet's load completed.
bool LoadFolder() {
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  GameABTests::InitializeRemoteConfig();
  GameABTests::FetchRemoteConfigNow();
  bool settled = false;
  const auto levels = PlayerLevels::Load(Host());
  levels.Done([&] { settled = true; });
  // A failed levels load settles the wait as well, and loading goes on with the sections.
  levels.Fail([&](const Tessolt::Value&) { settled = true; });
  Pump([&] { return settled; });
  // Holds the full count before the first load starts, so a Done that arrives at once is counted
  // like a late one. With three sections it runs 3, 2, 1, 0, and the wait ends at 0.
  int remaining = static_cast<int>(PlayerData().allUserData().size());
  for (auto* s : PlayerData().allUserData()) s->LoadLocal(Host()).Done([&] { --remaining; });
  Pump([&] { return remaining == 0; });
  // A separate pass after the wait, so no section is finished while the local loads of the others
  // are still being started or awaited.
  for (auto* s : PlayerData().allUserData()) s->FinishLoading();
  PlayerData().didLoadAll = true;
  bool loaded = false;
  Wallet::Load().Done([&] { loaded = true; });
  Pump([&] { return loaded; });
  return loaded;
}

// Commands that change the folder call this just before they report success; list and
// list-achievements do not call it. The frames stepped at the end come before main shuts the
// engine down.
void SaveFolder() {
  PlayerData().missions.Save();
  PlayerData().achievements.Save();
  PlayerData().wallet().Save();
  Settle();
}

// Builds the goal's text as a player would read it: the translated term with its parameters filled
// in. A goal that sets no parameters gives the bare translation.
std::string Text(const DailyGoal& goal) {
  std::string text = LocalizationManager::GetTranslation(goal.descriptionLocalizationKey());
  std::map<std::string, std::string> params;
  goal.SetLocalizationParams(params);
  for (const auto& [name, value] : params) {
    // A placeholder may be written in two forms. For a parameter N of value 3, both "Win {[N]}
    // races" and "Win {N} races" become "Win 3 races".
    for (const std::string& mark : {"{[" + name + "]}", "{" + name + "}"}) {
      // The search resumes behind the inserted value. A value that itself contains the mark is
      // therefore not replaced again, which would otherwise loop without end.
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// A refused table ends the command at once in either mode, since nothing after it has rows to work
// on. With check set, problems are gathered over the whole table and printed together, so one run
// shows them all.
int Tables(bool check) {
  if (auto problem = LoadTables()) {
    std::cerr << "glimra-missions: " << *problem << "\n";
    return 1;
  }
  const auto& blueprints = MissionManager::instance().dailyGoalsBlueprints();
  if (!check) {
    for (const auto& b : blueprints) std::printf("blueprint %s\n", b.missionId.c_str());
    std::printf("tracks regular %zu hard %zu\n", MissionManager::instance().GetDailyGoalTrackList(false).size(),
                MissionManager::instance().GetDailyGoalTrackList(true).size());
    return 0;
  }
  std::vector<std::string> problems;
  const bool rewardsLoaded = LoadRewards();
  if (!rewardsLoaded) problems.push_back("Daily goals Rewards.csv: the reward tables did not load");
  using D = DailyGoalBlueprint::DifficultyType;
  // Each zone is checked by itself, as only rows of the same zone are compared. A zone without
  // rows is still visited and so reported.
  for (int32_t zone = 1; zone <= missions::career::MaxZoneNumber(); ++zone) {
    std::vector<const DailyGoalBlueprint*> all, regular, difficult;
    for (const auto& b : blueprints) {
      if (b.zone != zone) continue;
      if (b.difficultyType == D::completeAll) all.push_back(&b);
      if (b.difficultyType == D::regular) regular.push_back(&b);
      if (b.difficultyType == D::difficult) difficult.push_back(&b);
    }
    const std::string z = "zone " + std::to_string(zone) + ": ";
    // Needs its own test: with no regular row or just one, the pair loop below has no pair to try
    // and would stay silent.
    if (regular.size() < 2) problems.push_back(z + "fewer than two regular rows");
    // Tries each unordered pair of regular rows once, since j starts behind i. Four rows give six
    // pairs, and each pair must leave a difficult row to draw.
    for (size_t i = 0; i < regular.size(); ++i)
      for (size_t j = i + 1; j < regular.size(); ++j) {
        // A difficult row fits a pair when its trigger differs from both regular rows' triggers
        // and from those of the zone's completeAll rows. With regular triggers A and B,
        // completeAll C and difficult rows of A and C, none fits and the pair is reported; one
        // more difficult row of trigger D would settle it.
        const bool drawable = std::any_of(difficult.begin(), difficult.end(), [&](const DailyGoalBlueprint* d) {
          if (d->triggerType == regular[i]->triggerType || d->triggerType == regular[j]->triggerType) return false;
          return std::none_of(all.begin(), all.end(),
                              [&](const DailyGoalBlueprint* a) { return a->triggerType == d->triggerType; });
        });
        if (!drawable)
          problems.push_back(z + "no difficult row left after " + regular[i]->missionId + " and " +
                             regular[j]->missionId);
      }
    // Skipped when the reward tables did not load. That failure is already in the list, and
    // without this guard it could be repeated three times per zone, once for each difficulty.
    if (rewardsLoaded)
      for (int32_t d = 0; d <= 2; ++d)
        if (CSVRewardManager::GetDailyGoalsReward(zone, d).isEmpty())
          problems.push_back(z + "no " + DailyGoalBlueprint::DifficultyName(static_cast<D>(d)) + " reward");
  }
  // A row without a description key passes. Only a key that is given must have a translation, and
  // the translated text itself is not used.
  for (const auto& b : blueprints) {
    std::string text;
    if (!b.descriptionLocalizationKey.empty() &&
        !LocalizationManager::TryGetTranslation(b.descriptionLocalizationKey, text))
      problems.push_back(b.missionId + ": no term " + b.descriptionLocalizationKey);
  }
  for (const auto& p : problems) std::cerr << "glimra-missions: " << p << "\n";
  return problems.empty() ? 0 : 1;
}

// The achievement table of the content folder, read; the problems of its rows.
std::optional<std::string> LoadAchievementTable(std::vector<std::string>& problems) {
  const auto text = ReadText(fs::path(engine::Application::ContentPath()) /
                             achievements::AchievementManager::achievementImportFileName);
  if (!text) return std::string("cannot read ") + achievements::AchievementManager::achievementImportFileName;
  // Replaces whatever the caller's list held, so pass an empty list and add other problems
  // afterwards. The return value speaks only of an unreadable file; trouble in single rows comes
  // back through the list.
  problems = achievements::AchievementManager::LoadAchievementTable(*text);
  return std::nullopt;
}

// Works as LoadRewards does, for the part tables. The collection checks look parts up in this
// catalogue, and main loads it before the sections of a data folder.
bool LoadSledCatalogue() {
  bool settled = false, ok = false;
  const auto load = BikeUpgrades().Load(Host());
  load.Done([&] { ok = settled = true; });
  load.Fail([&](const Tessolt::Value&) { settled = true; });
  Pump([&] { return settled; });
  return ok;
}

// Tracks and challenges per zone (1-based) of the career's challenge set.
std::map<int32_t, std::pair<int32_t, int32_t>> ZoneTotals() {
  std::map<int32_t, std::pair<int32_t, int32_t>> totals;
  const auto text = ReadText(fs::path(engine::Application::ContentPath()) / MissionManager::careerChallengesFile);
  // Without the file the totals are empty. The sweep check then compares its counts with zero
  // tracks and zero challenges.
  if (!text) return totals;
  // Exceptions are switched off for the parse. Malformed text yields a discarded value, which is
  // no object, so the next test returns empty totals.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("zoneChallenges") || !json["zoneChallenges"].is_array()) return totals;
  int32_t zone = 0;
  for (const auto& z : json["zoneChallenges"]) {
    // A zone's number is its position in the array. It advances even for an entry of the wrong
    // shape, which gets zero counts, so the zones behind it keep their numbers.
    ++zone;
    int32_t tracks = 0, challenges = 0;
    if (z.is_object() && z.contains("trackChallenges") && z["trackChallenges"].is_array())
      for (const auto& t : z["trackChallenges"]) {
        // Each entry counts as a track, with or without a challenge list. Three entries with 3, no
        // and 2 challenges give 3 tracks and 5 challenges.
        ++tracks;
        if (t.is_object() && t.contains("trackChallengeBlueprints") && t["trackChallengeBlueprints"].is_array())
          challenges += static_cast<int32_t>(t["trackChallengeBlueprints"].size());
      }
    totals[zone] = {tracks, challenges};
  }
  return totals;
}

// Needs no player data: main runs it before any data folder is checked or opened. Problems of
// reading the rows and of building the achievements share one list, and any entry in it makes the
// exit code 1.
int Achievements(bool check) {
  using achievements::AchievementManager;
  using achievements::AchievementType;
  std::vector<std::string> problems;
  if (auto failed = LoadAchievementTable(problems)) {
    std::cerr << "glimra-missions: " << *failed << "\n";
    return 1;
  }
  // Must follow the table load, because the achievements are built from the rows it read. The
  // problems met in building are added to those of the rows.
  const auto built =
      AchievementManager::LoadAchievementProgress(achievements::SkillSchoolSkills(achievements::ShippedSkillsFile()));
  problems.insert(problems.end(), built.begin(), built.end());
  if (!check) {
    for (const auto& a : AchievementManager::GetAchievements())
      std::printf("achievement %s\n", a->achievementName.c_str());
    for (const auto& p : problems) std::cerr << "glimra-missions: " << p << "\n";
    return problems.empty() ? 0 : 1;
  }
  const bool rewards = LoadRewards();
  if (!rewards) problems.push_back("the reward tables did not load");
  const bool catalogue = LoadSledCatalogue();
  if (!catalogue) problems.push_back("the sled part tables did not load");
  const auto totals = ZoneTotals();
  for (const auto& d : AchievementManager::blueprints()) {
    const std::string where = "line " + std::to_string(d.line) + " " + d.name + ": ";
    // Looked up only when the reward tables loaded; otherwise each row would be blamed for the one
    // failure noted above.
    if (rewards && !CSVRewardManager::GetReward(d.rewardId)) problems.push_back(where + "no reward " + d.rewardId);
    if (d.achievementType == AchievementType::Collection && catalogue) {
      // A collection's name carries its tier and rarity in its first two parts, split by
      // underscores. Without an underscore the whole name is taken as the first part.
      const std::string first = d.name.substr(0, d.name.find('_'));
      // The tier is the last character of that first part when it is a digit: "T3_Rare_Set" gives
      // 3. An empty part or another ending gives -1.
      const int32_t tier =
          !first.empty() && std::isdigit(static_cast<unsigned char>(first.back())) ? first.back() - '0' : -1;
      // The rarity stands between the first and second underscore. In "T3_Rare_Set" they are at 2
      // and 7, so 7 - 2 - 1 = 4 characters from position 3 give "Rare". In "T3_Rare" there is no
      // second one, and substr stops at the end of the name.
      const size_t cut = d.name.find('_');
      const std::string rarityName =
          cut == std::string::npos ? "" : d.name.substr(cut + 1, d.name.find('_', cut + 1) - cut - 1);
      const auto rarity = BikePartRarityTools::GetRarityFromString(rarityName);
      if (!rarity) problems.push_back(where + "no rarity \"" + rarityName + "\"");
      // Parts are checked even when the rarity is unknown, but then for their tier alone, so a bad
      // rarity name is reported once and not again for each part.
      for (const auto& id : d.items) {
        const BikePart* part = BikeUpgrades().GetBikePart(id);
        if (!part)
          problems.push_back(where + "no part " + id);
        else if (part->tier != tier || (rarity && part->rarity != *rarity))
          problems.push_back(where + "the part " + id + " is not of tier " + std::to_string(tier) + " " + rarityName);
      }
    }
    if (d.achievementType == AchievementType::Sweep) {
      int32_t tracks = 0, challenges = 0;
      for (const auto& [zone, count] : totals) {
        // "All" adds up the zones, while "Zone 2" matches only zone 2. With zones of 10 tracks and
        // 30 challenges and of 12 and 36, an "All" sweep must ask for 22 and 66.
        if (d.zone == "All" || d.zone == "Zone " + std::to_string(zone)) {
          tracks += count.first;
          challenges += count.second;
        }
      }
      // The first amount is the wins asked for, the second the challenges. An amount left out
      // counts as zero, so a row that names only wins is reported if its zones have challenges.
      const int32_t wins = d.triggerAmount.empty() ? 0 : static_cast<int32_t>(d.triggerAmount[0]);
      const int32_t needed = d.triggerAmount.size() > 1 ? static_cast<int32_t>(d.triggerAmount[1]) : 0;
      if (wins != tracks || needed != challenges)
        problems.push_back(where + "asks " + std::to_string(wins) + " wins and " + std::to_string(needed) +
                           " challenges; its zones have " + std::to_string(tracks) + " tracks and " +
                           std::to_string(challenges) + " challenges");
    }
  }
  for (const auto& p : problems) std::cerr << "glimra-missions: " << p << "\n";
  return problems.empty() ? 0 : 1;
}

int ListAchievements() {
  for (const auto& a : achievements::AchievementManager::GetAchievements()) {
    // The order of the tests decides: claimed hides completed, and completed hides locked. An
    // achievement that is both locked and completed is therefore listed as completed.
    const char* state = a->hasClaimedReward ? "claimed"
                        : a->isCompleted()  ? "completed"
                        : a->isLocked       ? "locked"
                                            : "open";
    // A completed one reads whole, as its row's bar shows it.
    const std::string text = a->GetProgressText(a->isCompleted() ? 1.0f : a->currentProgress());
    std::printf("%s %s %s\n", a->achievementName.c_str(), state, text.c_str());
  }
  return 0;
}

// Shared by refresh and reroll, which call it after saving. Each goal's line holds its id, its
// kind and the filled-in text.
void PrintSet() {
  auto& manager = MissionManager::instance();
  for (const auto& goal : manager.dailyGoals())
    std::printf("goal %s %s %s\n", goal->id.c_str(), goal->kindName().c_str(), Text(*goal).c_str());
  // The expiry is worked out from the time the set was received, so it is printed only when there
  // is a set.
  if (!manager.dailyGoals().empty()) {
    const DateTime expiry =
        manager.GetUniversalDailyGoalExpireTime(PlayerData().missions.data.receivedDailyMissionsTime);
    std::printf("expires %s\n", expiry.ToString("yyyy-MM-ddTHH:mm:ssZ").c_str());
  }
}

// Returns a shared pointer, so the goal outlives a change of the manager's set while the caller
// holds it. An unknown id gives null, which Claim tests before any use.
std::shared_ptr<DailyGoal> GoalNamed(const std::string& id) {
  for (const auto& goal : MissionManager::instance().dailyGoals())
    if (goal->id == id) return goal;
  return nullptr;
}

// ---- feed

int Feed(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "glimra-missions: cannot read " << file << "\n";
    return 1;
  }
  // The set on the folder was handed out while the goals were unlocked: they hear the feed.
  if (!MissionManager::instance().dailyGoals().empty()) missions::career::SetDebugUnlockDailyGoals(true);
  // One feed object serves the whole file, so the lines run in order through the same instance.
  glimra::app::MissionFeed feed;
  int lineNumber = 0;
  for (std::string text; std::getline(in, text);) {
    ++lineNumber;
    // The first line refused ends the run with the file and its 1-based line number. Lines before
    // it have already reached the manager, but SaveFolder below is not called.
    if (auto problem = feed.Run(text)) {
      std::cerr << "glimra-missions: " << file << ":" << lineNumber << ": " << *problem << "\n";
      return glimra::cli::kUsage;
    }
  }
  SaveFolder();
  return 0;
}

int List() {
  for (const auto& goal : MissionManager::instance().dailyGoals()) {
    // Claimed is tested first, because a claimed goal can still count as completed and would
    // otherwise hide that its reward was taken.
    const char* state = goal->hasClaimedReward ? "claimed" : goal->isCompleted() ? "completed" : "open";
    std::printf("%s %s %s\n", goal->id.c_str(), goal->progressText().c_str(), state);
  }
  return 0;
}

// Pays once per flag: hasClaimedReward for the first payment, hasDoubledReward for the second. The
// refusals come before the reward tables are loaded, so a wrong id or an open goal costs no load.
int Claim(const std::string& id, bool twice) {
  const auto goal = GoalNamed(id);
  if (!goal) {
    std::cerr << "glimra-missions: no goal " << id << " in the set\n";
    return 1;
  }
  if (!goal->isCompleted()) {
    std::cerr << "glimra-missions: " << id << " is not completed\n";
    return 1;
  }
  // The second payment builds on the first: it is refused until the plain claim has been made.
  if (twice && !goal->hasClaimedReward) {
    std::cerr << "glimra-missions: " << id << " is not claimed yet\n";
    return 1;
  }
  if (!LoadRewards()) {
    std::cerr << "glimra-missions: the reward tables did not load\n";
    return 1;
  }
  // Read before the claim calls, since the flags are expected to change with them. Read
  // afterwards, they could not tell a fresh payment from an old one.
  const bool paid = twice ? !goal->hasDoubledReward : !goal->hasClaimedReward;
  if (twice)
    goal->ClaimDoubleReward();
  else
    goal->ClaimReward();
  // A repeated claim is no error: it exits 0, but without the refresh and save that follow a
  // payment.
  if (!paid) {
    std::printf("already claimed\n");
    return 0;
  }
  // Comes before the save, so that the folder is written with the set as the refresh leaves it.
  // The goal held above stays valid for the next line even if the refresh drops it from the set.
  MissionManager::instance().RefreshDailyGoals();
  std::printf("claimed %s soft %lld\n", id.c_str(), static_cast<long long>(goal->reward().soft));
  SaveFolder();
  return 0;
}

int Reroll(int index) {
  auto& manager = MissionManager::instance();
  // A copy of the list, not a reference: the goal handed to RerollDailyGoal must stay alive while
  // the manager changes its own list.
  const auto goals = manager.dailyGoals();
  // Positions start at 1, so a set of three accepts 1 to 3. Zero, negative numbers and all
  // positions in an empty set are refused before the subtraction below.
  if (index < 1 || index > static_cast<int>(goals.size())) {
    std::cerr << "glimra-missions: no goal " << index << " in a set of " << goals.size() << "\n";
    return 1;
  }
  // A refused reroll returns 1 without saving or printing a set.
  if (!manager.RerollDailyGoal(*goals[static_cast<size_t>(index - 1)])) return 1;
  SaveFolder();
  PrintSet();
  return 0;
}

}  // namespace

// Settles the options first, then the paths, then the services, then the data, and only then runs
// the command. The table commands branch off early; the others share the whole start-up below.
int main(int argc, char** argv) {
  CLI::App app{"glimra-missions: the daily goal tables and set of a data folder"};
  app.require_subcommand(1);
  std::string dir, contentDir, now, file, id;
  bool check = false, unlock = false, twice = false;
  int index = 0;
  app.add_option("--content-dir", contentDir, "the content folder (the game's data/)");
  app.add_option("--now", now, "the server time, ISO 8601 UTC (2024-05-01T23:59:00Z)");
  auto* tables = app.add_subcommand("tables", "load and check the goal tables");
  tables->add_flag("--check", check, "prove every zone's draw, terms and rewards");
  auto* refresh = app.add_subcommand("refresh", "refresh the day's set");
  refresh->add_option("D", dir, "data folder")->required();
  refresh->add_flag("--unlock", unlock, "the daily goals' debug unlock");
  auto* feed = app.add_subcommand("feed", "deliver the events of a file");
  feed->add_option("D", dir, "data folder")->required();
  feed->add_option("FILE", file, "lines CALL key=value ...")->required();
  auto* list = app.add_subcommand("list", "the set's goals");
  list->add_option("D", dir, "data folder")->required();
  auto* claim = app.add_subcommand("claim", "claim a goal's reward");
  claim->add_option("D", dir, "data folder")->required();
  claim->add_option("ID", id, "the goal's id")->required();
  claim->add_flag("--double", twice, "the advert's second payment");
  auto* achievementsCmd = app.add_subcommand("achievements", "build and check the achievement table");
  achievementsCmd->add_flag("--check", check, "prove names, kinds, parts, sweeps and rewards");
  auto* listAchievements = app.add_subcommand("list-achievements", "the achievements of a data folder");
  listAchievements->add_option("D", dir, "data folder")->required();
  auto* reroll = app.add_subcommand("reroll", "reroll a goal of the set");
  reroll->add_option("D", dir, "data folder")->required();
  reroll->add_option("N", index, "its 1-based position")->required();
  // Both options are registered on the program and again on each command, bound to the same
  // variables, so they may stand before or after the command's name.
  for (auto* sub : {tables, refresh, feed, list, claim, reroll, achievementsCmd, listAchievements}) {
    sub->add_option("--content-dir", contentDir, "the content folder (the game's data/)");
    sub->add_option("--now", now, "the server time, ISO 8601 UTC");
  }
  GLIMRA_CLI_PARSE(app, argc, argv);

  std::optional<DateTime> serverTime;
  if (!now.empty()) {
    serverTime = DateTime::TryParseRoundTrip(now);
    // A time that parses but is not marked as UTC is refused too, since the goals' expiry would
    // otherwise rest on a clock of unknown offset.
    if (!serverTime || serverTime->Kind() != ZarnothUtils::DateTimeKind::Utc) {
      std::cerr << "glimra-missions: --now needs a UTC time such as 2024-05-01T23:59:00Z, not " << now << "\n";
      return glimra::cli::kUsage;
    }
  }
  if (!contentDir.empty()) engine::Application::SetContentPath(fs::absolute(contentDir).string());
  // These two work on the content folder alone, so they leave before a data folder is checked,
  // locked or loaded.
  if (*tables || *achievementsCmd) {
    glimra::app::WireServices();
    const int rc = *tables ? Tables(check) : Achievements(check);
    engine::Engine::Shutdown();
    return rc;
  }
  // The two listing commands demand a folder that exists and take no lock. The others lock it
  // before loading, because they read, change and save the same sections.
  const bool readsOnly = list->parsed() || listAchievements->parsed();
  if (auto problem = readsOnly ? glimra::app::CheckExistingDataFolder(dir) : glimra::app::CheckDataFolder(dir)) {
    std::cerr << "glimra-missions: " << *problem << "\n";
    return 1;
  }
  if (auto problem = readsOnly ? std::nullopt : glimra::app::LockDataFolder(dir, glimra::app::kToolLockWaitSeconds)) {
    std::cerr << "glimra-missions: " << *problem << "\n";
    return glimra::cli::kUsage;
  }
  // The paths are made absolute and set before the preferences are reloaded, GamePaths refreshed
  // and the sections loaded, so that these steps work on the given folder.
  engine::Application::SetPersistentDataPath(fs::absolute(dir).string());
  engine::Application::SetTemporaryCachePath((fs::absolute(dir) / ".cache").string());
  engine::Preferences::Reload();
  GamePaths::RefreshFixed();
  glimra::app::WireServices();
  // No server answers here: the given time is the server's, and no device clock stands in.
  MissionManager::instance().deviceUtcNow = [serverTime] { return serverTime.value_or(DateTime::UtcNow()); };
  // Only refresh has the --unlock flag, so this is false for the other commands. Feed switches the
  // unlock on by itself when the folder holds a set.
  missions::career::SetDebugUnlockDailyGoals(unlock);
  // The sled parts before the sections: the equipment's sleds add up their parts as they load.
  LoadSledCatalogue();
  if (!LoadFolder()) {
    std::cerr << "glimra-missions: the folder's sections did not load\n";
    return 1;
  }
  // The tables must be in before the refresh below, which draws goals from their rows.
  if (auto problem = LoadTables()) {
    std::cerr << "glimra-missions: " << *problem << "\n";
    return 1;
  }
  // As start-up does: the set initialised (offline without --now), expired and drawn with it.
  // The time is set last: the clock runs on with every frame stepped after it.
  if (serverTime) ZarnothUtils::TimeUtil::UpdateServerTime(*serverTime);
  // Runs for each data command, so list too shows the set as it stands after this refresh,
  // although it does not call SaveFolder.
  MissionManager::instance().RefreshDailyGoals();
  // The achievements as start-up builds them, once the player's data is in.
  {
    // Problems of single rows are not printed here; only an unreadable table stops the command.
    // The achievements command is the one that reports them.
    std::vector<std::string> problems;
    if (auto failed = LoadAchievementTable(problems)) {
      std::cerr << "glimra-missions: " << *failed << "\n";
      return 1;
    }
    achievements::AchievementManager::LoadAchievementProgress(
        achievements::SkillSchoolSkills(achievements::ShippedSkillsFile()));
  }
  int rc = 1;
  // The refresh itself has already happened above, so this command only has to save and print the
  // result.
  if (*refresh) {
    SaveFolder();
    PrintSet();
    rc = 0;
  } else if (*feed) {
    rc = Feed(file);
  } else if (*list) {
    rc = List();
  } else if (*claim) {
    rc = Claim(id, twice);
  } else if (*reroll) {
    rc = Reroll(index);
  } else if (*listAchievements) {
    rc = ListAchievements();
  }
  // Pushes the printed lines out before the engine is shut down, so they do not wait in the buffer
  // during it.
  std::fflush(stdout);
  engine::Engine::Shutdown();
  return rc;
}
