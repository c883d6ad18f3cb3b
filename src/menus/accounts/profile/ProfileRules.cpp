/*
 * Computes display texts and decisions for the profile screens from the values its callers pass
 * in. Nothing here saves a profile: IsRatePromptDue and UpdateReward may alter the record they are
 * given and report it through changed, and the caller then has to write it. CountRatePromptShowing
 * sets the count and time that the next IsRatePromptDue reads, so it belongs after each showing.
 * For a rename, CheckName judges the typed name, NameChange picks the step, and
 * RememberPreviousName records the old name after acceptance.
 */
#include "menus/accounts/profile/ProfileRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

#include "foundation/build/VersionNumber.h"
#include "foundation/remote/SettingDate.h"
#include "foundation/time/DotNetFormat.h"
#include "foundation/time/TimeUtil.h"
#include "net/UsernameValidator.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace ProfileRules {

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DotNetFormat;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

// Negative values and those that are not finite become 0, and the fraction of a second is dropped:
// 61.9 is shown as 61 seconds.
std::string Duration(double seconds) {
  const double whole = std::isfinite(seconds) ? std::floor(std::max(0.0, seconds)) : 0.0;
  return TimeUtil::ToUIString(TimeSpan::FromSeconds(whole), -10, true);
}

std::string Count(int64_t value) { return std::to_string(value); }

// A whole-number mean, "-" when it is 0 or nothing was counted.
std::string MeanOrDash(int64_t sum, int64_t count) {
  if (count <= 0) return "-";
  const int64_t mean = sum / count;
  return mean == 0 ? "-" : std::to_string(mean);
}

// .NET's "P": the fraction times 100 with two decimals, then " %".
std::string Percent(double fraction) { return DotNetFormat::FixedHalfAwayFromZero(fraction * 100.0, 2, false) + " %"; }

// UTF-8 continuation bytes have the bit pattern 10xxxxxx and are skipped, so a letter of two bytes
// counts as one.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

bool IsHiddenStatRow(int row) {
  return std::find(std::begin(kHiddenStatRows), std::end(kHiddenStatRows), row) != std::end(kHiddenStatRows);
}

std::string Highlighted(const std::string& value) { return "<color=#ffd02e>" + value + "</color>"; }

// StatValues relies on the "0" for its unguarded divisions: with no time played, crashes per
// minute is infinite or NaN.
std::string Rate(double value) { return std::isfinite(value) ? DotNetFormat::FormatValue(value, "0.0") : "0"; }

std::vector<std::vector<std::string>> StatValues(const ZarnNet::Glimra::UserData::Stats& s, const StatSources& src) {
  const double km = s.distanceTraveled / 1000.0;
  // The miles factor is taken in single precision.
  const double miles = km * static_cast<double>(0.621371f);
  const double minutes = s.timePlayed / 60.0;
  // Whole seconds expressed in minutes, not whole minutes: 90.7 seconds give 90 / 60 = 1.5.
  const double wholeMinutes = std::floor(s.timePlayed) / 60.0;
  const double flips = static_cast<double>(s.backflips + s.frontflips);
  double completion = 0;
  for (float zone : src.zoneCompletions) completion += zone;
  if (!src.zoneCompletions.empty()) completion /= static_cast<double>(src.zoneCompletions.size());
  std::string mostPlayed = "-";
  int64_t mostPlays = 0;
  // The test for "-" lets the first track in even with 0 plays; after that a tie keeps the earlier
  // one.
  for (const auto& [track, plays] : s.tracksPlayedAmount)
    if (mostPlayed == "-" || plays > mostPlays) {
      mostPlayed = track;
      mostPlays = plays;
    }
  const auto lastLogin = s.lastLoginDateStats == 0 ? DateTime::MinValue()
                                                   : ZarnNet::Glimra::UserData::Stats::FromBinary(s.lastLoginDateStats);
  // The position in this list is the row number that IsHiddenStatRow tests, so inserting or moving
  // a row means adjusting kHiddenStatRows, and a new row kStatRows too; whipTime, for one, is the
  // hidden row 12.
  return {
      {Count(src.achievementBackflips), Count(src.achievementFrontflips),
       Count(src.achievementBackflips + src.achievementFrontflips)},
      {Count(s.backflips), Count(s.frontflips), Count(s.backflips + s.frontflips)},
      {Count(s.careerTracksPlayed)},
      {Count(s.crashes)},
      {Rate(km), Rate(miles)},
      {Duration(s.timePlayed)},
      {Count(s.totalAttempts)},
      {Rate(s.timePlayed / static_cast<double>(s.totalAttempts))},
      {Rate(static_cast<double>(s.crashes) / minutes)},
      {Rate(static_cast<double>(s.crashes) / km)},
      {Rate(flips / wholeMinutes)},
      {Rate(flips / km)},
      {Duration(s.whipTime)},
      {Duration(s.airtime)},
      {Duration(s.longestAirtime)},
      {Duration(s.wheelies)},
      {Duration(s.longestWheelie)},
      {src.ownWallet ? Count(src.totalHard) : "-"},
      {src.ownWallet ? Count(src.totalSoft) : "-"},
      {Percent(completion)},
      {Count(s.careerAttempts)},
      {Count(s.careerWins)},
      {Count(s.careerTop3)},
      {Count(s.championshipsPlayed)},
      {Count(s.championshipsWon)},
      {Count(s.championshipsTop3)},
      {Count(s.championshipsTop10)},
      {MeanOrDash(s.championshipsRankSum, s.championshipsPlayed)},
      {Count(s.eventRacesWon)},
      {Count(s.eventsEntered)},
      {Count(s.eventAttemps)},
      {s.highestJamGlobalRank == 0 ? "-" : Count(s.highestJamGlobalRank)},
      {MeanOrDash(s.eventJamRankSum, s.jamsEntered)},
      {Count(s.totalWins)},
      {TimeUtil::ToTimeAgo(lastLogin)},
      {mostPlayed, Count(mostPlays)},
      {Count(s.longestVersusWinStreak)},
      {Duration(s.scrubTime)},
  };
}

