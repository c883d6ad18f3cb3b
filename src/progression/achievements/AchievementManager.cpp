/*
 * Works in two stages that share the tables returned by S(). ReadRows turns table rows into
 * AchievementData blueprints, and LoadAchievementProgress later turns those into Achievement
 * objects through Build, so the table has to be read before progress is loaded. The achievements
 * list owns the objects, while the maps by name, trigger and bike tier hold raw pointers to them
 * for lookups. Once the maps are full, CheckCompleted and CheckClaimed replay the saved names onto
 * the objects. In play, OnAchievementCompleted uses the same maps to open the next member and then
 * records the completed name.
 */
#include "progression/achievements/AchievementManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "foundation/csv/ContentTable.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "progression/ProgressionObjects.h"
#include "progression/ProgressionServices.h"
#include "progression/achievements/AchievementKinds.h"
#include "ui/framework/TopBarView.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace achievements {

namespace {

using ZarnothUtils::ContentTable;
using Row = ContentTable::Row;

ZarnothUtils::ContentTableDef AchievementTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Type",    "Family Order", "Name",      "Trigger",       "Amount",           "Part",
                 "Zone",    "Reward",       "Name Term", "Name Fallback", "Description Term", "Description Fallback",
                 "Deeplink"};
  def.exactWidth = false;
  return def;
}

AchievementManager::Tables& S() { return Progression().achievements; }

std::string Trim(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = text.find_last_not_of(" \t\r");
  return text.substr(a, b - a + 1);
}

// An empty cell reads as 0; anything not a number is refused.
int32_t Int(const std::string& raw, const char* what) {
  const std::string text = Trim(raw);
  if (text.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" and "1.5" leave end short of the
  // terminator and are refused. So is -2147483648, one below the lowest value accepted.
  if (*end != '\0' || value < -2147483647L || value > 2147483647L)
    throw ZarnothUtils::FormatError(std::string("bad ") + what + " \"" + text + "\"");
  return static_cast<int32_t>(value);
}

float Decimal(const std::string& raw, const char* what) {
  const std::string text = Trim(raw);
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value))
    throw ZarnothUtils::FormatError(std::string("bad ") + what + " \"" + text + "\"");
  return static_cast<float>(value);
}

// Accepts the exact, case-sensitive kind name or a single digit from 0 to 3. The digit is cast
// straight to the enum, so the enumerators must keep those numeric values; "07" or "4" gives no
// kind.
std::optional<AchievementType> KindOf(const std::string& raw) {
  const std::string text = Trim(raw);
  static const std::pair<const char*, AchievementType> names[] = {{"Sweep", AchievementType::Sweep},
                                                                  {"Actions", AchievementType::Actions},
                                                                  {"Collection", AchievementType::Collection},
                                                                  {"Championships", AchievementType::Championships}};
  for (const auto& [name, kind] : names)
    if (text == name) return kind;
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return static_cast<AchievementType>(text[0] - '0');
  return std::nullopt;
}

// Fills the fields that the kinds share. The trigger is kept as text and matched exactly later by
// TriggerTypeStringToEnum, and the two terms get the "Achievements/" prefix even when their cell
// is empty.
void Common(const Row& r, AchievementData& d) {
  d.name = r.Text("Name");
  d.triggerType = r.Text("Trigger");
  d.rewardId = r.Text("Reward");
  d.nameLocalizationKey = "Achievements/" + r.Text("Name Term");
  d.nameFallback = r.Text("Name Fallback");
  d.descriptionLocalizationKey = "Achievements/" + r.Text("Description Term");
  d.descFallback = r.Text("Description Fallback");
  d.deeplink = r.Text("Deeplink");
}

