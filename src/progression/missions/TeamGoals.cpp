/*
 * Turns race, trick, bag and ticket events into progress on team goals, and builds the goals'
 * texts and go-to destinations. The flip, whip and wheelie kinds count while a race runs and keep
 * a stored copy beside the running numbers: a finish that qualifies moves the copy forward, while
 * an abort or a finish that does not qualify returns to it. The other counting kinds add to their
 * progress directly, and the goal for completing all others keeps no count but reads the week's
 * list. The saved fields live in the user data types these goals derive from. The JSON functions
 * at the end fill those fields, and registration makes the section's type names build the kinds
 * defined here.
 */
#include "progression/missions/TeamGoals.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/json/JsonUtil.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/ProgressionServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::Json;
using MRT = MissionRaceType;

// The stored kinds' own JSON forms (the team section's).
namespace ZarnNet::Glimra::UserData {
// Declares the JSON functions of the stored types so that the ones at the end of the file can call
// them by qualified name.
#define TEAM_GOAL_STORED_JSON(Type)                     \
  void to_json(::ZarnothUtils::Json& j, const Type& t); \
  void from_json(const ::ZarnothUtils::Json& j, Type& t);
TEAM_GOAL_STORED_JSON(FlipTeamGoal)
TEAM_GOAL_STORED_JSON(TicketsTeamGoal)
TEAM_GOAL_STORED_JSON(OpenFreeBagsTeamGoal)
TEAM_GOAL_STORED_JSON(WheelieDurationTeamGoal)
TEAM_GOAL_STORED_JSON(WinRacesTeamGoal)
TEAM_GOAL_STORED_JSON(WhipOrScrubTeamGoal)
TEAM_GOAL_STORED_JSON(RaceTimeTeamGoal)
TEAM_GOAL_STORED_JSON(AttemptRacesTeamGoal)
TEAM_GOAL_STORED_JSON(CompleteAllOtherTeamGoals)
#undef TEAM_GOAL_STORED_JSON
}  // namespace ZarnNet::Glimra::UserData

namespace {
// A total of zero or less gives 0 and avoids the division; the goal for completing all others has
// a total of -1 when there is no list. The result is not capped at 1.
float Ratio(int64_t a, int64_t b) { return b > 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.0f; }
std::string Fraction(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }
// Rounds to the nearest whole number and, in the default rounding mode, takes a tie to the even
// one: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
}  // namespace

// The same number means different races in different families: 1 is Qualify for "attempt" and
// "win", TeamJam for "raceTime" and Championship for whips. The family name therefore picks the
// table, and a name not tested here uses the whip table. Numbers outside a table accept any race.
bool TeamRaceTypeMatches(int32_t goalType, const char* family, MissionRaceType race) {
  const std::string f = family;
  // Each family's enumeration, as the race classification it asks for.
  if (f == "attempt") {  // Jam 0, Qualify 1, Championship 2, Any 3
    switch (goalType) {
      case 0:
        // In this family and in "win" a team jam also counts as a jam. The "raceTime" and whip
        // families keep the two apart.
        return race == MRT::Jam || race == MRT::TeamJam;
      case 1:
        return race == MRT::Qualify;
      case 2:
        return race == MRT::Championship;
      default:
        return true;
    }
  }
  if (f == "win") {  // Jam 0, Career 1, Duel 2, Championship 3, Any 4
    switch (goalType) {
      case 0:
        return race == MRT::Jam || race == MRT::TeamJam;
      case 1:
        return race == MRT::Qualify;
      case 2:
        return race == MRT::Duel;
      case 3:
        return race == MRT::Championship;
      default:
        return true;
    }
  }
  if (f == "raceTime") {  // Jam 0, TeamJam 1, Qualify 2, Duel 3, Championship 4, Any 5
    static const MRT types[] = {MRT::Jam, MRT::TeamJam, MRT::Qualify, MRT::Duel, MRT::Championship};
    // The range tests come first, so the array is read only for 0 to 4.
    return goalType >= 5 || goalType < 0 || race == types[goalType];
  }
  // whip: Jam 0, Championship 1, TeamJam 2, Any 3
  static const MRT types[] = {MRT::Jam, MRT::Championship, MRT::TeamJam};
  // As above, the array is read only for 0 to 2; 3 and other numbers outside it mean any race.
  return goalType >= 3 || goalType < 0 || race == types[goalType];
}

// ---------------------------------------------------------------------------------------------
// The base

void TeamGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(triggerAmount());
}

std::string TeamGoal::GetProgressText(float progress) const {
  // Turns a fraction back into a count and rounds down, so a step shows only once it is reached:
  // 0.5 of 5 reads 2/5.
  return Fraction(static_cast<int64_t>(std::floor(progress * static_cast<double>(triggerAmount()))), triggerAmount());
}

void TeamGoal::Reset() {
  storedProgress_ = currentProgress_ = 0;
  completed_ = false;
}