XpLine LevelLine(int level, int64_t currentXp, int64_t xpForNextLevel) {
  XpLine line;
  if (level >= 99) {
    line.term = "Popup/ProfileWidget/MaxLevel";
  } else {
    line.term = "Popup/ProfileWidget/RepLeft";
    line.params = {std::to_string(xpForNextLevel - currentXp), std::to_string(level + 1)};
  }
  // At level 10 with 300 of 1000 the parameters are 700 and 11 and the slider is 0.3. A next-level
  // amount of 0 or less gives 0 instead of a division by zero.
  line.slider = currentXp == 0 || xpForNextLevel <= 0
                    ? 0.0f
                    : static_cast<float>(static_cast<double>(currentXp) / static_cast<double>(xpForNextLevel));
  return line;
}

int LevelRankNumber(int level) {
  if (level > 100) return 1;
  const int steps[] = {15, 30, 45, 60, 75, 90};
  // The first step above the level decides: 14 gives 1, 15 gives 2, 89 gives 6, and 90 to 100 pass
  // all steps and give 7.
  for (int i = 0; i < 6; ++i)
    if (level < steps[i]) return i + 1;
  return 7;
}

std::string LastLoginText(const DateTime& lastLogin, const std::optional<DateTime>& server) {
  if (!server) return "Last login: <color=#FFD100>" + lastLogin.ToString("MM/dd/yyyy") + "</color>";
  // Dropping the time of day first makes a login at 23:50 count as Yesterday at 00:10, twenty
  // minutes later.
  const auto days = static_cast<int64_t>(std::floor((server->Date() - lastLogin.Date()).TotalDays()));
  if (days == 0) return "Days since last login: <color=#00ff00>Today</color>\n";
  if (days == 1) return "Days since last login: <color=#00ff00>Yesterday</color>\n";
  return "Days since last login: <color=#FFD100>" + std::to_string(days) + "</color> days ago\n";
}

bool IsRatePromptDue(ZarnNet::Glimra::UserData::Profile& p, int zone, int completedTracks, int racesWon,
                     const DateTime& nowUtc, bool& changed) {
  changed = false;
  if (p.hasRatedApp) return false;
  // After three showings the prompt rests until more than 366 days have passed since the last one.
  // The reset stands even if a later test returns false, so changed has to be heeded whatever the
  // result.
  if (p.rateUsPromptDisplayCountThisYear >= 3) {
    if (!(nowUtc - p.lastShownRateUsPrompt > TimeSpan::FromDays(366))) return false;
    p.rateUsPromptDisplayCountThisYear = 0;
    changed = true;
  }
  if (zone < 2) return false;
  // A first showing needs just three completed tracks in zone 2 or later; neither the wait nor the
  // races won are looked at.
  if (completedTracks >= 3 && p.rateUsPromptDisplayCountThisYear == 0) return true;
  if (zone == 2 && completedTracks < 4) return false;
  TimeSpan wait;
  // A count of three or more was returned or reset above. With a count of 1, a showing 49 hours
  // ago passes the 48-hour wait, provided ten races were won this session.
  switch (p.rateUsPromptDisplayCountThisYear) {
    case 0:
    case 1:
      wait = TimeSpan::FromDays(2);
      break;
    case 2:
      wait = TimeSpan::FromDays(3);
      break;
    default:
      return false;
  }
  if (racesWon < 10) return false;
  // A showing in the future (clock set back) counts as long ago.
  return nowUtc - p.lastShownRateUsPrompt > wait || p.lastShownRateUsPrompt > nowUtc;
}

