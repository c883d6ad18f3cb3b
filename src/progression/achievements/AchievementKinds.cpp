/*
 * Turns race events into progress for each kind of achievement. Constructors call ReInit, which
 * restores progress from the player's saved data and marks goals that are already met. The flip,
 * air-time, upside-down, wheelie and whip kinds collect into per-race fields and add them to the
 * saved counters in OnFinishRace, where they also complete. Other kinds work from flags set
 * earlier in the race, or recount what the player owns or has finished. The counters are changed
 * in place in the Achievements section; only the championship kind saves that section itself.
 */
#include "progression/achievements/AchievementKinds.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/time/TimeUtil.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeManager.h"
#include "level/builder/LapLine.h"
#include "level/builder/Level.h"
#include "progression/career/CareerManager.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "userdata/RaceEvent.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace achievements {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A zero amount gives 0, here and in Ratio, so progress stays a finite number.
float Inverse(int32_t amount) { return amount != 0 ? 1.0f / static_cast<float>(amount) : 0.0f; }
float Ratio(float n, float target) { return target != 0 ? n / target : 0.0f; }

// A landing or air tick that counts: the rider is up and not within half a second of a respawn.
bool Counts(float seconds, const MissionPlayer& player) {
  // Taking the length away leaves the time between the respawn and the start of the jump. With a
  // respawn 2.0 s ago, a 1.2 s jump began 0.8 s after it and counts; a 1.8 s jump began after 0.2
  // s and does not.
  return !player.isRagdolling() && player.timeSinceRespawn() - seconds >= 0.5f;
}

// Day goals and streaks go by the server's date; the device's date below is only used to stamp a
// race finished without server time.
DateTime Today() { return TimeUtil::serverTimeLocal().Date(); }
DateTime DeviceDate() { return TimeUtil::localTime().Date(); }
// The smallest date stands for one that was never set.
bool Unset(const DateTime& d) { return d.Ticks() == DateTime::MinValue().Ticks(); }
bool SameDay(const DateTime& a, const DateTime& b) { return a.Date().Ticks() == b.Date().Ticks(); }
// Both sides are cut to midnight, so this counts calendar days: 23:59 to 00:01 the next day is 1.
// It is negative when `to` is the earlier date.
int32_t DaysBetween(const DateTime& from, const DateTime& to) { return (to.Date() - from.Date()).Days(); }

// The number after the first blank ("Zone 3" -> 3); -1 when there is none.
int32_t NumberAfterBlank(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return -1;
  std::istringstream in(text.substr(blank + 1));
  int32_t n = -1;
  // A failed read can leave 0 in n, so -1 is returned explicitly; "Zone x" must not become zone 0.
  if (!(in >> n)) return -1;
  return n;
}