// Fills the translated goal text with the kind's numbers, then, if asked, adds a sentence for the
// bike and one for the engine.
std::string TeamGoal::GetGoalDescriptionText(bool includeTierAndEngineRequirements) const {
  std::string text = LocalizationManager::GetTranslation(descriptionKey);
  std::map<std::string, std::string> params;
  SetLocalizationParams(params);
  for (const auto& [name, value] : params) {
    // A parameter named 0 replaces the mark {[0]} wherever it stands in the text.
    const std::string mark = "{[" + name + "]}";
    // The search goes on behind the inserted value, so a value that itself contains the mark
    // cannot make the loop run forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  if (!includeTierAndEngineRequirements) return text;
  const auto& r = record();
  // An empty modifier means the same as "any": there is no demand on the bike, and the text has no
  // tier to fill in.
  const bool anyBike = r.modifier.empty() || r.modifier == "any";
  std::string bike =
      LocalizationManager::GetTranslation(anyBike ? "Teams/Teams_goals_usingAnyBike" : "Teams/Teams_goals_usingBike");
  if (!anyBike) {
    // The tier is what follows the first underscore, so x_3 shows 3. A modifier without an
    // underscore is shown whole.
    const size_t bar = r.modifier.find('_');
    const std::string tier = bar == std::string::npos ? r.modifier : r.modifier.substr(bar + 1);
    // The 5 is the length of the mark {[0]}. A translation without the mark is left as it is.
    if (const size_t at = bike.find("{[0]}"); at != std::string::npos) bike.replace(at, 5, tier);
  }
  text += " " + bike;
  // Empty and "any" add nothing. Of the remaining values, "fourStroke" has its own text and the
  // others use the two-stroke one.
  if (!r.engineTypeRequirement.empty() && r.engineTypeRequirement != "any")
    text += " " + LocalizationManager::GetTranslation(r.engineTypeRequirement == "fourStroke"
                                                          ? "Teams/Teams_goals_withFourStrokeEngine"
                                                          : "Teams/Teams_goals_withTwoStrokeEngine");
  return text;
}

std::string TeamGoal::GetProgressForToastText() const {
  const int32_t gain = record().progressGainLastTime;
  // No gain gives an empty string, not "+0".
  return gain != 0 ? "+" + std::to_string(gain) : std::string();
}

// The public way in for server numbers; a kind adapts it by overriding ServerProgress, as the
// wheelie goal does to set its time too.
void TeamGoal::SetProgressCountAccordingToDataFromServer(int64_t progress) { ServerProgress(progress); }

void TeamGoal::Toast() {
  // The toast is a callback that may not be set; then nothing is shown and progress is unaffected.
  const auto& toast = ProgressionServices::Get().showMissionToast;
  if (toast) toast(*this);
}

// ---------------------------------------------------------------------------------------------
// Flips

void FlipTeamGoal::Describe() {
  // Backflips take the first column and the other states the second.
  const bool back = state == static_cast<int32_t>(State::Backflips);
  static const char* keys[][2] = {{"Teams/Teams_goals_backflips", "Teams/Teams_goals_frontflips"},
                                  {"Teams/Teams_goals_doubleBackflips", "Teams/Teams_goals_doubleFrontflips"},
                                  {"Teams/Teams_goals_tripleBackflips", "Teams/Teams_goals_tripleFrontflips"},
                                  {"Teams/Teams_goals_backToBackBackflips", "Teams/Teams_goals_backToBackFrontflips"},
                                  {"Teams/Teams_goals_backflipsInOneRace", "Teams/Teams_goals_frontflipsInOneRace"},
                                  {"Teams/Teams_goals_backflipAndWinRace", "Teams/Teams_goals_frontflipAndWinRace"}};
  // The variant's number picks the row, so the rows have to stay in the order of the variants. The
  // clamp keeps unknown numbers inside the six rows.
  const int32_t v = std::clamp(variant, 0, 5);
  descriptionKey = keys[v][back ? 0 : 1];
}

// Uses the running count, so flips of the race under way already show before the finish decides
// whether they stay.
float FlipTeamGoal::currentProgress() const { return Ratio(progressCount, amount); }

// Called with a flip's direction and kind. A completed goal or one for the other direction ignores
// it.
void FlipTeamGoal::Flip(State direction, Variant kind) {
  if (isCompleted() || state != static_cast<int32_t>(direction)) return;
  const auto v = static_cast<Variant>(variant);
  const bool multiple = v == Variant::double_flip || v == Variant::triple_flip;
  // Double and triple goals take only their own kind, and the remaining variants take only normal
  // flips. A triple goal thus ignores a double flip, and a goal for flips in one race ignores
  // both.
  if (multiple ? v != kind : kind != Variant::normal_flip) return;
  // flipCount is the tally of this race and grows for every accepted flip. Progress grows at once
  // only for goals that have no demand on the whole race; the others are judged at the finish.
  ++flipCount;
  if (v != Variant::flip_and_win && progressCount < amount && flipsInSameRaceRequirement == 0) {
    ++progressCount;
    ++localPlayerProgress;
  }
}

// Returns to the numbers of the last finish that counted, which drops the flips made since then.
void FlipTeamGoal::RollBack() {
  progressCount = storedFlipsCompleted;
  localPlayerProgress = storedLocalPlayerProgress;
  progressGainLastTime = 0;
}

void FlipTeamGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted()) return;
  // What the race has added so far: with 4 stored and 6 now, the gain is 2.
  int64_t gain = progressCount - storedFlipsCompleted;
  const auto v = static_cast<Variant>(variant);
  // A goal on the whole race earns one step however far the tally goes. With 3 flips required, a
  // race with 5 of them still adds 1.
  if ((v == Variant::multiple_in_same_race && flipCount >= flipsInSameRaceRequirement) ||
      (v == Variant::flip_and_win && flipCount > 0)) {
    ++progressCount;
    ++localPlayerProgress;
    gain = 1;
  }
  // Cleared after the test above has read it, so the next race starts from zero.
  flipCount = 0;
  // Only a race that gained something and, where needed, was won moves the stored copy forward. A
  // race without gain takes the other branch, which also clears the last gain.
  if ((!needsToWinRace || didPlayerWin) && gain > 0) {
    storedFlipsCompleted = progressCount;
    storedLocalPlayerProgress = localPlayerProgress;
    progressGainLastTime = static_cast<int32_t>(gain);
    Toast();
  } else {
    RollBack();
  }
  storedProgress_ = currentProgress();
  if (isCompleted()) SetCompleted();
}

