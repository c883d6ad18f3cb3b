/*
 * Tracks a monthly season of daily races: which days exist, how many attempts adverts have earned,
 * the best placement and when old seasons go. CreateAndMoveToSeason is the way into a month: it
 * sets the current date, purges by it, creates the season if needed and prepares the day.
 * GetDayProgress then hands out that day with the ad-free allowance applied. Completion,
 * allowances and the reset values are read from remote config at each call, and time comes from
 * DailyDashClock. Nothing here saves the record.
 */
#include "userdata/sections/DailyDash.h"

#include <cstdio>

#include "core/Time.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using Day = DailyDash::Day;
using Season = DailyDash::Season;

USERDATA_RECORD_JSON(Day, date, group, bestTime, bestPlacement, attemptsUsed, attemptsGained, attemptsThirdPlace,
                     attemptsSecondPlace, attemptsFirstPlace, adsWatched, adsWatchedThisSession, sessionsUsed,
                     lastAdWatchedTime, lastAttemptTime, hasClaimedReward)
USERDATA_RECORD_JSON(Season, date, claimedRewards, days)
USERDATA_RECORD_JSON(DailyDash, currentDate, seasonProgresses)

namespace {

// Shared by all callers of the clock, so code that runs within one frame sees the same time. A
// fixed time, when set, wins over the sample.
struct ClockState {
  int64_t frame = -1;
  DateTime sampled;
  std::optional<DateTime> fixed;
};
ClockState& Clock() {
  static ClockState s;
  return s;
}

const GameABTests::DailyDash& AB() { return GameABTests::dailyDash(); }

}  // namespace

DateTime DailyDashClock::now() {
  ClockState& s = Clock();
  if (s.fixed) return *s.fixed;
  const int64_t frame = engine::Time::frameCount();
  if (frame != s.frame) {
    s.frame = frame;
    s.sampled = ZarnothUtils::TimeUtil::serverTimeLocal();
  }
  return s.sampled;
}

bool DailyDashClock::IsDateActive(const DateTime& date) { return date.Date() >= now().Date(); }

void DailyDashClock::SetFixedNow(std::optional<DateTime> fixed) {
  Clock().fixed = fixed;
  // Forgets the sampled frame, so dropping a fixed time takes a new sample even within the same
  // frame.
  Clock().frame = -1;
}

// The test above 0 is needed because a day that was never reset holds 0, which would pass the
// upper limit.
bool Day::isCompleted() const { return bestPlacement > 0 && bestPlacement <= AB().completeTrackPlacement.Get(); }

void Day::Reset() {
  group = AB().defaultGroup.Get();
  bestTime = 0;
  bestPlacement = 4;
  attemptsUsed = 0;
  attemptsGained = AB().startingAttempts.Get();
  attemptsThirdPlace = attemptsSecondPlace = attemptsFirstPlace = 0;
  adsWatched = adsWatchedThisSession = sessionsUsed = 0;
  hasClaimedReward = false;
  lastAdWatchedTime = DateTime();
  lastAttemptTime = DateTime();
  // Has to come last: it overwrites the advert counters and attempts that were just set to their
  // starting values.
  ApplyFreeFromAdsIfNeeded();
}

// Gives an ad-free player the attempts that watching every advert would earn. With 3 starting
// attempts, 2 adverts a session, 3 sessions and 1 attempt per advert, adsWatched is 6 and
// attemptsGained 9. The values are assigned, not added, so GetDayProgress can call this
// repeatedly; attemptsUsed is left alone, and past days are not touched.
void Day::ApplyFreeFromAdsIfNeeded() {
  const auto& exempt = UserDataServices::Get().isFreeFromAds;
  if (!exempt || !DailyDashClock::IsDateActive(date) || !exempt()) return;
  adsWatchedThisSession = AB().allowedAdsPerSession.Get();
  sessionsUsed = AB().sessionsPerDay.Get();
  adsWatched = adsWatchedThisSession * sessionsUsed;
  attemptsGained = AB().startingAttempts.Get() + AB().attemptsPerAdWatched.Get() * adsWatched;
}

void Day::IncrementWatchedAds() {
  ++adsWatched;
  ++adsWatchedThisSession;
  lastAdWatchedTime = DailyDashClock::now();
  attemptsGained += AB().attemptsPerAdWatched.Get();
  // The advert that fills a session closes it: with 2 allowed, the second advert sets the session
  // count back to 0 and uses up one session.
  if (adsWatchedThisSession == AB().allowedAdsPerSession.Get()) {
    adsWatchedThisSession = 0;
    ++sessionsUsed;
  }
}