bool FinishLineOf(const Level& level, engine::Vector3& out) {
  // Without a finish line `out` is left untouched, so callers keep the returned flag and test it
  // before using the position.
  if (!level.finishLine) return false;
  out = level.finishLine->transform().position();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flips

FlipAchievement::FlipAchievement(State s, int32_t a) : state(s), amount(a), inverseAmount(Inverse(a)) { ReInit(); }

void FlipAchievement::ReInit() {
  if (isCompleted_) return;
  currentFlipCount = currentFlipCountThisJump = 0;
  // Only the two totals have a saved counter. The single-race and single-jump kinds start from
  // zero and hide their bar.
  if (state == State::TotalBackflips || state == State::TotalFrontflips) {
    const int32_t n = state == State::TotalBackflips ? section().backflips : section().frontflips;
    if (n >= amount)
      SetCompleted();
    else
      currentProgress_ = inverseAmount * static_cast<float>(n);
  } else {
    forceHideProgressBar = true;
    currentProgress_ = 0;
  }
}

void FlipAchievement::Refresh() {
  currentProgress_ = inverseAmount * static_cast<float>(Multiple() ? currentFlipCountThisJump : currentFlipCount);
}

void FlipAchievement::Flip(bool back) {
  // Flips of the other direction are ignored, and once a jump has met the goal further flips
  // change nothing.
  if (Back() != back || multiFlipCompleted) return;
  if (Multiple()) {
    // OnAirTimeCompleted sets hasLanded, so for the single-jump kinds a flip reported after the
    // landing is not added.
    if (!hasLanded) {
      ++currentFlipCount;
      ++currentFlipCountThisJump;
    }
  } else {
    currentFlipCount = std::min(currentFlipCount + 1, amount);
  }
  Refresh();
}

void FlipAchievement::OnAirTimeCompleted(float, const MissionPlayer&) {
  hasLanded = true;
  if (!Multiple()) return;
  // The jump's count is tested before it is cleared for the next jump; the flag carries the
  // success on to the end of the race.
  if (currentFlipCountThisJump >= amount) multiFlipCompleted = true;
  currentFlipCountThisJump = 0;
}

void FlipAchievement::OnCrash() {
  // A crash ends a single-race or single-jump attempt. The totals keep this race's flips, which
  // are added at the finish.
  if (state != State::TotalBackflips && state != State::TotalFrontflips) Reset();
}

void FlipAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  bool met = false;
  if (state == State::TotalBackflips || state == State::TotalFrontflips) {
    int32_t& total = state == State::TotalBackflips ? section().backflips : section().frontflips;
    met = total + currentFlipCount >= amount;
    Refresh();
    total += currentFlipCount;
    // During the race Refresh shows this race's flips alone; from here progress is the saved
    // total. With an amount of 100, 40 saved and 5 new flips, it goes from 0.05 to 0.45.
    currentProgress_ = inverseAmount * static_cast<float>(total);
  } else {
    met = Multiple() ? multiFlipCompleted : currentFlipCount >= amount;
    if (met)
      Refresh();
    else
      Reset();
  }
  if (met)
    Complete();
  else
    currentFlipCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Air time

AirtimeAchievement::AirtimeAchievement(Scope s, float d) : scope(s), duration(d) {
  if (scope == Scope::SingleJump) forceHideProgressBar = true;
  ReInit();
}

// The target is rounded up to whole seconds for texts: 2.5 gives 3. Completion compares with the
// exact duration.
int32_t AirtimeAchievement::triggerAmount() const { return static_cast<int32_t>(std::ceil(duration)); }

void AirtimeAchievement::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  // A single jump is described in seconds, the other scope in minutes rounded up: 90 s is shown as
  // 2.
  const int32_t shown = scope == Scope::SingleJump
                            ? triggerAmount()
                            : static_cast<int32_t>(std::ceil(static_cast<double>(triggerAmount()) / 60.0));
  params["0"] = std::to_string(shown);
}

void AirtimeAchievement::ReInit() {
  if (isCompleted_) return;
  currentTime = 0;
  if (scope != Scope::TotalAirtime) return;
  if (section().totalAirtime >= duration)
    SetCompleted();
  else
    currentProgress_ = Clamp01(Ratio(section().totalAirtime, duration));
}

void AirtimeAchievement::OnAirTimeCompleted(float seconds, const MissionPlayer& player) {
  if (!Counts(seconds, player)) return;
  if (scope == Scope::SingleJump) {
    if (currentTime < duration) {
      // One jump has to reach the whole duration, so this holds either all of it or nothing. With
      // a target of 3 s, a 2.9 s jump leaves 0 and a 3.1 s jump stores 3, which later short jumps
      // cannot undo.
      currentTime = seconds >= duration ? duration : 0;
      currentProgress_ = Clamp01(Ratio(currentTime, duration));
    }
  } else {
    // The cap means one race adds at most a full target to the saved total.
    currentTime = std::min(currentTime + seconds, duration);
  }
}

void AirtimeAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (scope == Scope::SingleJump) {
    if (currentTime >= duration) Complete();
  } else {
    float& total = section().totalAirtime;
    total += currentTime;
    currentProgress_ = Clamp01(Ratio(total, duration));
    if (total >= duration) Complete();
  }
  // Cleared once it has been added, or the next race would add the same time again.
  currentTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Upside down

UpsideDownAchievement::UpsideDownAchievement(Scope s, float d) : scope(s), duration(d) {
  if (scope == Scope::SingleJump) forceHideProgressBar = true;
  ReInit();
}

// Rounds to the nearest whole number with halves to even, unlike the air-time kind, which rounds
// up: 2.5 gives 2 here and 3 there.
int32_t UpsideDownAchievement::triggerAmount() const { return static_cast<int32_t>(std::nearbyint(duration)); }

void UpsideDownAchievement::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(triggerAmount());
}

void UpsideDownAchievement::ReInit() {
  if (isCompleted_) return;
  // timer is the inverted time of the current jump, currentTime what the race has gathered from
  // completed jumps.
  currentTime = timer = 0;
  if (scope != Scope::Total) return;
  if (section().totalUpsideDownTime >= duration)
    SetCompleted();
  else
    currentProgress_ = Clamp01(Ratio(section().totalUpsideDownTime, duration));
}

