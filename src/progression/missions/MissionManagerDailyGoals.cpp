// The mission manager's daily goals: the two tables, the day's set, expiry, reroll.
#include <algorithm>
#include <random>
#include <set>

#include "core/Log.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Collections.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
using Difficulty = DailyGoalBlueprint::DifficultyType;

namespace {

// Returns a live reference into the player's Missions section, so writes through it change the
// data that SaveMissions later saves. It makes no load check itself. RefreshDailyGoals, dailyGoals
// and GetDailyGoalIndex test isLoaded before using it, and the private helpers rely on their
// caller having done so.
ZarnNet::Glimra::UserData::Missions& Section() { return PlayerData().missions.data; }

// The result shares ownership with the stored entry, so changes made through it reach the section.
// It is null when the entry is null or is not a mission-side DailyGoal, and callers skip such
// entries.
std::shared_ptr<DailyGoal> AsGoal(const std::shared_ptr<ZarnNet::Glimra::UserData::DailyGoal>& stored) {
  return std::dynamic_pointer_cast<DailyGoal>(stored);
}

// Matching ignores case but not spacing: "Complete All" gives completeAll, while "completeAll",
// the spelling DifficultyName returns, falls through to regular. An empty or misspelt cell also
// becomes regular without any message.
Difficulty StringToDifficultyType(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "difficult") return Difficulty::difficult;
  if (text == "complete all") return Difficulty::completeAll;
  return Difficulty::regular;
}

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// Zone and 1-based track of an id "<name>_<zone>_<track>"; none when it does not read so.
std::optional<MissionManager::DailyGoalTrack> ParseTrackId(const std::string& id) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = id.find('_', start);
    parts.push_back(id.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // Exactly three parts are required, so "forest_2_14" gives zone 2, track 14, while a name with
  // its own underscore, such as "deep_forest_2_14", has four parts and is rejected. An empty cell
  // gives one part and is rejected too, which lets the Regular and Hard columns have different
  // lengths.
  if (parts.size() != 3) return std::nullopt;
  const auto number = [](const std::string& t) -> std::optional<int32_t> {
    // At most nine characters keeps the value under 1,000,000,000, so the stoi below cannot
    // overflow an int32_t or throw.
    if (t.empty() || t.size() > 9) return std::nullopt;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
    return std::stoi(t);
  };
  const auto zone = number(parts[1]);
  const auto track = number(parts[2]);
  if (!zone || !track || *zone == -1 || *track == -1) return std::nullopt;
  return MissionManager::DailyGoalTrack{*zone, *track};
}

// Orders by zone, then track: zone 2 track 14 sorts as 214, before zone 3 track 1 as 301. The key
// works while track numbers stay below 100. IsTrackUnlockedForDailyGoal and
// GetRandomDailyGoalTrack depend on this order, the first for the front entry and the second for
// walking back from the furthest track.
void SortTracks(std::vector<MissionManager::DailyGoalTrack>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.zone * 100 + a.track < b.zone * 100 + b.track; });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tables

std::string DailyGoalBlueprint::DifficultyName(DifficultyType type) {
  switch (type) {
    case DifficultyType::difficult:
      return "difficult";
    case DifficultyType::completeAll:
      return "completeAll";
    default:
      return "regular";
  }
}

std::string DailyGoalBlueprint::difficultyString() const { return DifficultyName(difficultyType); }

namespace {

// Both loaders share this definition, and ReadGoalRows looks cells up by these exact names, so a
// renamed column must change in both places.
ZarnothUtils::ContentTableDef GoalsTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Zone", "Trigger Type", "Difficulty", "Amount", "Description", "Deeplink"};
  return def;
}

ZarnothUtils::ContentTableDef TracksTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Regular", "Hard", "Notes"};
  return def;
}

