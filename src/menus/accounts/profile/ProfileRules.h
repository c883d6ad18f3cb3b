#pragma once
// The profile screens' fixed rules, apart from their widgets: the statistics rows, the level line,
// the rate prompt's rationing, the update reward, the nation switching period, the name change's
// marks, price and history, and the e-mail address check.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"

namespace ZarnothUtils {
struct VersionNumber;
}
namespace ZarnNet::Glimra::UserData {
struct Stats;
struct Achievements;
struct Profile;
}  // namespace ZarnNet::Glimra::UserData

namespace ProfileRules {

inline constexpr int kStatRows = 38;
// Rows the statistics page keeps hidden.
inline constexpr int kHiddenStatRows[] = {12, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 36};
bool IsHiddenStatRow(int row);

// What the statistics page reads besides the Stats record.
struct StatSources {
  int64_t achievementBackflips = 0;
  int64_t achievementFrontflips = 0;
  // The currency rows show "-" for another user.
  bool ownWallet = true;
  int64_t totalHard = 0;
  int64_t totalSoft = 0;
  // Each career zone's completion in 0..1, zone 1 first.
  std::vector<float> zoneCompletions;
};

// The values of every row, row 0 first, without the colour tags.
std::vector<std::vector<std::string>> StatValues(const ZarnNet::Glimra::UserData::Stats& stats,
                                                 const StatSources& sources);
// A value as the page writes it into its row.
std::string Highlighted(const std::string& value);
// "{0:0.0}", "0" for a value that is not a finite number.
std::string Rate(double value);

// The level line: the max-level term without parameters at level 99, else the experience left
// and the next level.
struct XpLine {
  std::string term;
  std::vector<std::string> params;
  float slider = 0;
};
XpLine LevelLine(int level, int64_t currentXp, int64_t xpForNextLevel);
// The rank number of the General/Rank_<N> terms for a level.
int LevelRankNumber(int level);
// The last login: its short date without server time, else the whole days since it, counted
// by calendar date.
std::string LastLoginText(const ZarnothUtils::DateTime& lastLogin, const std::optional<ZarnothUtils::DateTime>& server);

// Whether the rate prompt is due; may reset the yearly count (changed tells the caller to write
// the profile).
bool IsRatePromptDue(ZarnNet::Glimra::UserData::Profile& profile, int lastUnlockedZone, int completedTracksOfZone,
                     int racesWonThisSession, const ZarnothUtils::DateTime& nowUtc, bool& changed);
// Counts a showing of the rate prompt.
void CountRatePromptShowing(ZarnNet::Glimra::UserData::Profile& profile, const ZarnothUtils::DateTime& nowUtc);
// Written feedback is sent only above nine characters.
bool ShouldSendFeedback(std::string_view text);
inline constexpr std::size_t kMaxFeedbackBytes = 4000;

// The update prompt's reward: the remote amount, at most 1000, none once granted for that
// version; a first offer is recorded as false (changed tells the caller to write the profile).
inline constexpr int kMaxUpdateReward = 1000;
int UpdateReward(int remoteReward, const ZarnothUtils::VersionNumber& version, std::map<std::string, bool>& received,
                 bool& changed);

// Whether the nation may be changed now; a date that does not parse allows it and sets error.
bool IsCountrySwitchingEnabled(bool restrict, const std::string& start, const std::string& end,
                               const ZarnothUtils::DateTime& serverUtc, std::string* error);

// The name popup's marks for a typed name.
struct NameMarks {
  bool tooShort = false;
  bool tooLong = false;
  bool invalidCharacters = false;
  bool unavailable = false;
  bool clean() const { return !tooShort && !tooLong && !invalidCharacters && !unavailable; }
};
NameMarks CheckName(std::string_view name);
// The marks' names for the print ("short,long,chars,taken"), "none" when clean.
std::string MarksText(const NameMarks& marks);
inline constexpr std::size_t kNameHistory = 10;
// The previous name goes to the front; the oldest past ten go.
void RememberPreviousName(std::vector<std::string>& history, const std::string& previous);

enum class NameChangeStep { Send, OpenStore, Nothing };
// The first change is free; a later one needs the price in hard currency.
NameChangeStep NameChange(bool firstChange, int64_t hardBalance, int64_t price, const std::string& current,
                          const std::string& wanted);

// The e-mail check: the address pattern searched anywhere in the text, case-sensitively.
bool IsValidEmail(std::string_view text);

}  // namespace ProfileRules