void UpsideDownAchievement::OnAirTime(float seconds, const MissionPlayer& player) {
  if (!Counts(seconds, player)) {
    // A fall, or air time begun too soon after a respawn, throws away what this jump had gathered.
    timer = 0;
    return;
  }
  // Time is added only while the bike's angle is at least a quarter turn (pi/2 radians) from zero,
  // in either direction.
  if (std::fabs(player.bikeAngle()) < 1.5707964f) return;
  timer += seconds;
  // The total kind adds the race's earlier jumps to the one in the air; the saved total comes in
  // only at the finish.
  currentProgress_ = Clamp01(Ratio(timer + (scope == Scope::Total ? currentTime : 0), duration));
}

void UpsideDownAchievement::OnAirTimeCompleted(float seconds, const MissionPlayer& player) {
  if (!Counts(seconds, player)) return;
  if (scope == Scope::SingleJump) {
    if (currentTime >= duration) return;
    // All or nothing, as for air time: a jump with less than the full inverted time leaves 0, and
    // a success is kept until the race ends.
    currentTime = timer >= duration ? duration : 0;
    currentProgress_ = Clamp01(Ratio(currentTime, duration));
  } else {
    currentTime = std::min(currentTime + timer, duration);
  }
  timer = 0;
}

void UpsideDownAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (scope == Scope::SingleJump) {
    if (currentTime >= duration) Complete();
  } else {
    float& total = section().totalUpsideDownTime;
    total += currentTime;
    currentProgress_ = Clamp01(Ratio(total, duration));
    if (total >= duration) Complete();
  }
  currentTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Wheelies and nosies

WheelieDurationAchievement::WheelieDurationAchievement(State st, Scope sc, float d)
    : state(st), scope(sc), duration(d) {
  ReInit();
}

int32_t WheelieDurationAchievement::triggerAmount() const { return static_cast<int32_t>(std::ceil(duration)); }

void WheelieDurationAchievement::ReInit() {
  if (isCompleted_) return;
  // Only the total has a saved counter to restore; the other scopes start at 0 with the bar
  // hidden.
  if (scope != Scope::Total) {
    forceHideProgressBar = true;
    currentProgress_ = 0;
    return;
  }
  const float counter = state == State::Rear ? section().currentTimeWheelied : section().currentTimeNosied;
  // This sets progress only. A counter that has already reached the target completes at the next
  // finished race.
  currentProgress_ = Ratio(counter, static_cast<float>(triggerAmount()));
}

void WheelieDurationAchievement::Balance(float seconds) {
  // Balancing for less than half a second is too short to count in any scope.
  if (seconds < 0.5f) return;
  if (scope == Scope::Single) {
    // A single balance must last the whole duration by itself; in the other scopes the pieces add
    // up, capped at one full target a race.
    if (currentTime < duration) currentTime = seconds >= duration ? duration : 0;
  } else {
    currentTime = std::min(currentTime + seconds, duration);
  }
}

void WheelieDurationAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (scope == Scope::Total) {
    float& counter = state == State::Front ? section().currentTimeNosied : section().currentTimeWheelied;
    counter += currentTime;
    currentProgress_ = Clamp01(Ratio(counter, duration));
    // The total is measured against the rounded-up target: a duration of 10.5 needs a counter of
    // 11.
    if (counter >= static_cast<float>(triggerAmount())) Complete();
  } else if (currentTime >= duration) {
    Complete();
  }
  currentTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Crashes

CrashAchievement::CrashAchievement(int32_t c, Scope s) : crashes(c), scope(s) { ReInit(); }

void CrashAchievement::ReInit() {
  currentCrashes = 0;
  if (scope != Scope::TotalCrashes) return;
  if (section().crashes >= crashes)
    SetCompleted();
  else
    currentProgress_ = Ratio(static_cast<float>(section().crashes), static_cast<float>(crashes));
}

void CrashAchievement::OnBeforeTrickDetection(const MissionPlayer& p, const Level& level) {
  // The participant of this frame: a race's player outlives none of its frames.
  player = &p;
  // The finish line is looked up once and kept; a crash or the end of the race clears playerSet,
  // so the next frame looks again.
  if (!playerSet) {
    playerSet = true;
    hasFinishLine = scope == Scope::FinishLineCrash && FinishLineOf(level, finishLine);
  }
  // The fall is over once the rider is up again, and only then can OnCrash count another.
  if (hasCrashed && !p.isRagdolling()) hasCrashed = false;
}