void ReadGoalRows(const ContentTable& table, std::vector<DailyGoalBlueprint>& out) {
  for (const ContentTable::Row& row : table.rows()) {
    DailyGoalBlueprint b;
    b.zone = row.Int("Zone");
    b.triggerType = row.Text("Trigger Type");
    b.difficultyType = StringToDifficultyType(row.Text("Difficulty"));
    b.triggerAmount = row.Int("Amount");
    b.descriptionLocalizationKey = row.LocalizationKey("Description", "", ZarnothUtils::CSVTab::DailyGoals);
    b.deeplink = row.Text("Deeplink");
    // Refused here: made at a refresh, the row would stop the refresh before its save.
    if (!DailyGoalBlueprint::IsKnownTrigger(b.triggerType))
      row.Refuse("Unknown Daily Goal type \"" + b.triggerType + "\": " + row.LineText());
    // The id is derived from the row's content: zone 2, trigger "A B", amount 10, regular gives
    // "goal_2_AB_10_regular". Editing any of these cells therefore makes a new id, and a stored
    // goal with the old one no longer finds its row. Rows should differ in at least one of the
    // four, because GetBlueprint returns the first match.
    b.missionId = "goal_" + std::to_string(b.zone) + "_" + WithoutBlanks(b.triggerType) + "_" +
                  std::to_string(b.triggerAmount) + "_" + b.difficultyString();
    out.push_back(std::move(b));
  }
}

void ReadTrackRows(const ContentTable& table, std::vector<MissionManager::DailyGoalTrack>& regular,
                   std::vector<MissionManager::DailyGoalTrack>& hard) {
  // The two columns are independent lists, not pairs. A cell that does not parse is skipped
  // without refusing the row.
  for (const ContentTable::Row& row : table.rows()) {
    if (auto track = ParseTrackId(row.Text("Regular"))) regular.push_back(*track);
    if (auto track = ParseTrackId(row.Text("Hard"))) hard.push_back(*track);
  }
  SortTracks(regular);
  SortTracks(hard);
}

}  // namespace

// Both texts are read into locals, and the members are replaced only after both succeed, so a
// refused row in either table leaves the previous tables untouched. Replacing them invalidates any
// pointer obtained from GetBlueprint.
std::optional<std::string> MissionManager::LoadDailyGoalTables(const std::string& goalsCsv,
                                                               const std::string& tracksCsv) {
  std::vector<DailyGoalBlueprint> blueprints;
  std::vector<DailyGoalTrack> regular, hard;
  auto read = ZarnothUtils::ReadContentTable(dailyGoalsCsvFileName, {goalsCsv.begin(), goalsCsv.end()}, GoalsTable(),
                                             [&](const ContentTable& t) { ReadGoalRows(t, blueprints); });
  if (!read) return read.error();
  read = ZarnothUtils::ReadContentTable(dailyGoalsTracksCsvFileName, {tracksCsv.begin(), tracksCsv.end()},
                                        TracksTable(), [&](const ContentTable& t) { ReadTrackRows(t, regular, hard); });
  if (!read) return read.error();
  dailyGoalsBlueprints_ = std::move(blueprints);
  dailyGoalRegularTracks_ = std::move(regular);
  dailyGoalHardTracks_ = std::move(hard);
  return std::nullopt;
}

Tessolt::Promise<> MissionManager::LoadDailyGoals(const Listener& listener) {
  // The rows are collected in shared vectors because the load callbacks can run after this
  // function has returned. The members are assigned together in the continuation of All, so the
  // goal table is not replaced without the track table.
  auto blueprints = std::make_shared<std::vector<DailyGoalBlueprint>>();
  Tessolt::Promise<> goalList =
      ZarnothUtils::LoadContentTable(listener, dailyGoalsCsvFileName, GoalsTable(),
                                     [blueprints](const ContentTable& t) { ReadGoalRows(t, *blueprints); });
  auto regular = std::make_shared<std::vector<DailyGoalTrack>>();
  auto hard = std::make_shared<std::vector<DailyGoalTrack>>();
  Tessolt::Promise<> trackList =
      ZarnothUtils::LoadContentTable(listener, dailyGoalsTracksCsvFileName, TracksTable(),
                                     [regular, hard](const ContentTable& t) { ReadTrackRows(t, *regular, *hard); });
  return Tessolt::Promise<>::All(listener, {goalList, trackList})
      .Then([this, blueprints, regular, hard] {
        dailyGoalsBlueprints_ = *blueprints;
        dailyGoalRegularTracks_ = *regular;
        dailyGoalHardTracks_ = *hard;
      })
      .Untyped();
}