// A restart and a quit are treated alike: the flips of the broken-off race are lost.
void FlipTeamGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  RollBack();
  flipCount = 0;
}

void FlipTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  // The stored count is filled too, so a later roll back cannot take a completed goal below its
  // amount. It comes before the line that computes the stored fraction from it.
  storedFlipsCompleted = progressCount = amount;
  storedProgress_ = currentProgress();
  storedLocalPlayerProgress = localPlayerProgress;
}

void FlipTeamGoal::Reset() {
  ::TeamGoal::Reset();
  flipCount = 0;
  progressCount = storedFlipsCompleted = 0;
  progressGainLastTime = 0;
  storedLocalPlayerProgress = localPlayerProgress = 0;
}

void FlipTeamGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  // The text for flips in one race has two numbers, and its {[0]} is the second requirement; the
  // other texts use only the first.
  if (variant == static_cast<int32_t>(Variant::multiple_in_same_race)) {
    params["0"] = std::to_string(requirement1);
    params["1"] = std::to_string(requirement0);
  } else {
    params["0"] = std::to_string(requirement0);
  }
}

std::string FlipTeamGoal::GetProgressText(float progress) const {
  // Rounds to the nearest count because the fraction is a float: 7 of 10 comes back as about
  // 6.9999999, which cutting off would show as 6.
  return Fraction(RoundEven(static_cast<double>(progress) * amount), amount);
}

// ---------------------------------------------------------------------------------------------
// Whips and scrubs

void WhipOrScrubTeamGoal::Describe() {
  const auto type = static_cast<RaceType>(raceTypeRequired);
  // This text is used only when any race will do and more than one whip is needed per race. A
  // required race type picks its own text, whatever the number per race.
  if (type == RaceType::Any && amountToReachPerRaceRequirement > 1)
    descriptionKey = "Teams/Teams_goals_whipOrScrubAndWin";
  else if (type == RaceType::Jam)
    descriptionKey = "Teams/Teams_goals_whipOrScrubInJam";
  else if (type == RaceType::Championship)
    descriptionKey = "Teams/Teams_goals_whipOrScrubInChampionships";
  else if (type == RaceType::TeamJam)
    descriptionKey = "Teams/Teams_goals_whipOrScrubInTeamJams";
  else
    descriptionKey = "Teams/Teams_goals_whipOrScrubAJump";
}

float WhipOrScrubTeamGoal::currentProgress() const { return Ratio(progressCount, amount); }

// Keeps the tally of this race in count. Progress rises at once only if the goal sets no number
// per race; otherwise the finish decides.
void WhipOrScrubTeamGoal::Count() {
  if (isCompleted()) return;
  ++count;
  if (progressCount < amount && amountToReachPerRaceRequirement == 0) {
    ++progressCount;
    ++localPlayerProgress;
  }
}

// Drops what was counted since the last finish that qualified, for the team and for the local
// player.
void WhipOrScrubTeamGoal::RollBack() {
  progressCount = storedWhipsCompleted;
  localPlayerProgress = storedLocalPlayerProgress;
  progressGainLastTime = 0;
}

void WhipOrScrubTeamGoal::OnFinishRace(bool didPlayerWin, MissionRaceType raceType, float, int32_t,
                                       const std::string&) {
  if (isCompleted()) return;
  // The race type is tested only here, because Count does not know it. Whips from a race of the
  // wrong type are counted during the race and taken back below.
  const bool eligible = (didPlayerWin || !needToWinRace) && TeamRaceTypeMatches(raceTypeRequired, "whip", raceType);
  int64_t gain = progressCount - storedWhipsCompleted;
  // Reaching the number per race is worth one step: with 3 required, 3 and 7 whips both add 1.
  if (amountToReachPerRaceRequirement > 0 && count >= amountToReachPerRaceRequirement) {
    ++progressCount;
    ++localPlayerProgress;
    gain = 1;
  }
  count = 0;
  // An eligible race with no gain also rolls back, which changes no count but sets the last gain
  // to zero.
  if (eligible && gain > 0) {
    storedWhipsCompleted = progressCount;
    storedLocalPlayerProgress = localPlayerProgress;
    progressGainLastTime = static_cast<int32_t>(gain);
    Toast();
  } else {
    RollBack();
  }
  storedProgress_ = currentProgress();
  if (isCompleted()) SetCompleted();
}