void CrashAchievement::OnCrash() {
  if (hasCrashed) return;  // one count per fall
  ++currentCrashes;
  if (scope == Scope::FinishLineCrash && player && hasFinishLine && !crashedIntoFinishLine) {
    const engine::Vector3 rider = player->riderPosition();
    // The rider has to be well above the line and no more than 10 short of it. With the line at x
    // 100, y 2, a crash counts above y 7.5 and beyond x 90.
    if (rider.y > finishLine.y + 5.5f && rider.x > finishLine.x - 10.0f) crashedIntoFinishLine = true;
  }
  // The saved total grows at the crash itself, so crashes in a race that is then aborted still
  // count.
  if (scope == Scope::TotalCrashes) section().crashes += 1;
  hasCrashed = true;
  playerSet = false;
}

void CrashAchievement::EndRace() {
  playerSet = false;
  // The pointer belongs to the race that is ending, so it is dropped before that participant goes
  // away.
  player = nullptr;
  currentCrashes = 0;
}

void CrashAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (scope == Scope::FinishLineCrash) {
    if (crashedIntoFinishLine) Complete();
  } else if (scope == Scope::TotalCrashes) {
    currentProgress_ = Ratio(static_cast<float>(section().crashes), static_cast<float>(crashes));
    if (section().crashes >= crashes) Complete();
  }
  EndRace();
}

// This must be called before OnFinishRace, because EndRace there clears the crash count that is
// read here.
void CrashAchievement::OnFinishChampionshipRace(bool didPlayerWin) {
  if (scope != Scope::CrashWin) return;
  if (didPlayerWin && currentCrashes >= crashes) {
    Complete();
    EndRace();
  }
}

void CrashAchievement::OnAbortCurrentRace(float, MissionRaceType, bool) { EndRace(); }

// ---------------------------------------------------------------------------------------------
// Whips

WhipAchievement::WhipAchievement(int32_t a) : amount(a), inverseAmount(Inverse(a)) { ReInit(); }

void WhipAchievement::ReInit() {
  if (isCompleted_) return;
  currentWhipCount = 0;
  if (section().whips >= amount)
    SetCompleted();
  else
    currentProgress_ = inverseAmount * static_cast<float>(section().whips);
}

void WhipAchievement::OnAirTimeCompleted(float, const MissionPlayer&) {
  // A jump's whips join the race's count only when its air time completes, and the saved total
  // only at the finish.
  currentWhipCount += whipCountThisJump;
  whipCountThisJump = 0;
}

void WhipAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  int32_t& whips = section().whips;
  whips += currentWhipCount;
  currentProgress_ = inverseAmount * static_cast<float>(whips);
  if (whips >= amount) {
    Complete();
  } else {
    currentWhipCount = 0;
    whipCountThisJump = 0;
  }
}

void WhipPassingOpponentAchievement::ReInit() {
  if (!isCompleted_) Clear();
}

void WhipPassingOpponentAchievement::OnRankUpdated(int32_t oldRank, int32_t newRank) {
  // A smaller rank is a better place, so a drop in the number means that someone was passed.
  if (newRank < oldRank && isWhipping) hasWhippedPassingOpponent = true;
}

void WhipPassingOpponentAchievement::OnAirTimeCompleted(float, const MissionPlayer&) {
  isWhipping = false;
  // Passing during a whip is only a candidate; it becomes a success when the air time completes,
  // and OnFinishRace then turns it into the achievement.
  if (hasWhippedPassingOpponent) success = true;
  hasWhippedPassingOpponent = false;
}

void WhipPassingOpponentAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (success) Complete();
}

// ---------------------------------------------------------------------------------------------
// Wins

RaceWinsAchievement::RaceWinsAchievement(State s, MissionRaceType type, int32_t w, float t)
    : wins(w), time(t), state(s), raceType(type) {
  ReInit();
}

// Gives the days from the start date to the same day of the next month, cut to that month's
// length. From 15 January it is 31 - 15 + 15 = 31; from 31 January in a common year, 31 - 31 + 28
// = 28. Without a start date it is 30.
int32_t RaceWinsAchievement::MonthDays() const {
  const DateTime start = section().startDate;
  if (Unset(start)) return 30;
  const int y = start.Year(), m = start.Month(), d = start.Day();
  const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
  const int nd = std::min(d, DateTime::DaysInMonth(ny, nm));
  return DateTime::DaysInMonth(y, m) - d + nd;
}

