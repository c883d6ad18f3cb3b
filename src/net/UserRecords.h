#pragma once
// Rules of the public user and score records: who is the player, who is a bot, the player's own
// leaderboard row, and the order of race times.

#include <string>
#include <string_view>

#include "net/endpoints/ScoreRecords.h"

namespace ZarnNet::API {

// The user id that stands for the player while nobody is signed in.
inline constexpr std::string_view LocalUserId = "<localUser>";

// Signed in: the credential's id; signed out: "<localUser>".
bool IsMe(std::string_view userId);
// Empty, or beginning with "bot:".
bool IsBot(std::string_view userId);
// The integer after "bot:"; 0 when it does not parse.
int GetBotNumber(std::string_view botUserId);

// The signed-in id and name, or "<localUser>" and the local player name.
void SetToMe(User& user);
// As above, then the profile's frame as the "glimra_frame" property and the saved team's id,
// name and logo, each when its save section is loaded.
void SetToMe(LeaderboardUser& user);
// The bot name drawn with the bot number as seed: a bot id always shows the same name.
void SetToBot(User& user);
User CreateMe();
User CreateBot(std::string botUserId);
// The player's own row with this time.
LeaderboardScore CreateMe(float time);

// A row that stands for a whole nation: its user name begins with "nation:".
bool IsNation(const LeaderboardUser& user);
// After a page has loaded: bots get their names, nation rows their nation.
void CreateBots(GetLeaderboardResponse& page);

// Race times in board order: a valid time (a number in (0, 900]) before an invalid one, then the
// smaller first; a NaN counts as smaller than every number and equal to another NaN.
int CompareTo(const LeaderboardScore& a, const LeaderboardScore& b);
inline bool operator<(const LeaderboardScore& a, const LeaderboardScore& b) { return CompareTo(a, b) < 0; }
inline bool operator>(const LeaderboardScore& a, const LeaderboardScore& b) { return CompareTo(a, b) > 0; }
bool IsValid(const LeaderboardScore& score);

}  // namespace ZarnNet::API