// Takes back the whips of the race and clears its tally, on a restart as on a quit.
void WhipOrScrubTeamGoal::OnAbortCurrentRace(float, MissionRaceType, bool) {
  RollBack();
  count = 0;
}

void WhipOrScrubTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = amount;
}

void WhipOrScrubTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
  count = 0;
}

void WhipOrScrubTeamGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  // With more than one whip per race the text has two numbers, and the second requirement goes
  // into {[0]}.
  if (amountToReachPerRaceRequirement > 1) {
    params["0"] = std::to_string(requirement1);
    params["1"] = std::to_string(requirement0);
  } else {
    params["0"] = std::to_string(requirement0);
  }
}

::TeamGoal::TeamGotoDestination WhipOrScrubTeamGoal::GetGotoDestination() const {
  switch (static_cast<RaceType>(raceTypeRequired)) {
    case RaceType::Jam:
      return TeamGotoDestination::Goto_jam;
    case RaceType::Championship:
      return TeamGotoDestination::Goto_championship;
    case RaceType::TeamJam:
      return TeamGotoDestination::Goto_teamJam;
    // Goals without one particular race type lead to the career.
    default:
      return TeamGotoDestination::Goto_career;
  }
}

// Follows the same cases as GetGotoDestination; change the two together so that the text names the
// place it leads to.
std::string WhipOrScrubTeamGoal::GetGotoDescriptionTerm() const {
  switch (static_cast<RaceType>(raceTypeRequired)) {
    case RaceType::Jam:
      return "Teams/Teams_goals_goToJam";
    case RaceType::Championship:
      return "Teams/Teams_goals_goToChampionship";
    case RaceType::TeamJam:
      return "Teams/Teams_goals_goToTeamJam";
    default:
      return "Teams/Teams_goals_goToCareer";
  }
}

std::string WhipOrScrubTeamGoal::GetProgressText(float progress) const {
  return Fraction(static_cast<int64_t>(std::floor(static_cast<double>(progress) * amount)), amount);
}

// ---------------------------------------------------------------------------------------------
// Wheelies

void WheelieDurationTeamGoal::Describe() {
  // The first type adds up riding time, the second counts wheelies that are long enough, and the
  // third counts races whose wheelies together are long enough. A number outside the three leaves
  // the key as it was.
  switch (static_cast<DurationType>(durationType)) {
    case DurationType::duration:
      descriptionKey = "Teams/Teams_goals_wheeliesDuration";
      break;
    case DurationType::count_min_time_per_wheelie:
      descriptionKey = "Teams/Teams_goals_timedWheeliesCount";
      break;
    case DurationType::count_min_time_total:
      descriptionKey = needsToWinRace ? "Teams/Teams_goals_wheeliesAndWin" : "Teams/Teams_goals_wheeliesInRace";
      break;
  }
}

// The total is in seconds for the duration type and a count for the other two, so code that uses
// it must not assume one unit.
int64_t WheelieDurationTeamGoal::triggerAmount() const {
  return durationType == static_cast<int32_t>(DurationType::duration) ? static_cast<int64_t>(durationInSeconds)
                                                                      : countTarget;
}

void WheelieDurationTeamGoal::Wheelie(float seconds) {
  if (isCompleted()) return;
  switch (static_cast<DurationType>(durationType)) {
    case DurationType::duration:
      // The time keeps its fractions and only the count is rounded down. Two wheelies of 1.6
      // seconds make 3.2 and count as 3, where rounding each one first would give 2.
      currentTime = std::min(currentTime + seconds, durationInSeconds);
      localPlayerTime = std::min(localPlayerTime + seconds, durationInSeconds);
      progressCount = static_cast<int64_t>(std::floor(currentTime));
      localPlayerProgress = static_cast<int64_t>(std::floor(localPlayerTime));
      break;
    case DurationType::count_min_time_per_wheelie:
      // Each wheelie stands alone here: one just short of the minimum adds nothing and is not
      // carried over to the next.
      if (seconds >= durationInSeconds) {
        progressCount = std::min(progressCount + 1, countTarget);
        localPlayerProgress = std::min(localPlayerProgress + 1, countTarget);
      }
      break;
    case DurationType::count_min_time_total:
      // Only gathers the time of this race. It is not capped, and the finish compares it with the
      // minimum.
      currentTime += seconds;
      break;
  }
}

void WheelieDurationTeamGoal::RollBack() {
  progressCount = storedProgressCount;
  localPlayerProgress = storedLocalPlayerProgress;
  currentTime = storedTime;
  localPlayerTime = storedLocalPlayerTime;
  progressGainLastTime = 0;
  // For this type the time belongs to one race, so it starts again from zero whatever was stored.
  if (durationType == static_cast<int32_t>(DurationType::count_min_time_total)) currentTime = 0;
}