void RaceWinsAchievement::ReInit() {
  if (isCompleted_) return;
  auto& s = section();
  const DateTime today = Today();
  int32_t n = 0;
  switch (state) {
    case State::TotalWins:
      n = s.raceTotalWins;
      break;
    case State::DailyWins:
      if (Unset(s.raceDailyDate)) s.raceDailyDate = today;
      // Yesterday's wins are cleared only when the server confirms the new day; without server
      // time the saved count stands.
      if (TimeUtil::hasServerTime() && !SameDay(s.raceDailyDate, today)) {
        s.raceDailyWins = 0;
        s.raceDailyDate = today;
      }
      n = s.raceDailyWins;
      break;
    case State::JamsWon:
      n = s.differentJamsTotal;
      break;
    case State::CloseWin:
    case State::DistanceWin:
      // These two are decided within one race by flags, so there is no saved counter to restore.
      return;
    case State::WeekWins:
    case State::MonthWins: {
      const bool week = state == State::WeekWins;
      DateTime& start = week ? s.weekDateStart : s.startDate;
      int32_t& streak = week ? s.weekWinStreak : s.monthWinStreak;
      int32_t& highest = week ? s.highestWeekWinStreak : s.highestMonthWinStreak;
      if (Unset(start)) start = today;
      // The start day is day 0, so an unbroken streak equals the day number until that day's win.
      // With a streak of 3 begun on Monday, Thursday gives 3 - 3 = 0 and Friday 4 - 3 = 1, both
      // kept; Saturday gives 2 and starts over. Streak uses the same limit.
      if (DaysBetween(start, today) - streak > 1) {
        highest = streak;
        streak = 0;
        start = today;
      }
      const int32_t target = week ? 7 : MonthDays();
      currentProgress_ = Ratio(static_cast<float>(streak), static_cast<float>(target));
      if (streak == target) SetCompleted();
      return;
    }
  }
  if (n >= wins)
    SetCompleted();
  else
    currentProgress_ = Ratio(static_cast<float>(n), static_cast<float>(wins));
}

void RaceWinsAchievement::OnBeforeTrickDetection(const MissionPlayer& p, const Level& level) {
  if (state != State::DistanceWin) return;
  player = &p;
  if (playerSet) return;
  playerSet = true;
  engine::Vector3 line;
  hasFinishLine = FinishLineOf(level, line);
  finishLineX = line.x;
}

void RaceWinsAchievement::OnRankUpdated(int32_t, int32_t newRank) {
  // Rank 0 is first place, so only taking the lead counts, and only when a finish line was found.
  if (state != State::DistanceWin || !player || !hasFinishLine || newRank != 0) return;
  const float x = player->riderPosition().x;
  // The lead must be taken in the last 5 units before the line: with the line at x 300, from 295
  // up to but not including 300.
  if (x >= finishLineX - 5.0f && x < finishLineX) didPassBeforeGoal = true;
}

void RaceWinsAchievement::OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime) {
  if (state != State::CloseWin) return;
  // A tie counts as a win, and the small allowance absorbs rounding in the times. With a limit of
  // 0.1 s, a lead of 0.1005 s passes and one of 0.102 s does not.
  if (playerFinishTime <= bestEnemyTime && time + 0.0009f >= bestEnemyTime - playerFinishTime) hadCloseWin = true;
}

void RaceWinsAchievement::Streak(bool week) {
  auto& s = section();
  if (!TimeUtil::hasServerTime()) {
    // Without server time the streak is left alone and only the device's date of this race is
    // noted.
    s.lastFinishRaceDate = DeviceDate();
    return;
  }
  const DateTime today = Today();
  DateTime& start = week ? s.weekDateStart : s.startDate;
  int32_t& streak = week ? s.weekWinStreak : s.monthWinStreak;
  int32_t& highest = week ? s.highestWeekWinStreak : s.highestMonthWinStreak;
  // Read before the start date can move, since MonthDays depends on it; progress below asks again
  // for the date then in force.
  const int32_t target = week ? 7 : MonthDays();
  const int32_t d = DaysBetween(start, today);
  const int32_t loginStreak = PlayerData().stats.data.loginStreak;
  bool reached = false;
  if (loginStreak != 0 && streak != 0 && d - streak < 2) {
    // Keeps an unbroken streak to one step a day. The first win makes it 1 on day 0; another that
    // day finds 0 below 1 and adds nothing, and the next day's win finds 1 and makes it 2.
    if (d >= streak) {
      ++streak;
      reached = streak == target;
    }
  } else {
    highest = streak;
    // The win that restarts a streak counts as its first day, hence 1 and not 0.
    streak = 1;
    start = today;
  }
  currentProgress_ = Ratio(static_cast<float>(streak), static_cast<float>(week ? 7 : MonthDays()));
  // Complete waits until progress is up to date, because it runs the completion callback.
  if (reached) Complete();
}