// Each place counter grows only while the best result is still worse than that place, so it ends
// as the number of attempts needed to reach it. If attempt 1 gives third and attempt 2 gives
// first, the counters stop at third 1, second 2, first 2. The best placement must therefore still
// be the one from before this attempt.
void Day::ConsumeAttempt() {
  ++attemptsUsed;
  if (bestPlacement == 0 || bestPlacement >= 4) {
    ++attemptsFirstPlace;
    ++attemptsSecondPlace;
    ++attemptsThirdPlace;
  } else if (bestPlacement == 3) {
    ++attemptsFirstPlace;
    ++attemptsSecondPlace;
  } else if (bestPlacement == 2) {
    ++attemptsFirstPlace;
  }
  lastAttemptTime = DailyDashClock::now();
}

Season Season::Create(const DateTime& date) {
  Season s;
  s.date = date;
  s.FillMissingDays();
  return s;
}

bool Season::FillMissingDays() {
  const int count = DateTime::DaysInMonth(date.Year(), date.Month());
  bool added = false;
  while (days.size() < static_cast<size_t>(count)) {
    Day day;
    // The list position gives the date, so the existing days must run from day 1 without gaps: 28
    // entries in a 31-day month gain days 29, 30 and 31. Added days are not reset and have no
    // attempts yet.
    day.date = DateTime(date.Year(), date.Month(), static_cast<int>(days.size()) + 1);
    days.push_back(day);
    added = true;
  }
  return added;
}

int32_t Season::completedTracks() const {
  int32_t n = 0;
  for (const auto& d : days)
    if (d.isCompleted()) ++n;
  return n;
}

Day* Season::GetRewardUnlockedDay(int32_t index) {
  int32_t seen = 0;
  for (auto& d : days) {
    if (!d.isCompleted()) continue;
    // Compares before counting, so index 0 is the first completed day. With days 2, 5 and 9
    // completed, index 1 gives day 5 and index 3 gives none.
    if (seen++ == index) return &d;
  }
  return nullptr;
}

// Looks only at the day of the month, so the caller must already have picked the season for that
// month, as GetDayProgress does.
Day* Season::GetDay(const DateTime& day) {
  const size_t i = static_cast<size_t>(day.Day() - 1);
  return i < days.size() ? &days[i] : nullptr;
}

std::string DailyDash::SeasonKey(const DateTime& date) {
  char text[32];
  std::snprintf(text, sizeof text, "dd-season-%04d-%02d", date.Year(), date.Month());
  return text;
}

Season* DailyDash::GetSeasonProgress(const DateTime& date) {
  const auto it = seasonProgresses.find(SeasonKey(date));
  return it == seasonProgresses.end() ? nullptr : &it->second;
}

Day* DailyDash::GetDayProgress(const DateTime& date) {
  Season* season = GetSeasonProgress(date);
  Day* day = season ? season->GetDay(date) : nullptr;
  if (day) day->ApplyFreeFromAdsIfNeeded();
  return day;
}

Season& DailyDash::CreateSeasonProgress(const DateTime& date) {
  const std::string key = SeasonKey(date);
  auto it = seasonProgresses.find(key);
  if (it == seasonProgresses.end()) it = seasonProgresses.emplace(key, Season::Create(date)).first;
  return it->second;
}

Season& DailyDash::CreateAndMoveToSeason(const DateTime& date) {
  // Set before the purge, which measures the age of seasons from it.
  currentDate = date;
  PurgeSeasons();
  Season& season = CreateSeasonProgress(date);
  // A day with an attempt started keeps its state; adverts are offered only with no attempt
  // left, so a day reset here has earned nothing yet.
  if (Day* day = season.GetDay(date); day && day->attemptsUsed == 0) day->Reset();
  if (const auto& dots = UserDataServices::Get().updateDailyDashNotification) dots();
  return season;
}

// Age is counted in calendar months, ignoring the day. With currentDate in July, a January season
// is 6 months old and goes, while a February one at 5 stays; seasons dated later than currentDate
// are kept. The keys are copied first because erasing inside a loop over the map would break its
// iterator. Pointers into an erased season become invalid.
void DailyDash::PurgeSeasons() {
  std::vector<std::string> keys;
  for (const auto& [key, season] : seasonProgresses) keys.push_back(key);
  for (const auto& key : keys) {
    const Season& season = seasonProgresses.at(key);
    if (season.date > currentDate) continue;
    const int months = (currentDate.Year() - season.date.Year()) * 12 + currentDate.Month() - season.date.Month();
    if (months > expireSeasonAfterMonths - 1) seasonProgresses.erase(key);
  }
}

void DailyDash::OnLoad() {
  // A season from elsewhere may list fewer days than its month has.
  for (auto& [key, season] : seasonProgresses) season.FillMissingDays();
}

}  // namespace ZarnNet::Glimra::UserData