void WheelieDurationTeamGoal::OnFinishRace(bool didPlayerWin, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted()) return;
  int64_t gain = progressCount - storedProgressCount;
  if (durationType == static_cast<int32_t>(DurationType::count_min_time_total)) {
    // With 10 seconds required, wheelies of 4 and 7 seconds reach 11 and the race adds one to the
    // count.
    if (currentTime >= durationInSeconds) {
      progressCount = std::min(progressCount + 1, countTarget);
      localPlayerProgress = std::min(localPlayerProgress + 1, countTarget);
      gain = 1;
    }
    // Cleared before the time is stored below, so this race's seconds cannot help the next one.
    currentTime = 0;
  }
  // The numbers are stored even without a gain. For the duration type this keeps a part of a
  // second, such as 0.4, that has not yet made a whole one.
  if (!needsToWinRace || didPlayerWin) {
    storedProgressCount = progressCount;
    storedLocalPlayerProgress = localPlayerProgress;
    storedTime = currentTime;
    storedLocalPlayerTime = localPlayerTime;
    progressGainLastTime = static_cast<int32_t>(gain);
    // Without a whole step there is no toast, though the time above was kept.
    if (gain > 0) Toast();
  } else {
    RollBack();
  }
  if (isCompleted()) SetCompleted();
}

void WheelieDurationTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  storedProgress_ = currentProgress_ = 1;
  // triggerAmount gives seconds or a count to suit the type, so the progress is filled in the
  // right unit.
  progressCount = storedProgressCount = storedLocalPlayerProgress = triggerAmount();
  currentTime = storedTime = storedLocalPlayerTime = durationInSeconds;
}

void WheelieDurationTeamGoal::Reset() {
  ::TeamGoal::Reset();
  currentTime = storedTime = storedLocalPlayerTime = 0;
  progressCount = storedLocalPlayerProgress = storedProgressCount = 0;
}

void WheelieDurationTeamGoal::ServerProgress(int64_t progress) {
  // Both the running and the stored count take the server's number, so a later roll back returns
  // to it and not to an older one.
  progressCount = storedProgressCount = progress;
  const bool duration = durationType == static_cast<int32_t>(DurationType::duration);
  // For the duration type the count is whole seconds, so the time can be set from it. The other
  // types have no time to take from a count and start at zero.
  currentTime = storedTime = duration ? static_cast<float>(progress) : 0;
}

void WheelieDurationTeamGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  if (durationType == static_cast<int32_t>(DurationType::duration)) {
    // Shown in whole minutes: 300 seconds read as 5.
    params["0"] = std::to_string(static_cast<int64_t>(durationInSeconds) / 60);
  } else {
    params["0"] = std::to_string(requirement0);
    params["1"] = std::to_string(requirement1);
  }
}

std::string WheelieDurationTeamGoal::GetProgressText(float progress) const {
  return Fraction(static_cast<int64_t>(std::floor(static_cast<double>(progress) * durationInSeconds)),
                  static_cast<int64_t>(durationInSeconds));
}

// ---------------------------------------------------------------------------------------------
// The counting kinds

void AttemptRacesTeamGoal::Describe() {
  static const char* keys[] = {"Teams/Teams_goals_attemptsJam", "Teams/Teams_goals_attemptsQualify",
                               "Teams/Teams_goals_attemptsChampionship", "Teams/Teams_goals_attemptsAny"};
  // The texts stand in the order of the "attempt" family: jam, qualify, championship, any.
  descriptionKey = keys[std::clamp(attemptRaceType, 0, 3)];
}
float AttemptRacesTeamGoal::currentProgress() const { return Ratio(progressCount, racesToAttempt); }
void AttemptRacesTeamGoal::OnRaceStarted(MissionRaceType raceType) {
  // Counts starts, not finishes. They wait in attemptCounter until the race is finished or left.
  if (TeamRaceTypeMatches(attemptRaceType, "attempt", raceType)) ++attemptCounter;
}
void AttemptRacesTeamGoal::OnFinishRace(bool, MissionRaceType raceType, float, int32_t, const std::string&) {
  // The counter is read and cleared before the tests below, so a race that does not count leaves
  // nothing behind for the next. A start, two restarts and a finish give 3 attempts.
  const int32_t attempts = attemptCounter;
  attemptCounter = 0;
  if (!TeamRaceTypeMatches(attemptRaceType, "attempt", raceType) || isCompleted()) return;
  progressGainLastTime = attempts;
  progressCount += attempts;
  localPlayerProgress += attempts;
  Toast();
  if (isCompleted()) RaiseCompletion();
}
void AttemptRacesTeamGoal::OnAbortCurrentRace(float, MissionRaceType raceType, bool dueToRestart) {
  // A restart keeps the counter: every restarted start counts when the race ends.
  if (!TeamRaceTypeMatches(attemptRaceType, "attempt", raceType) || dueToRestart) return;
  // The starts still count when the player leaves the race, but the last gain is set to zero and
  // no toast is shown.
  progressGainLastTime = 0;
  progressCount += attemptCounter;
  localPlayerProgress += attemptCounter;
  attemptCounter = 0;
}
void AttemptRacesTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = racesToAttempt;
}
void AttemptRacesTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
}
::TeamGoal::TeamGotoDestination AttemptRacesTeamGoal::GetGotoDestination() const {
  // 0 is jam and 2 is championship in the "attempt" family. Qualify and any both lead to the
  // career.
  if (attemptRaceType == 0) return TeamGotoDestination::Goto_jam;
  if (attemptRaceType == 2) return TeamGotoDestination::Goto_championship;
  return TeamGotoDestination::Goto_career;
}
std::string AttemptRacesTeamGoal::GetGotoDescriptionTerm() const {
  if (attemptRaceType == 0) return "Teams/Teams_goals_goToJam";
  if (attemptRaceType == 2) return "Teams/Teams_goals_goToChampionship";
  return "Teams/Teams_goals_goToCareer";
}
std::string AttemptRacesTeamGoal::GetProgressText(float) const { return Fraction(progressCount, racesToAttempt); }