// The rows into records; a row that cannot be read is skipped (with its further lines) and named.
std::vector<std::string> ReadRows(const std::vector<Row>& rows, std::vector<AchievementData>& out) {
  std::vector<std::string> problems;
  size_t i = 0;
  while (i < rows.size()) {
    // The index moves past a row as soon as it is taken, and the cases below move it further: a
    // sweep uses two rows and a collection eight. A blank row is skipped only between records;
    // inside a group it counts as one of the lines.
    const Row& r = rows[i++];
    bool blank = true;
    for (const auto& c : r.cells()) blank = blank && Trim(c.value_or("")).empty();
    if (blank) continue;
    const auto kind = KindOf(r.Text("Type"));
    if (!kind) {
      problems.push_back("line " + std::to_string(r.line()) + ": Failed to parse type when loading achievements \"" +
                         r.Text("Type") + "\"");
      continue;
    }
    AchievementData d;
    d.line = r.line();
    d.achievementType = *kind;
    try {
      Common(r, d);
      switch (*kind) {
        case AchievementType::Sweep: {
          d.triggerAmount.push_back(static_cast<float>(Int(r.Text("Amount"), "career wins")));
          d.zone = r.Text("Zone");
          if (i >= rows.size()) throw ZarnothUtils::FormatError("the sweep's second line is missing");
          d.triggerAmount.push_back(static_cast<float>(Int(rows[i++].Text("Amount"), "challenge count")));
          break;
        }
        case AchievementType::Actions:
          d.familyOrder = Int(r.Text("Family Order"), "family order");
          d.triggerAmount.push_back(Decimal(r.Text("Amount"), "amount"));
          break;
        case AchievementType::Collection: {
          d.familyOrder = Int(r.Text("Family Order"), "family order");
          d.triggerAmount.push_back(static_cast<float>(Int(r.Text("Amount"), "amount")));
          // An empty part cell lists no part (a set of fewer than eight).
          if (!Trim(r.Text("Part")).empty()) d.items.push_back(Trim(r.Text("Part")));
          // Seven more rows are required after the first even for a smaller set: five parts still
          // take eight rows, three of them with an empty Part cell, giving eight amounts but five
          // items.
          for (int k = 0; k < 7; ++k) {
            if (i >= rows.size()) throw ZarnothUtils::FormatError("the collection has fewer than eight part lines");
            const Row& more = rows[i++];
            d.triggerAmount.push_back(static_cast<float>(Int(more.Text("Amount"), "amount")));
            if (!Trim(more.Text("Part")).empty()) d.items.push_back(Trim(more.Text("Part")));
          }
          break;
        }
        case AchievementType::Championships:
          d.familyOrder = Int(r.Text("Family Order"), "family order");
          d.triggerAmount.push_back(static_cast<float>(Int(r.Text("Amount"), "amount")));
          d.zone = r.Text("Zone");
          break;
      }
    } catch (const std::exception& e) {
      problems.push_back("line " + std::to_string(r.line()) + ": " + e.what());
      continue;
    }
    out.push_back(std::move(d));
  }
  return problems;
}

void Log(const std::vector<std::string>& problems) {
  for (const auto& p : problems)
    engine::Log::Warning(std::string("Achievements: ") + AchievementManager::achievementImportFileName + " " + p +
                         " (row skipped)");
}

// Drops the fraction, so an Actions amount of 3.7 becomes a count of 3, while Build passes the
// full 3.7 to the kinds that take a decimal amount. Counts travel through float on the way here,
// which is exact up to 16777216.
int32_t Whole(float amount) { return static_cast<int32_t>(amount); }