void RaceWinsAchievement::OnFinishRace(bool didPlayerWin, MissionRaceType type, float, int32_t, const std::string&) {
  if (!didPlayerWin || (type != raceType && raceType != MissionRaceType::Any)) return;
  auto& s = section();
  switch (state) {
    case State::TotalWins:
      s.raceTotalWins += 1;
      currentProgress_ = Ratio(static_cast<float>(s.raceTotalWins), static_cast<float>(wins));
      if (s.raceTotalWins >= wins) Complete();
      break;
    case State::DailyWins:
      if (TimeUtil::hasServerTime()) {
        const DateTime today = Today();
        // The first win of a new day starts the count at 1 instead of adding to the old day's.
        // Without server time the count does not change.
        if (SameDay(s.raceDailyDate, today)) {
          s.raceDailyWins += 1;
        } else {
          s.raceDailyWins = 1;
          s.raceDailyDate = today;
        }
      } else {
        s.lastFinishRaceDate = DeviceDate();
      }
      currentProgress_ = Ratio(static_cast<float>(s.raceDailyWins), static_cast<float>(wins));
      if (s.raceDailyWins >= wins) Complete();
      break;
    // Jams are counted in OnEventRaceWon, which knows which event was won.
    case State::JamsWon:
      break;
    case State::CloseWin:
      // The flag comes from OnFinishTimesCollected, so the finish times must be delivered before
      // this event.
      if (hadCloseWin) Complete();
      break;
    case State::DistanceWin:
      if (didPassBeforeGoal) Complete();
      break;
    case State::WeekWins:
      Streak(true);
      break;
    case State::MonthWins:
      Streak(false);
      break;
  }
}

void RaceWinsAchievement::OnEventRaceWon(const RaceEvent& raceEvent) {
  if (state != State::JamsWon || raceEvent.typeEnum != RaceEvent::Type::Jam) return;
  auto& s = section();
  // An event whose id and group the section already holds adds nothing, as the goal asks for
  // different jams.
  if (s.CheckIfEventIdExist(raceEvent.id, raceEvent.groupId.value_or(""))) return;
  s.differentJamsTotal += 1;
  currentProgress_ = Ratio(static_cast<float>(s.differentJamsTotal), static_cast<float>(wins));
  if (s.differentJamsTotal >= wins) Complete();
}

std::string RaceWinsAchievement::GetProgressText(float progress) const {
  // A month has no fixed target, so its text uses the length computed from the start date.
  return CountText(state == State::MonthWins ? MonthDays() : wins, progress);
}

// ---------------------------------------------------------------------------------------------
// Finished races, Christmas

CompleteRacesAchievement::CompleteRacesAchievement(int32_t r) : requiredRaces(r) { ReInit(); }

void CompleteRacesAchievement::ReInit() {
  if (isCompleted_) return;
  if (section().racesCompleted >= requiredRaces)
    SetCompleted();
  else
    currentProgress_ = Ratio(static_cast<float>(section().racesCompleted), static_cast<float>(requiredRaces));
}

void CompleteRacesAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  int32_t& done = section().racesCompleted;
  // Each finished race counts, won or lost and of whatever type.
  done += 1;
  currentProgress_ = Ratio(static_cast<float>(done), static_cast<float>(requiredRaces));
  if (done >= requiredRaces) Complete();
}

HolidayRaceAchievement::HolidayRaceAchievement(int32_t w) : wins(w) { ReInit(); }

void HolidayRaceAchievement::SetWindow(const DateTime& today) {
  // The window opens one second into 24 December and closes with the last second of the 25th, in
  // the year of the date passed in.
  christmasEve = DateTime(today.Year(), 12, 24, 0, 0, 1);
  christmasDay = DateTime(today.Year(), 12, 25, 23, 59, 59);
  windowSet = true;
}

void HolidayRaceAchievement::ReInit() {
  if (isCompleted_ || !TimeUtil::hasServerTime()) return;
  auto& s = section();
  const DateTime now = TimeUtil::serverTimeLocal();
  const DateTime today = now.Date();
  SetWindow(today);
  // The day's wins and their date are shared with the daily-wins kind. Whichever gets here first
  // on a new day clears them, and the other then finds today's date already set.
  if (!SameDay(s.raceDailyDate, today)) {
    s.raceDailyWins = 0;
    s.raceDailyDate = today;
  }
  if (s.raceDailyWins >= wins && InWindow(now))
    SetCompleted();
  else
    currentProgress_ = Ratio(static_cast<float>(s.raceDailyWins), static_cast<float>(wins));
}