const std::vector<MissionManager::DailyGoalTrack>& MissionManager::GetDailyGoalTrackList(bool difficult) const {
  return difficult ? dailyGoalHardTracks_ : dailyGoalRegularTracks_;
}

// Takes track before zone, unlike IsTrackUnlockedForDailyGoal. Both are int32_t, so swapped
// arguments compile without complaint.
bool MissionManager::IsValidDailyGoalTrack(int32_t track, int32_t zone, bool difficult) const {
  const auto& list = GetDailyGoalTrackList(difficult);
  return std::find(list.begin(), list.end(), DailyGoalTrack{zone, track}) != list.end();
}

bool MissionManager::IsTrackUnlockedForDailyGoal(int32_t zone, int32_t track, bool difficult) const {
  const auto& list = GetDailyGoalTrackList(difficult);
  if (list.empty()) return false;
  // The first listed track counts as unlocked whatever the player's progress, which gives a new
  // player at least one usable track.
  if (list.front() == DailyGoalTrack{zone, track}) return true;
  // The zone is checked before the progress lookup, which takes a zero-based track index, hence
  // track - 1 below.
  if (zone > missions::career::HighestUnlockedZone() || zone < 1 || zone > missions::career::MaxZoneNumber())
    return false;
  auto* progress = PlayerData().career.data.GetTrackProgress(zone, track - 1);
  return progress && progress->isUnlocked;
}

// Picks among the last randomRange unlocked tracks of the sorted list, so goals favour the
// player's furthest tracks. With ten tracks, the first six unlocked and a range of 3, the
// candidates are positions 5, 4 and 3. An empty list gives zone 0, track 0.
MissionManager::DailyGoalTrack MissionManager::GetRandomDailyGoalTrack(int32_t randomRange, bool difficult) const {
  const auto& list = GetDailyGoalTrackList(difficult);
  if (list.empty()) return {};
  std::vector<size_t> positions;
  for (size_t i = list.size(); i-- > 0;) {
    if (IsTrackUnlockedForDailyGoal(list[i].zone, list[i].track, difficult)) positions.push_back(i);
    if (static_cast<int32_t>(positions.size()) >= randomRange) break;
  }
  // Reached only with a range of zero or less, where the loop stops after looking at the last
  // entry. With a positive range the walk either fills up or arrives at the front entry, which
  // counts as unlocked.
  if (positions.empty()) return list.front();
  return list[positions[static_cast<size_t>(Draw(static_cast<int32_t>(positions.size())))]];
}

// Returns an index from 0 to count - 1. A count of 1 or less gives 0 without calling the
// randomIndex hook, so callers must rule out an empty list before indexing with the result. The
// hook's answer is clamped into range.
int32_t MissionManager::Draw(int32_t count) const {
  if (count <= 1) return 0;
  if (randomIndex) return std::clamp(randomIndex(count), 0, count - 1);
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(0, count - 1)(generator);
}

// ---------------------------------------------------------------------------------------------
// The set

std::vector<std::shared_ptr<DailyGoal>> MissionManager::dailyGoals() const {
  std::vector<std::shared_ptr<DailyGoal>> out;
  if (!PlayerData().missions.isLoaded) return out;
  for (const auto& stored : Section().dailyGoals)
    if (auto goal = AsGoal(stored)) out.push_back(goal);
  return out;
}

// Gives the first daily reset strictly after the received time, in UTC. With a reset at 05:00, a
// goal received at 04:59 expires at 05:00 the same day, and one received at exactly 05:00 expires
// the next day. Only Local times are converted; other kinds are taken as UTC already.
DateTime MissionManager::GetUniversalDailyGoalExpireTime(const DateTime& receivedTime) const {
  const DateTime r = receivedTime.Kind() == DateTimeKind::Local ? receivedTime.ToUniversalTime() : receivedTime;
  TimeSpan reset = GameABTests::dailyGoals().resetTime.Get();
  // A configured reset outside one day falls back to midnight, which keeps the expiry within 24
  // hours of the received time.
  if (reset.ticks < 0 || reset.ticks >= TimeSpan::TicksPerDay) reset = TimeSpan(0);
  DateTime e = r.Date().WithKind(DateTimeKind::Utc).Add(reset);
  if (r.TimeOfDay().ticks >= reset.ticks) e = e.AddDays(1);
  return e;
}