void RaceTimeTeamGoal::Describe() {
  static const char* keys[] = {"Teams/Teams_goals_raceInJam",          "Teams/Teams_goals_raceInTeamJam",
                               "Teams/Teams_goals_raceInQualify",      "Teams/Teams_goals_raceInDuel",
                               "Teams/Teams_goals_raceInChampionship", "Teams/Teams_goals_raceInAny"};
  // This order of types (jam, team jam, qualify, duel, championship, any) is shared with the race
  // type table and the two go-to tables below; change them together.
  descriptionKey = keys[std::clamp(raceTypeRequirement, 0, 5)];
}
float RaceTimeTeamGoal::currentProgress() const { return Ratio(progressCount, secondsToReach); }
void RaceTimeTeamGoal::OnRaceStarted(MissionRaceType raceType) {
  // A new start of a matching race lets the next abort count again after a finish has blocked it.
  if (TeamRaceTypeMatches(raceTypeRequirement, "raceTime", raceType)) ignoreNextRestart = false;
}
void RaceTimeTeamGoal::Add(float raceDuration) {
  // Each race is cut to whole seconds before it is added, so 59.9 counts as 59. Both sums stop at
  // the goal's total.
  const int64_t s = static_cast<int64_t>(std::floor(raceDuration));
  progressCount = std::min<int64_t>(progressCount + s, secondsToReach);
  localPlayerProgress = std::min<int64_t>(localPlayerProgress + s, secondsToReach);
}
void RaceTimeTeamGoal::OnFinishRace(bool, MissionRaceType raceType, float raceDuration, int32_t, const std::string&) {
  if (!TeamRaceTypeMatches(raceTypeRequirement, "raceTime", raceType)) return;
  Add(raceDuration);
  // The gain is what the local player has added since the last mark, which includes attempts ended
  // by a restart. A restart after 20 seconds and a finish after 45 give 65.
  progressGainLastTime = static_cast<int32_t>(localPlayerProgress - localProgressAtLastTime);
  localProgressAtLastTime = localPlayerProgress;
  // An abort that arrives after this finish and before the next start would add the same race
  // again, so it is ignored.
  ignoreNextRestart = true;
  if (progressGainLastTime > 0) Toast();
}
void RaceTimeTeamGoal::OnAbortCurrentRace(float raceDuration, MissionRaceType raceType, bool dueToRestart) {
  if (!TeamRaceTypeMatches(raceTypeRequirement, "raceTime", raceType) || ignoreNextRestart) return;
  Add(raceDuration);
  // A restart leaves the mark alone, so its seconds appear in the toast of the next finish.
  // Leaving the race moves the mark, so those seconds count but are not shown later.
  if (!dueToRestart) localProgressAtLastTime = localPlayerProgress;
}
void RaceTimeTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = secondsToReach;
}
void RaceTimeTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
  progressGainLastTime = 0;
}
void RaceTimeTeamGoal::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  // The total is kept in seconds and shown in whole minutes.
  params["0"] = std::to_string(secondsToReach / 60);
}
std::string RaceTimeTeamGoal::GetProgressForToastText() const {
  if (progressGainLastTime == 0) return {};
  // Minutes and two-digit seconds: a gain of 65 gives "+1:05", with the zero added for seconds
  // below 10.
  const int32_t s = progressGainLastTime % 60;
  return "+" + std::to_string(progressGainLastTime / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}
::TeamGoal::TeamGotoDestination RaceTimeTeamGoal::GetGotoDestination() const {
  static const TeamGotoDestination to[] = {TeamGotoDestination::Goto_jam,          TeamGotoDestination::Goto_teamJam,
                                           TeamGotoDestination::Goto_career,       TeamGotoDestination::Goto_duel,
                                           TeamGotoDestination::Goto_championship, TeamGotoDestination::Goto_career};
  // Qualify and any both lead to the career. The clamp keeps the index within the six entries.
  return to[std::clamp(raceTypeRequirement, 0, 5)];
}
std::string RaceTimeTeamGoal::GetGotoDescriptionTerm() const {
  static const char* terms[] = {"Teams/Teams_goals_goToJam",          "Teams/Teams_goals_goToTeamJam",
                                "Teams/Teams_goals_goToCareer",       "Teams/Teams_goals_goToDuel",
                                "Teams/Teams_goals_goToChampionship", "Teams/Teams_goals_goToCareer"};
  return terms[std::clamp(raceTypeRequirement, 0, 5)];
}
std::string RaceTimeTeamGoal::GetProgressText(float) const { return Fraction(progressCount, secondsToReach); }

void WinRacesTeamGoal::Describe() {
  static const char* keys[] = {"Teams/Teams_goals_winJamRaces", "Teams/Teams_goals_winCareerRaces",
                               "Teams/Teams_goals_winDuelRaces", "Teams/Teams_goals_winChampionshipRaces",
                               "Teams/Teams_goals_winAnyRaces"};
  // The texts stand in the order of the "win" family: jam, career, duel, championship, any.
  descriptionKey = keys[std::clamp(winRaceType, 0, 4)];
}
float WinRacesTeamGoal::currentProgress() const { return Ratio(progressCount, racesToComplete); }
void WinRacesTeamGoal::OnFinishRace(bool didPlayerWin, MissionRaceType raceType, float, int32_t, const std::string&) {
  // Only a won race of the right type gets past this line; a lost one changes nothing, so there is
  // nothing to roll back.
  if (isCompleted() || !didPlayerWin || !TeamRaceTypeMatches(winRaceType, "win", raceType)) return;
  progressGainLastTime = 1;
  progressCount = std::min<int64_t>(progressCount + 1, racesToComplete);
  // The running and the stored number move together, since a win is final as soon as it is
  // counted.
  localPlayerProgress = storedLocalPlayerProgress = std::min<int64_t>(localPlayerProgress + 1, racesToComplete);
  Toast();
}
void WinRacesTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = racesToComplete;
}
void WinRacesTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
  progressGainLastTime = 0;
}
::TeamGoal::TeamGotoDestination WinRacesTeamGoal::GetGotoDestination() const {
  switch (winRaceType) {
    case 0:
      return TeamGotoDestination::Goto_jam;
    case 2:
      return TeamGotoDestination::Goto_duel;
    case 3:
      return TeamGotoDestination::Goto_championship;
    // Takes in 1 (career) and 4 (any).
    default:
      return TeamGotoDestination::Goto_career;
  }
}
std::string WinRacesTeamGoal::GetGotoDescriptionTerm() const {
  switch (winRaceType) {
    case 0:
      return "Teams/Teams_goals_goToJam";
    case 2:
      return "Teams/Teams_goals_goToDuel";
    case 3:
      return "Teams/Teams_goals_goToChampionship";
    default:
      return "Teams/Teams_goals_goToCareer";
  }
}
std::string WinRacesTeamGoal::GetProgressText(float) const { return Fraction(progressCount, racesToComplete); }