// The object a record builds; none for a pair no kind takes. Throws for a skill not in the list.
std::shared_ptr<Achievement> Build(const AchievementData& d, const std::vector<SkillInfo>& skills) {
  const float amount = d.triggerAmount.empty() ? 0.0f : d.triggerAmount[0];
  const int32_t whole = Whole(amount);
  const TriggerType trigger = AchievementManager::TriggerTypeStringToEnum(d.triggerType);
  using T = TriggerType;
  using RW = RaceWinsAchievement;
  switch (d.achievementType) {
    case AchievementType::Sweep:
      return std::make_shared<SweepAchievement>(d.zone, whole,
                                                d.triggerAmount.size() > 1 ? Whole(d.triggerAmount[1]) : 0);
    case AchievementType::Collection:
      return std::make_shared<BikeCollectAchievement>(d.name, d.items);
    case AchievementType::Championships: {
      using C = ChampionshipAchievement::State;
      switch (trigger) {
        case T::FinishChampionship:
          return std::make_shared<ChampionshipAchievement>(C::FirstChampionship, whole, d.zone);
        case T::ChampionshipTop25:
          return std::make_shared<ChampionshipAchievement>(C::Top25, whole, d.zone);
        case T::ChampionshipTop10:
          return std::make_shared<ChampionshipAchievement>(C::Top10, whole, d.zone);
        case T::ChampionshipTop3:
          return std::make_shared<ChampionshipAchievement>(C::Top3, whole, d.zone);
        case T::ChampionshipTop1:
          return std::make_shared<ChampionshipAchievement>(C::Top1, whole, d.zone);
        default:
          return nullptr;
      }
    }
    case AchievementType::Actions:
      break;
  }
  using F = FlipAchievement::State;
  using W = WheelieDurationAchievement;
  switch (trigger) {
    case T::CompleteAllGoals:
      return std::make_shared<DailyGoalAchievement>(whole);
    case T::CareerWinAny:
      return std::make_shared<RW>(RW::State::TotalWins, MissionRaceType::Qualify, whole);
    case T::WinRacesInADay:
      return std::make_shared<RW>(RW::State::DailyWins, MissionRaceType::Any, whole);
    case T::JamsPlayed:
      return std::make_shared<RW>(RW::State::JamsWon, MissionRaceType::Jam, whole);
    case T::WinByLessThan: {
      // The table's amount goes in as the decimal argument and the count stays 0, so a margin such
      // as 0.5 is not cut to 0 by Whole.
      auto a = std::make_shared<RW>(RW::State::CloseWin, MissionRaceType::Any, 0, amount);
      a->forceHideProgressBar = true;
      return a;
    }
    case T::WinByPassingMeters:
      return std::make_shared<RW>(RW::State::DistanceWin, MissionRaceType::Any, whole);
    case T::WinByWeek: {
      // The goal is fixed at 7 here, so the Amount cell of this row has no effect, unlike the
      // monthly case below, which takes its count from the table.
      auto a = std::make_shared<RW>(RW::State::WeekWins, MissionRaceType::Any, 7);
      a->forceShowProgressBar = true;
      return a;
    }
    case T::WinByMonth: {
      auto a = std::make_shared<RW>(RW::State::MonthWins, MissionRaceType::Any, whole);
      a->forceShowProgressBar = true;
      return a;
    }
    case T::WinAnyRaces:
      return std::make_shared<RW>(RW::State::TotalWins, MissionRaceType::Any, whole);
    case T::BackflipsDone:
      return std::make_shared<FlipAchievement>(F::TotalBackflips, whole);
    case T::FrontflipsDone:
      return std::make_shared<FlipAchievement>(F::TotalFrontflips, whole);
    case T::BackflipsInSingleRace:
      return std::make_shared<FlipAchievement>(F::RaceBackflips, whole);
    case T::FrontflipsInSingleRace:
      return std::make_shared<FlipAchievement>(F::RaceFrontflips, whole);
    case T::BackflipsPerSingleJump:
      return std::make_shared<FlipAchievement>(F::MultipleBackflips, whole);
    case T::FrontflipsPerSingleJump:
      return std::make_shared<FlipAchievement>(F::MultipleFrontflips, whole);
    case T::Airtime:
      return std::make_shared<AirtimeAchievement>(AirtimeAchievement::Scope::TotalAirtime, amount);
    case T::AirTimeInSingleJump:
      return std::make_shared<AirtimeAchievement>(AirtimeAchievement::Scope::SingleJump, amount);
    case T::UpsideDownTime:
      return std::make_shared<UpsideDownAchievement>(UpsideDownAchievement::Scope::Total, amount);
    case T::Wheelie:
      return std::make_shared<W>(W::State::Rear, W::Scope::Total, amount);
    case T::Stoppies:
      return std::make_shared<W>(W::State::Front, W::Scope::Total, amount);
    case T::SingleWheelie:
      return std::make_shared<W>(W::State::Rear, W::Scope::Single, amount);
    case T::SingleStoppie:
      return std::make_shared<W>(W::State::Front, W::Scope::Single, amount);
    case T::TotalCrashes:
      return std::make_shared<CrashAchievement>(whole, CrashAchievement::Scope::TotalCrashes);
    case T::CrashFinishLine:
      return std::make_shared<CrashAchievement>(whole, CrashAchievement::Scope::FinishLineCrash);
    case T::CrashAndWin:
      return std::make_shared<CrashAchievement>(whole, CrashAchievement::Scope::CrashWin);
    case T::WhipsDone:
      return std::make_shared<WhipAchievement>(whole);
    case T::WhipPassingOpponent:
      return std::make_shared<WhipPassingOpponentAchievement>();
    case T::CompleteSkills: {
      // The row's Name must equal the skill's ID exactly. With an empty skill list, the default of
      // LoadAchievementProgress, each such row throws and is reported as a problem.
      const auto it =
          std::find_if(skills.begin(), skills.end(), [&](const SkillInfo& s) { return s.skillID == d.name; });
      if (it == skills.end()) throw ZarnothUtils::FormatError("no skill \"" + d.name + "\"");
      return std::make_shared<SkillsCompleteAchievement>(*it);
    }
    case T::CompleteRaceOnChristmas:
      return std::make_shared<HolidayRaceAchievement>(whole);
    case T::CompleteRaces:
      return std::make_shared<CompleteRacesAchievement>(whole);
    default:
      // Triggers that TriggerTypeStringToEnum knows can still end here, such as "Reach Rank"; the
      // caller then reports the row and adds no object for it.
      return nullptr;
  }
}