bool MissionManager::IsDailyGoalOutdated(const DateTime& receivedTime, const DateTime& now) const {
  const DateTime n = now.Kind() == DateTimeKind::Local ? now.ToUniversalTime() : now;
  // The comparison is strict, so a goal is still current at the exact tick of its expiry.
  return n.Ticks() > GetUniversalDailyGoalExpireTime(receivedTime).Ticks();
}

// One rerolled goal anywhere in the set uses up the free reroll until that goal leaves the set. An
// empty set returns true.
bool MissionManager::CanRerollDailyGoalForFree() const {
  for (const auto& goal : dailyGoals())
    if (goal->hasBeenRerolled) return false;
  return true;
}

// The pointer refers into dailyGoalsBlueprints_ and is valid only until the tables are loaded
// again. On null, both clean-up passes drop the goal.
const DailyGoalBlueprint* MissionManager::GetBlueprint(const DailyGoal& goal) const {
  for (const auto& b : dailyGoalsBlueprints_)
    if (b.missionId == goal.id) return &b;
  engine::Log::Warning("Could not find blueprint for daily goal with id " + goal.id + ". Removing mission " +
                       goal.kindName() + ".");
  return nullptr;
}

// Fills in what is derived from the table row and connects the completion callback to this
// manager. It runs for kept goals at every refresh as well as for new ones, so table edits to the
// description or reward reach goals already in the set. It also sets the last displayed progress
// to the present progress.
void MissionManager::InitDailyGoal(DailyGoal& goal, const DailyGoalBlueprint& blueprint) {
  goal.rewardId =
      "rwd_" + std::to_string(blueprint.zone) + "_" + blueprint.missionId + "_" + blueprint.difficultyString();
  goal.rewardValues = {blueprint.zone, blueprint.difficultyType};
  goal.descriptionKey = blueprint.descriptionLocalizationKey;
  goal.onMissionCompleted = [this](DailyGoal& g) { OnDailyGoalCompleted(g); };
  goal.lastDisplayedStored = goal.storedProgress();
  goal.lastDisplayedCurrent = goal.currentProgress();
}

// Compares object identity, not ids, so a copy of a goal is not found. It walks the section's own
// list because RerollDailyGoal writes back to that position.
int32_t MissionManager::GetDailyGoalIndex(const DailyGoal& dailyGoal) const {
  if (!PlayerData().missions.isLoaded) return -1;
  const auto& goals = Section().dailyGoals;
  for (size_t i = 0; i < goals.size(); ++i)
    if (goals[i].get() == static_cast<const ZarnNet::Glimra::UserData::DailyGoal*>(&dailyGoal))
      return static_cast<int32_t>(i) + 1;
  return -1;
}

void MissionManager::OnDailyGoalClaimed(DailyGoal&) {}
void MissionManager::DebugCompleteDailyGoal(DailyGoal&) {}

// Rebuilds the list with the goals that have a table row, are enabled and have not expired,
// keeping their order and the same objects. Each survivor is initialised again, so its callback is
// set before events arrive.
void MissionManager::RemoveExpiredDailyGoals(const DateTime& now) {
  auto& goals = Section().dailyGoals;
  std::vector<std::shared_ptr<ZarnNet::Glimra::UserData::DailyGoal>> kept;
  for (const auto& stored : goals) {
    const auto goal = AsGoal(stored);
    if (!goal) continue;
    const DailyGoalBlueprint* blueprint = GetBlueprint(*goal);
    if (!blueprint) continue;
    if (goal->isDisabled()) {
      engine::Log::Warning("Removing daily goal \"" + goal->kindName() + "\" because it has not been unlocked yet.");
      continue;
    }
    if (IsDailyGoalOutdated(goal->receivedTime, now)) continue;
    InitDailyGoal(*goal, *blueprint);
    kept.push_back(stored);
  }
  goals = std::move(kept);
}