void HolidayRaceAchievement::OnFinishRace(bool, MissionRaceType, float, int32_t, const std::string&) {
  if (isCompleted_ || !TimeUtil::hasServerTime()) return;
  const DateTime now = TimeUtil::serverTimeLocal();
  // ReInit sets no window without server time, so it may still have to be made here.
  if (!windowSet) SetWindow(now.Date());
  // Finishing is enough, a win is not needed. A goal above one is only met in ReInit, against the
  // day's wins.
  if (InWindow(now) && wins <= 1) Complete();
}

// ---------------------------------------------------------------------------------------------
// Skills, sweeps, collections, championships

SkillsCompleteAchievement::SkillsCompleteAchievement(SkillInfo s) : skill(std::move(s)) { ReInit(); }

void SkillsCompleteAchievement::ReInit() {
  if (isCompleted_) return;
  numberOfCompletedTracks = 0;
  for (const std::string& track : skill.trackInfoIds)
    if (std::find(skill.completedTrackIds.begin(), skill.completedTrackIds.end(), track) !=
        skill.completedTrackIds.end())
      ++numberOfCompletedTracks;
  // Complete is used rather than SetCompleted, so a later ReInit also runs the callback; during
  // construction none is set yet. A skill without tracks completes at once.
  if (numberOfCompletedTracks >= static_cast<int32_t>(skill.trackInfoIds.size())) Complete();
}

std::string SkillsCompleteAchievement::GetProgressText(float) const {
  return std::to_string(numberOfCompletedTracks) + "/" + std::to_string(skill.trackInfoIds.size());
}

SweepAchievement::SweepAchievement(std::string z, int32_t wins, int32_t challenges)
    : zoneName(std::move(z)), careerWins(wins), challengesCompleted(challenges) {
  zoneNr = zoneName == "All" ? -1 : NumberAfterBlank(zoneName);
  ReInit();
}

bool SweepAchievement::Evaluate() {
  const int32_t maxZone = CareerManager::currentMaxZoneNumber;
  const auto& done = PlayerData().missions.data.completedTrackChallenges;
  int32_t winsSum = 0, challengesSum = 0;
  float completion = 0;
  auto count = [&](int32_t n) {
    // Zones are numbered from 1 but stored from 0; the tracks below run from 0 here and from 1 in
    // GetTrack.
    auto& zone = PlayerData().careerZoneProgress[static_cast<size_t>(n - 1)].data;
    const int32_t tracks = zone.totalTracks();
    for (int32_t i = 0; i < tracks; ++i) {
      const auto* progress = zone.GetTrackProgress(i);
      // Placement 0 is first place, so this counts tracks won at least once.
      if (progress && progress->bestPlacement == 0) ++winsSum;
      for (const auto& challenge : MissionManager::instance().GetTrack(n, i + 1).challenges)
        if (challenge && std::find(done.begin(), done.end(), challenge->id) != done.end()) ++challengesSum;
    }
    completion += zone.GetNormalizedZoneCompletion();
  };
  // The name is tested too, because a zone name without a number also gives -1 and must not count
  // as all zones.
  if (zoneNr == -1 && zoneName == "All") {
    for (int32_t n = 1; n <= maxZone; ++n) count(n);
    // The average over the zones: completions of 1, 0.5 and 0 give 0.5.
    currentProgress_ = completion / static_cast<float>(maxZone);
  } else if (zoneNr >= 1 && zoneNr <= maxZone) {
    count(zoneNr);
    currentProgress_ = completion;
  }
  currentWins = winsSum;
  currentChallengesCompleted = challengesSum;
  // Both counts have to equal their targets: with targets of 10 and 5, ten wins and four
  // challenges are not enough.
  return currentWins == careerWins && currentChallengesCompleted == challengesCompleted;
}

void SweepAchievement::ReInit() {
  if (isCompleted_) return;
  if (Evaluate()) SetCompleted();
}

void SweepAchievement::OnCareerRaceEnded() {
  if (Evaluate()) Complete();
}

std::string SweepAchievement::GetProgressText(float) const {
  return std::to_string(currentWins + currentChallengesCompleted) + "/" +
         std::to_string(careerWins + challengesCompleted);
}