// Reads the bike tier from the last character before the first underscore: "Bike3_Engine" gives 3,
// and a name without a digit there gives 0. One digit is read, so tiers run from 0 to 9.
int32_t TierOf(const std::string& name) {
  const std::string first = name.substr(0, name.find('_'));
  return !first.empty() && first.back() >= '0' && first.back() <= '9' ? first.back() - '0' : 0;
}

// Accepts null so that callers can pass a lookup's result directly. An achievement that is already
// open is left alone, which keeps its earlier pass mark instead of overwriting it.
void Unlock(Achievement* a) {
  if (!a || !a->isLocked) return;
  a->isLocked = false;
  a->unlockedInPass = S().pass;
}

// The championship after this one: the name with its last character replaced by the next order.
Achievement* NextChampionship(const Achievement& a) {
  // For example, "Cup_3" with family order 3 leads to "Cup_4". The new digit comes from the order,
  // not from the old name, and if no such name was built the result is null.
  if (a.achievementName.empty()) return nullptr;
  std::string next = a.achievementName;
  next.back() = static_cast<char>('0' + (a.familyOrder + 1) % 10);
  return AchievementManager::GetAchievement(next);
}

Achievement* At(const std::vector<Achievement*>* list, int32_t index) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(index)];
}

std::vector<Achievement*>* Family(const Achievement& a) {
  auto& families = S().byFamily;
  const auto it = families.find(a.triggerType);
  return it == families.end() ? nullptr : &it->second;
}

std::vector<Achievement*>* Collection(const Achievement& a) {
  auto& lists = S().collections;
  const auto it = lists.find(TierOf(a.achievementName));
  return it == lists.end() ? nullptr : &it->second;
}

void UnlockNextCollection(const Achievement& a) {
  // familyOrder counts from 1 and the list from 0, so this member's order is the index of the
  // next: order 2 picks index 2, the third member. The newly opened set may already be complete,
  // hence the check at once; if it reports completion, OnAchievementCompleted goes on to open the
  // set after it.
  if (auto* next = dynamic_cast<BikeCollectAchievement*>(At(Collection(a), a.familyOrder))) {
    Unlock(next);
    next->CheckCompletion();
  }
}

void CheckCompleted() {
  auto& section = PlayerData().achievements.data;
  // Works on a copy, because a completion reported during the loop, for example by way of
  // UnlockNextCollection, appends to the saved list and could invalidate an iterator into it.
  const std::vector<std::string> names = section.completedAchievements;
  for (const std::string& name : names) {
    Achievement* a = AchievementManager::GetAchievement(name);
    if (!a) continue;
    a->SetCompleted();
    switch (a->achievementType) {
      case AchievementType::Actions:
        if (a->familyOrder != -1) {
          if (auto* family = Family(*a)) {
            // Opens the completed members and the one after the furthest of them: with indexes 0
            // and 1 complete, last ends as 1 and index 2 opens. When the final member is complete,
            // last + 1 is past the end and At gives null, which Unlock ignores.
            int32_t last = -1;
            for (size_t k = 0; k < family->size(); ++k)
              if ((*family)[k]->isCompleted()) {
                (*family)[k]->isLocked = false;
                last = static_cast<int32_t>(k);
              }
            Unlock(At(family, last + 1));
          }
        }
        break;
      case AchievementType::Collection:
        UnlockNextCollection(*a);
        break;
      case AchievementType::Championships:
        Unlock(NextChampionship(*a));
        break;
      case AchievementType::Sweep:
        break;
    }
  }
}