float OpenFreeBagsTeamGoal::currentProgress() const { return Ratio(progressCount, bagsToClaim); }
// Counts at once, because a claimed bag does not depend on how a race ends. The gain is set before
// the toast so that its text can show it.
void OpenFreeBagsTeamGoal::OnFreeStoreBagClaimed() {
  if (isCompleted()) return;
  ++localPlayerProgress;
  ++progressCount;
  progressGainLastTime = 1;
  Toast();
}
void OpenFreeBagsTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = bagsToClaim;
}
void OpenFreeBagsTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
}
std::string OpenFreeBagsTeamGoal::GetProgressText(float) const { return Fraction(progressCount, bagsToClaim); }

float TicketsTeamGoal::currentProgress() const { return Ratio(progressCount, ticketsToGift); }
void TicketsTeamGoal::OnTicketGifted() {
  if (isCompleted()) return;
  // The count stops at the total, and a call at the total shows no toast.
  if (progressCount < ticketsToGift) {
    ++progressCount;
    progressGainLastTime = 1;
    ++localPlayerProgress;
    Toast();
  }
  // Tested after the count has gone up, so the ticket that fills the goal also completes it in the
  // same call.
  if (isCompleted()) SetCompleted();
}
void TicketsTeamGoal::SetCompleted() {
  ::TeamGoal::SetCompleted();
  progressCount = ticketsToGift;
}
void TicketsTeamGoal::Reset() {
  ::TeamGoal::Reset();
  progressCount = localPlayerProgress = 0;
}
std::string TicketsTeamGoal::GetProgressText(float) const { return Fraction(progressCount, ticketsToGift); }