// The variant for when no usable time is known: it drops only goals without a table row and leaves
// expiry for a later refresh that has server time.
void MissionManager::InitOrRemoveDailyGoalsOffline() {
  auto& goals = Section().dailyGoals;
  std::vector<std::shared_ptr<ZarnNet::Glimra::UserData::DailyGoal>> kept;
  for (const auto& stored : goals) {
    const auto goal = AsGoal(stored);
    if (!goal) continue;
    if (const DailyGoalBlueprint* blueprint = GetBlueprint(*goal)) {
      InitDailyGoal(*goal, *blueprint);
      kept.push_back(stored);
    }
  }
  goals = std::move(kept);
}

// Appends up to four kinds of pick for the player's highest unlocked zone: every completeAll row,
// two different regular rows and one difficult row. It does not clear the list first; that is the
// work of RemoveExpiredDailyGoals. While daily goals are locked it returns without setting the
// received time.
void MissionManager::AddDailyGoals(const DateTime& now) {
  if (!missions::career::AreDailyGoalsUnlocked()) return;
  const int32_t zone = missions::career::HighestUnlockedZone();
  std::vector<const DailyGoalBlueprint*> selection, regular, difficult;
  for (const auto& b : dailyGoalsBlueprints_) {
    if (b.zone != zone) continue;
    switch (b.difficultyType) {
      case Difficulty::completeAll:
        selection.push_back(&b);
        break;
      case Difficulty::regular:
        regular.push_back(&b);
        break;
      case Difficulty::difficult:
        difficult.push_back(&b);
        break;
    }
  }
  // A zone short of rows draws what it has (logged once) instead of looping or drawing nothing.
  const bool shortOfRows = regular.size() < 2 || difficult.empty();
  if (shortOfRows && std::find(emptyZonesLogged_.begin(), emptyZonesLogged_.end(), zone) == emptyZonesLogged_.end()) {
    emptyZonesLogged_.push_back(zone);
    engine::Log::Warning("Daily goals: zone " + std::to_string(zone) + " has " + std::to_string(regular.size()) +
                         " regular and " + std::to_string(difficult.size()) + " difficult rows; drawing what there is");
  }
  if (!regular.empty()) {
    const int32_t first = Draw(static_cast<int32_t>(regular.size()));
    selection.push_back(regular[static_cast<size_t>(first)]);
    if (regular.size() >= 2) {
      // The second of the others, uniformly: never the first row again, never a loop.
      int32_t second = Draw(static_cast<int32_t>(regular.size()) - 1);
      // Shifts the draw past the row already taken. With four rows and first = 1, the draw is 0 to
      // 2: 0 stays 0, 1 becomes 2 and 2 becomes 3, so each other row is equally likely.
      if (second >= first) ++second;
      selection.push_back(regular[static_cast<size_t>(second)]);
    }
  }
  // A difficult row is eligible only when its trigger type differs from everything selected so
  // far, so that one action does not advance two goals of the set. If none is left, the set has no
  // difficult goal.
  std::vector<const DailyGoalBlueprint*> free;
  for (const auto* b : difficult) {
    const bool shared = std::any_of(selection.begin(), selection.end(),
                                    [&](const DailyGoalBlueprint* s) { return s->triggerType == b->triggerType; });
    if (!shared) free.push_back(b);
  }
  if (!free.empty()) selection.push_back(free[static_cast<size_t>(Draw(static_cast<int32_t>(free.size())))]);
  auto& goals = Section().dailyGoals;
  for (const auto* b : selection) {
    auto goal = b->Create();
    // Goals that cannot be created or are disabled are skipped without a replacement, so the set
    // can be smaller than the selection.
    if (!goal || goal->isDisabled()) continue;
    goal->receivedTime = now;
    // Initialised at once: a set drawn at a race start must report to someone.
    InitDailyGoal(*goal, *b);
    goals.push_back(goal);
  }
  Section().receivedDailyMissionsTime = now;
}