void CheckClaimed() {
  for (const std::string& name : PlayerData().achievements.data.claimedAchievements)
    if (Achievement* a = AchievementManager::GetAchievement(name)) a->hasClaimedReward = true;
}

}  // namespace

TriggerType AchievementManager::TriggerTypeStringToEnum(const std::string& text) {
  // Matching is exact, including case, as in "Complete all skills". The map is built once, on the
  // first call, and a text it lacks becomes Error instead of throwing.
  static const std::map<std::string, TriggerType> table = {
      {"Complete All Goals", TriggerType::CompleteAllGoals},
      {"Career Wins 1st Time", TriggerType::CareerWins1stTime},
      {"Career Rep Wins", TriggerType::CareerRepWins},
      {"Career Win Any", TriggerType::CareerWinAny},
      {"Win Any Races", TriggerType::CareerWinAny},
      {"Win Races in a Day", TriggerType::WinRacesInADay},
      {"Versus Wins", TriggerType::VersusWins},
      {"Backflips Done", TriggerType::BackflipsDone},
      {"Frontflips Done", TriggerType::FrontflipsDone},
      {"Jams Played", TriggerType::JamsPlayed},
      {"Airtime", TriggerType::Airtime},
      {"Wheelie", TriggerType::Wheelie},
      {"Stoppies", TriggerType::Stoppies},
      {"Complete Challenge", TriggerType::CompleteChallenge},
      {"Collect Item", TriggerType::CollectItem},
      {"Reach Rank", TriggerType::ReachRank},
      {"Win by Less Than", TriggerType::WinByLessThan},
      {"Win by Passing Meters", TriggerType::WinByPassingMeters},
      {"Win by Week", TriggerType::WinByWeek},
      {"Win by Month", TriggerType::WinByMonth},
      {"Backflips in Single Race", TriggerType::BackflipsInSingleRace},
      {"Frontflips in Single Race", TriggerType::FrontflipsInSingleRace},
      {"Air Time in Single Jump", TriggerType::AirTimeInSingleJump},
      {"Total Crashes", TriggerType::TotalCrashes},
      {"Crash Finish Line", TriggerType::CrashFinishLine},
      {"Finish Championship", TriggerType::FinishChampionship},
      {"Championship Top 50", TriggerType::ChampionshipTop50},
      {"Championship Top 25", TriggerType::ChampionshipTop25},
      {"Championship Top 10", TriggerType::ChampionshipTop10},
      {"Championship Top 3", TriggerType::ChampionshipTop3},
      {"Championship Top 1", TriggerType::ChampionshipTop1},
      {"Crash and Win", TriggerType::CrashAndWin},
      {"Single Wheelie", TriggerType::SingleWheelie},
      {"Single Stoppie", TriggerType::SingleStoppie},
      {"Whips Done", TriggerType::WhipsDone},
      {"Whip Passing Opponent", TriggerType::WhipPassingOpponent},
      {"Complete all skills", TriggerType::CompleteSkills},
      {"Complete a Race On Christmas", TriggerType::CompleteRaceOnChristmas},
      {"Total Upside Down", TriggerType::UpsideDownTime},
      {"Complete Races", TriggerType::CompleteRaces},
      {"Backflips per Single Jump", TriggerType::BackflipsPerSingleJump},
      {"Frontflips per Single Jump", TriggerType::FrontflipsPerSingleJump},
  };
  const auto it = table.find(text);
  return it == table.end() ? TriggerType::Error : it->second;
}

Tessolt::Promise<> AchievementManager::LoadAchievements(const Listener& listener) {
  // Cleared before the read starts, so a failed load leaves no blueprints from an earlier one.
  // Objects already built stay until the next LoadAchievementProgress.
  S().blueprints.clear();
  return ZarnothUtils::LoadContentTable(listener, achievementImportFileName, AchievementTable(),
                                        [](const ContentTable& t) {
                                          std::vector<AchievementData> read;
                                          Log(ReadRows(t.rows(), read));
                                          S().blueprints = std::move(read);
                                        });
}