// Finds the list this goal belongs to, so that a goal of an earlier week is judged by its own
// week. The result may be null, and the callers test for it.
const UDTeams::TeamGoalList* CompleteAllOtherTeamGoals::Week() const {
  const auto& teams = PlayerData().teams.data;
  const auto* previous = teams.GetListOfPreviousTeamGoals();
  if (previous)
    for (const auto& g : *previous)
      if (g.get() == static_cast<const UDTeams::TeamGoal*>(this)) return previous;
  return teams.GetListOfCurrentWeekTeamGoals();
}
int64_t CompleteAllOtherTeamGoals::CompletedOthers() const {
  // Goals of this same kind are left out of the count. Asking this goal whether it is completed
  // would come back to this list and never end.
  const auto* week = Week();
  if (!week) return 0;
  int64_t done = 0;
  for (const auto& g : *week)
    if (g && !dynamic_cast<const UDTeams::CompleteAllOtherTeamGoals*>(g.get()) && g->isCompleted()) ++done;
  return done;
}
int64_t CompleteAllOtherTeamGoals::triggerAmount() const {
  const auto* week = Week();
  // One is taken off for this goal itself: a week of 5 goals needs 4. Without a list the total is
  // -1, which Ratio turns into a progress of 0.
  return week ? static_cast<int64_t>(week->size()) - 1 : -1;
}
bool CompleteAllOtherTeamGoals::isCompleted() const {
  const auto* week = Week();
  // A missing or empty list must not pass as completed, which the loop below would report because
  // it finds no open goal.
  if (!week || week->empty()) return false;
  // One open goal settles the answer. The test for this kind comes before isCompleted, which keeps
  // the method from calling itself.
  for (const auto& g : *week)
    if (g && !dynamic_cast<const UDTeams::CompleteAllOtherTeamGoals*>(g.get()) && !g->isCompleted()) return false;
  return true;
}
float CompleteAllOtherTeamGoals::currentProgress() const { return Ratio(CompletedOthers(), triggerAmount()); }
std::string CompleteAllOtherTeamGoals::GetProgressText(float) const {
  // Raises the -1 of a missing list to 0, so the text reads 0/0.
  return Fraction(CompletedOthers(), std::max<int64_t>(triggerAmount(), 0));
}

// ---------------------------------------------------------------------------------------------
// The section's kinds

namespace {
// Ties a type name to the class to build for it, among the kinds of the stored TeamGoal base.
template <class Mine, class Stored>
void Register(const char* name) {
  using Types = ZarnothUtils::JsonTypes<UDTeams::TeamGoal>;
  Types::Register<Mine>(name);
}
}  // namespace

// Reads and writes a goal through its stored base, so only the saved fields go into the JSON.
// Describe runs after reading because the text key depends on the fields just read.
#define TEAM_GOAL_JSON(Mine)                                                                          \
  void to_json(Json& j, const Mine& g) { UDTeams::to_json(j, static_cast<const UDTeams::Mine&>(g)); } \
  void from_json(const Json& j, Mine& g) {                                                            \
    UDTeams::from_json(j, static_cast<UDTeams::Mine&>(g));                                            \
    g.Describe();                                                                                     \
  }
TEAM_GOAL_JSON(FlipTeamGoal)
TEAM_GOAL_JSON(WhipOrScrubTeamGoal)
TEAM_GOAL_JSON(WheelieDurationTeamGoal)
TEAM_GOAL_JSON(AttemptRacesTeamGoal)
TEAM_GOAL_JSON(RaceTimeTeamGoal)
TEAM_GOAL_JSON(WinRacesTeamGoal)
#undef TEAM_GOAL_JSON
#define TEAM_GOAL_JSON(Mine)                                                                          \
  void to_json(Json& j, const Mine& g) { UDTeams::to_json(j, static_cast<const UDTeams::Mine&>(g)); } \
  void from_json(const Json& j, Mine& g) { UDTeams::from_json(j, static_cast<UDTeams::Mine&>(g)); }
TEAM_GOAL_JSON(OpenFreeBagsTeamGoal)
TEAM_GOAL_JSON(TicketsTeamGoal)
TEAM_GOAL_JSON(CompleteAllOtherTeamGoals)
#undef TEAM_GOAL_JSON

void RegisterTeamGoalKinds() {
  // Repeated calls register once, and a call made at the same time waits for the first to finish.
  // Goals have to be read after this; before it the names build the plain stored kinds, which lack
  // the behaviour defined here. The names must stay those the section uses, as they decide which
  // entry is replaced.
  static std::once_flag once;
  std::call_once(once, [] {
    // The section registered its stored kinds when it loaded; these names now build ours.
    Register<FlipTeamGoal, UDTeams::FlipTeamGoal>("FlipTeamGoal");
    Register<TicketsTeamGoal, UDTeams::TicketsTeamGoal>("TicketsTeamGoal");
    Register<OpenFreeBagsTeamGoal, UDTeams::OpenFreeBagsTeamGoal>("OpenFreeBagsTeamGoal");
    Register<WheelieDurationTeamGoal, UDTeams::WheelieDurationTeamGoal>("WheelieDurationTeamGoal");
    Register<WinRacesTeamGoal, UDTeams::WinRacesTeamGoal>("WinRacesTeamGoal");
    Register<WhipOrScrubTeamGoal, UDTeams::WhipOrScrubTeamGoal>("WhipOrScrubTeamGoal");
    Register<RaceTimeTeamGoal, UDTeams::RaceTimeTeamGoal>("RaceTimeTeamGoal");
    Register<AttemptRacesTeamGoal, UDTeams::AttemptRacesTeamGoal>("AttemptRacesTeamGoal");
    Register<CompleteAllOtherTeamGoals, UDTeams::CompleteAllOtherTeamGoals>("CompleteAllOtherTeamGoals");
  });
}