void CountRatePromptShowing(ZarnNet::Glimra::UserData::Profile& p, const DateTime& nowUtc) {
  ++p.rateUsPromptDisplayCountThisYear;
  p.lastShownRateUsPrompt = nowUtc;
}

bool ShouldSendFeedback(std::string_view text) { return CodePoints(text) > 9; }

int UpdateReward(int remoteReward, const ZarnothUtils::VersionNumber& version, std::map<std::string, bool>& received,
                 bool& changed) {
  changed = false;
  int reward = std::min(remoteReward, kMaxUpdateReward);
  const std::string key = version.ToString();
  // A missing entry means never offered, false offered, true granted. A remote 1500 is cut to 1000
  // and recorded as false; the next call returns 1000 again with changed false, until the entry is
  // true and 0 comes back.
  const auto it = received.find(key);
  if (it != received.end() && it->second) return 0;
  if (reward > 0 && it == received.end()) {
    received[key] = false;
    changed = true;
  }
  return reward;
}

bool IsCountrySwitchingEnabled(bool restrict, const std::string& start, const std::string& end,
                               const DateTime& serverUtc, std::string* error) {
  if (!restrict) return true;
  const auto from = GameSettingDates::Parse(start, ZarnothUtils::DateTimeKind::Utc);
  const auto to = GameSettingDates::Parse(end, ZarnothUtils::DateTimeKind::Utc);
  if (!from || !to) {
    if (error) *error = "Missing start/end date";
    return true;
  }
  const auto now = serverUtc.WithKind(ZarnothUtils::DateTimeKind::Utc);
  // The dates enclose the time in which switching is closed, both ends included; outside it the
  // result is true.
  return !(from.value() <= now && now <= to.value());
}

NameMarks CheckName(std::string_view name) {
  NameMarks marks;
  // An empty name gets no mark, so a caller that must refuse it tests for that itself, as
  // OnEndEditUsername does.
  if (name.empty() || ZarnNet::UsernameValidator::IsValid(name)) return marks;
  const auto length = static_cast<int>(name.size());
  marks.tooShort = length < ZarnNet::UsernameValidator::minLength;
  marks.tooLong = length > ZarnNet::UsernameValidator::maxLength;
  if (!marks.tooShort && !marks.tooLong) {
    if (!ZarnNet::UsernameValidator::IsUsernameAvailable(name))
      marks.unavailable = true;
    else
      marks.invalidCharacters = true;
  }
  return marks;
}

std::string MarksText(const NameMarks& m) {
  std::string out;
  const auto add = [&out](bool on, const char* name) {
    if (!on) return;
    if (!out.empty()) out += ',';
    out += name;
  };
  add(m.tooShort, "short");
  add(m.tooLong, "long");
  add(m.invalidCharacters, "chars");
  add(m.unavailable, "taken");
  return out.empty() ? "none" : out;
}

void RememberPreviousName(std::vector<std::string>& history, const std::string& previous) {
  history.insert(history.begin(), previous);
  if (history.size() > kNameHistory) history.resize(kNameHistory);
}

NameChangeStep NameChange(bool firstChange, int64_t hardBalance, int64_t price, const std::string& current,
                          const std::string& wanted) {
  // Tested before the names, so a short balance opens the store even for an unchanged name; a
  // balance equal to the price is enough.
  if (!firstChange && hardBalance < price) return NameChangeStep::OpenStore;
  if (current.empty() || current == wanted) return NameChangeStep::Nothing;
  return NameChangeStep::Send;
}

bool IsValidEmail(std::string_view text) {
  // The input field holds far less; a longer text would only make the search slow.
  if (text.size() > 1024) return false;
  // The search accepts a text as soon as a part of it matches, so a capital first letter is passed
  // over, while a domain without a dot fails. Being static, the pattern is compiled once.
  static const std::regex pattern(
      "[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
      "(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?");
  return std::regex_search(text.begin(), text.end(), pattern);
}

}  // namespace ProfileRules