std::vector<std::string> AchievementManager::LoadAchievementTable(const std::string& csv) {
  std::vector<std::string> problems;
  std::vector<AchievementData> read;
  const auto ran =
      ZarnothUtils::ReadContentTable(achievementImportFileName, {csv.begin(), csv.end()}, AchievementTable(),
                                     [&](const ContentTable& t) { problems = ReadRows(t.rows(), read); });
  if (!ran) problems.push_back(ran.error());
  Log(problems);
  S().blueprints = std::move(read);
  return problems;
}

std::vector<std::string> AchievementManager::LoadAchievementProgress(const std::vector<SkillInfo>& skills) {
  Tables& s = S();
  // The maps point to objects owned by the achievements list, so the four are emptied together.
  // Raw pointers that callers got earlier from GetAchievement or GetSortedAchievements must not be
  // used after this, as the registry no longer keeps their objects alive.
  s.achievements.clear();
  s.byName.clear();
  s.byFamily.clear();
  s.collections.clear();
  s.achievements.reserve(s.blueprints.size());
  std::vector<std::string> problems;
  for (const AchievementData& d : s.blueprints) {
    const std::string where = "line " + std::to_string(d.line) + ": ";
    // The first row that builds wins the name. A row that failed to build never enters byName, so
    // a later row may still use its name.
    if (s.byName.count(d.name)) {
      problems.push_back(where + "the name \"" + d.name + "\" is used twice");
      continue;
    }
    std::shared_ptr<Achievement> a;
    try {
      a = Build(d, skills);
    } catch (const std::exception& e) {
      problems.push_back(where + e.what());
      continue;
    }
    if (!a) {
      problems.push_back(where + "no achievement of kind " + std::to_string(static_cast<int>(d.achievementType)) +
                         " takes the trigger \"" + d.triggerType + "\"");
      continue;
    }
    a->achievementName = d.name;
    a->rewardId = d.rewardId;
    a->nameKey = d.nameLocalizationKey;
    a->descriptionKey = d.descriptionLocalizationKey;
    a->descriptionFallBack = d.descFallback;
    a->achievementType = d.achievementType;
    // ReadRows reads no family order for a sweep, so its blueprint holds the default 0. Copying
    // that would fail the -1 or 1 test below and could lock the sweep, so the object keeps the
    // value it was constructed with.
    if (d.achievementType != AchievementType::Sweep) a->familyOrder = d.familyOrder;
    a->triggerType = TriggerTypeStringToEnum(d.triggerType);
    // Order -1 stands alone and order 1 leads its family, so both start open, while an Actions row
    // of order 2 waits for its predecessor. Championships are open whatever their order, and
    // collections are decided further down by bike ownership.
    const bool unlocked =
        ((a->familyOrder == -1 || a->familyOrder == 1) && d.achievementType != AchievementType::Collection) ||
        d.achievementType == AchievementType::Championships;
    // A kind that found its condition met while initialising is already open.
    if (!a->isCompleted()) a->isLocked = !unlocked;
    if (unlocked) a->isLocked = false;
    // Attached after construction, so a condition found met inside the constructor is not reported
    // through this callback.
    a->onAchievementCompleted = [](Achievement& done) { OnAchievementCompleted(done); };
    s.byName[a->achievementName] = a.get();
    if (d.achievementType == AchievementType::Actions) {
      // Members keep table order, and the next one is found by using familyOrder as an index, so
      // the rows of one trigger need to be listed as 1, 2, 3 without gaps.
      s.byFamily[a->triggerType].push_back(a.get());
    } else if (d.achievementType == AchievementType::Collection) {
      const int32_t tier = TierOf(a->achievementName);
      auto& list = s.collections[tier];
      // The tier's first row follows bike ownership, overriding the lock state set above; later
      // rows wait until the set before them is completed.
      if (list.empty()) a->isLocked = !BikeUpgrades().OwnsBike(tier);
      list.push_back(a.get());
    }
    s.achievements.push_back(std::move(a));
  }
  s.built = true;
  Log(problems);
  // Runs after the loop because opening a successor needs complete maps: the next member can be on
  // a later row.
  CheckCompleted();
  CheckClaimed();
  return problems;
}