BikeCollectAchievement::BikeCollectAchievement(const std::string& name, std::vector<std::string> ids)
    : parts(std::move(ids)) {
  achievementName = name;
  for (const auto& id : parts) partsOwned[id] = false;
  numberOfParts = static_cast<int32_t>(parts.size());
  // The name carries the tier and rarity: "Bike3_Rare_Set" would give tier 3, from the last
  // character before the first "_", and rarity "Rare", up to the next "_" or the end.
  const size_t cut = name.find('_');
  const std::string first = name.substr(0, cut);
  if (cut != std::string::npos) {
    const size_t next = name.find('_', cut + 1);
    rarity = name.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
  }
  if (!first.empty() && first.back() >= '0' && first.back() <= '9') bikeTier = first.back() - '0';
  ReInit();
}

// True for an empty list, so a collection without parts is complete from the start.
bool BikeCollectAchievement::AllOwned() const {
  for (const auto& id : parts) {
    const auto it = partsOwned.find(id);
    if (it == partsOwned.end() || !it->second) return false;
  }
  return true;
}

void BikeCollectAchievement::CheckCompletion() {
  numberOfPartsOwned = 0;
  BikeUpgradeManager& upgrades = BikeUpgrades();
  // Parts count only once the bike of this tier is owned; until then the owned count is 0.
  if (upgrades.OwnsBike(bikeTier)) {
    for (const auto& id : parts) {
      const BikePart* part = upgrades.GetBikePart(id);
      if (part && part->isOwned()) {
        partsOwned[id] = true;
        ++numberOfPartsOwned;
      }
    }
  }
  currentProgress_ = Ratio(static_cast<float>(numberOfPartsOwned), static_cast<float>(numberOfParts));
}

void BikeCollectAchievement::ReInit() {
  if (isCompleted_) return;
  CheckCompletion();
  if (AllOwned()) SetCompleted();
}

void BikeCollectAchievement::OnBikePartUnlocked(const BikePart& part) {
  if (isCompleted_ || part.tier != bikeTier) return;
  const auto wanted = BikePartRarityTools::GetRarityFromString(rarity);
  // A rarity text that names no known rarity matches no part.
  if (!wanted || *wanted != part.rarity) return;
  partsOwned[part.id] = true;
  ++numberOfPartsOwned;
  currentProgress_ = Ratio(static_cast<float>(numberOfPartsOwned), static_cast<float>(numberOfParts));
  // Completion goes by the marks on the listed parts, not by the count.
  if (AllOwned()) Complete();
}

ChampionshipAchievement::ChampionshipAchievement(State s, int32_t a, std::string z)
    : state(s), amount(a), championshipZone(std::move(z)), zoneNr(NumberAfterBlank(championshipZone)) {
  ReInit();
}

namespace {
// Returns a reference, so ReInit can read a step's flag and OnChampionshipFinished can set it.
// Top1 leaves the switch for the return at the end.
bool& Flag(ZarnNet::Glimra::UserData::Achievements::ChampionshipScore& score, ChampionshipAchievement::State state) {
  using S = ChampionshipAchievement::State;
  switch (state) {
    case S::FirstChampionship:
      return score.firstChampionship;
    case S::Top25:
      return score.top25;
    case S::Top10:
      return score.top10;
    case S::Top3:
      return score.top3;
    case S::Top1:
      break;
  }
  return score.top1;
}
}  // namespace

void ChampionshipAchievement::ReInit() {
  if (Flag(section().GetChampionship(championshipZone), state)) SetCompleted();
}

void ChampionshipAchievement::OnChampionshipFinished(int32_t zoneNumber, int64_t playerRank) {
  if (zoneNumber != zoneNr) return;
  auto& score = section().GetChampionship(championshipZone);
  bool applies = false;
  // Each step after the first also needs the flag of the one before, so they must hear a finish in
  // order. Rank 2 in a new zone can pass the first, top 25, top 10 and top 3 steps in turn, but
  // not top 1.
  switch (state) {
    case State::FirstChampionship:
      applies = true;
      break;
    case State::Top25:
      applies = playerRank <= 25 && score.firstChampionship;
      break;
    case State::Top10:
      applies = playerRank <= 10 && score.top25;
      break;
    case State::Top3:
      applies = playerRank <= 3 && score.top10;
      break;
    case State::Top1:
      applies = playerRank == 1 && score.top3;
      break;
  }
  if (!applies) return;
  // Set before Complete, so whatever the callback runs already sees this step as reached; the save
  // comes last and covers both.
  Flag(score, state) = true;
  Complete();
  PlayerData().achievements.Save();
}

}  // namespace achievements