void MissionManager::RefreshDailyGoals() {
  if (!PlayerData().missions.isLoaded) return;
  // The device clock is used only when the set is empty and there is nothing to expire. With goals
  // present and no server time, now stays empty, so changing the device clock cannot expire them.
  std::optional<DateTime> now;
  if (TimeUtil::hasServerTime())
    now = TimeUtil::serverTime();
  else if (Section().dailyGoals.empty())
    now = deviceUtcNow ? deviceUtcNow() : DateTime::UtcNow();
  if (now) {
    RemoveExpiredDailyGoals(*now);
    // Runs after the removal, so a set emptied by expiry is refilled in the same refresh. The
    // set's own received time is tested as well as each goal's, because a rerolled goal carries a
    // later time than the rest.
    if (Section().dailyGoals.empty() || IsDailyGoalOutdated(Section().receivedDailyMissionsTime, *now)) {
      AddDailyGoals(*now);
      Section().hasSeenTodaysDailyGoals = false;
    }
  } else {
    InitOrRemoveDailyGoalsOffline();
  }
  SaveMissions();
  RefreshTopBarDailyGoals();
  if (PlayerData().IsUserInATeam()) {
    PlayerData().teams.Save();
    PlayerData().teams.data.UploadAndRefreshProgress({}, {});
  }
}

// Repeats the conditions of RerollDailyGoal without logging or drawing, so a change to either must
// be made in both. An unloaded section yields index -1 and therefore false.
bool MissionManager::CanRerollDailyGoal(const DailyGoal& currentGoal) const {
  if (!TimeUtil::hasServerTime() || currentGoal.hasBeenRerolled || GetDailyGoalIndex(currentGoal) < 0) return false;
  std::set<std::string> used;
  for (const auto& goal : dailyGoals()) used.insert(goal->id);
  const int32_t zone = missions::career::HighestUnlockedZone();
  return std::any_of(dailyGoalsBlueprints_.begin(), dailyGoalsBlueprints_.end(), [&](const DailyGoalBlueprint& b) {
    return b.zone == zone && b.difficultyType == Difficulty::regular && !used.count(b.missionId);
  });
}

bool MissionManager::RerollDailyGoal(DailyGoal& currentGoal) {
  if (!TimeUtil::hasServerTime()) {
    engine::Log::Error("server time not avalible, can't reroll right now");
    return false;
  }
  if (currentGoal.hasBeenRerolled) {
    engine::Log::Error("this goal have already been rerolled, can't do it again");
    return false;
  }
  const int32_t index = GetDailyGoalIndex(currentGoal);
  if (index < 0) {
    engine::Log::Error("failed to find index for goal to reroll");
    return false;
  }
  // Holds the rows of all goals in the set, including the one being replaced, so a reroll cannot
  // return the same goal or duplicate another.
  std::set<const DailyGoalBlueprint*> used;
  for (const auto& goal : dailyGoals())
    for (const auto& b : dailyGoalsBlueprints_)
      if (b.missionId == goal->id) {
        used.insert(&b);
        break;
      }
  const int32_t zone = missions::career::HighestUnlockedZone();
  std::vector<const DailyGoalBlueprint*> candidates;
  for (const auto& b : dailyGoalsBlueprints_)
    if (b.zone == zone && b.difficultyType == Difficulty::regular && !used.count(&b)) candidates.push_back(&b);
  if (candidates.empty()) {
    engine::Log::Error("didn't find any options to reroll to");
    return false;
  }
  const DailyGoalBlueprint* pick = candidates[static_cast<size_t>(Draw(static_cast<int32_t>(candidates.size())))];
  auto goal = pick->Create();
  goal->receivedTime = TimeUtil::serverTime();
  // The flag goes on the replacement, which blocks a second reroll of the same slot and makes
  // CanRerollDailyGoalForFree false.
  goal->hasBeenRerolled = true;
  InitDailyGoal(*goal, *pick);
  // The index is 1-based, hence the subtraction. This assignment releases the section's share of
  // the old goal, so currentGoal may be destroyed here; a caller that needs it after a true result
  // must hold its own shared pointer.
  Section().dailyGoals[static_cast<size_t>(index - 1)] = goal;
  SaveMissions();
  return true;
}

void MissionManager::RefreshTopBarDailyGoals() {
  // Does nothing when no top bar exists, so a refresh can run in scenes without one.
  if (TopBarView* bar = TopBarView::Existing()) bar->RefreshDailyGoalsProgress();
}

void MissionManager::SetTopBarDailyGoalFlag() { TopBarView::SetDailyGoalProgressFlag(true); }