void AchievementManager::OnAchievementCompleted(Achievement& a) {
  auto& section = PlayerData().achievements;
  auto& done = section.data.completedAchievements;
  // A name already recorded ends the call here, so a repeated report brings no second toast or
  // save.
  if (std::find(done.begin(), done.end(), a.achievementName) != done.end()) return;
  // Without built objects there is no successor to open, but the completion is still recorded
  // below. Successors are handled before this name is added, so one that completes at once is
  // recorded ahead of it.
  if (!S().byName.empty()) {
    switch (a.achievementType) {
      case AchievementType::Championships:
        Unlock(NextChampionship(a));
        break;
      case AchievementType::Collection:
        UnlockNextCollection(a);
        break;
      case AchievementType::Actions:
        if (a.familyOrder != -1)
          if (Achievement* next = At(Family(a), a.familyOrder)) {
            Unlock(next);
            next->ReInit();
          }
        break;
      case AchievementType::Sweep:
        break;
    }
  }
  done.push_back(a.achievementName);
  if (const auto& toast = ProgressionServices::Get().showMissionToast) toast(a);
  TopBarView::SetAchievementProgressFlag(true);
  if (section.isLoaded) section.Save();
}

// Records the claim in the save section only. It grants nothing and does not touch the object's
// hasClaimedReward flag, which CheckClaimed sets from this list at the next build or
// UpdateAchievementProgress.
void AchievementManager::SetAchievementClaimed(const std::string& name) {
  auto& section = PlayerData().achievements;
  auto& claimed = section.data.claimedAchievements;
  if (std::find(claimed.begin(), claimed.end(), name) != claimed.end()) return;
  claimed.push_back(name);
  if (section.isLoaded) section.Save();
}

bool AchievementManager::HasUnclaimedAchievements() {
  if (!S().built) return false;
  for (const auto& a : S().achievements)
    if (a->isCompleted() && !a->hasClaimedReward) return true;
  return false;
}

void AchievementManager::UpdateAchievementProgress() {
  if (!S().built) return;
  // ReInit comes first and the saved names second, so a recorded completion or claim is applied on
  // top of whatever the counters alone give.
  for (const auto& a : S().achievements) a->ReInit();
  CheckCompleted();
  CheckClaimed();
}

std::vector<Achievement*> AchievementManager::GetSortedAchievements() {
  std::vector<Achievement*> list;
  for (const auto& a : S().achievements)
    if (!a->isLocked) list.push_back(a.get());
  // Unclaimed come before claimed, and completed before unfinished inside each group; the stable
  // sort keeps table order for ties. With A completed and claimed, B unfinished and C completed
  // but unclaimed, the result is C, B, A.
  std::stable_sort(list.begin(), list.end(), [](const Achievement* x, const Achievement* y) {
    if (x->hasClaimedReward != y->hasClaimedReward) return !x->hasClaimedReward;
    return x->isCompleted() && !y->isCompleted();
  });
  return list;
}

Achievement* AchievementManager::GetAchievement(const std::string& name) {
  const auto it = S().byName.find(name);
  return it == S().byName.end() ? nullptr : it->second;
}

const std::vector<std::shared_ptr<Achievement>>& AchievementManager::GetAchievements() { return S().achievements; }
bool AchievementManager::built() { return S().built; }
const std::vector<AchievementData>& AchievementManager::blueprints() { return S().blueprints; }
// Incremented before it is returned, so the first pass is 1 and members opened before any pass
// carry 0.
uint64_t AchievementManager::BeginPass() { return ++S().pass; }

void AchievementManager::UnlockCommonBikeAchievement(int32_t bikeTier) {
  const auto it = S().collections.find(bikeTier);
  if (it == S().collections.end() || it->second.empty()) return;
  Achievement* first = it->second.front();
  // Opened directly instead of through Unlock, so unlockedInPass is not stamped. The callback
  // records the name and opens the tier's next set; a second call adds nothing to the save, since
  // OnAchievementCompleted stops at a recorded name.
  first->isLocked = false;
  first->SetCompleted();
  if (first->onAchievementCompleted) first->onAchievementCompleted(*first);
}

}  // namespace achievements
