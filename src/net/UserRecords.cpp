/*
 * Builds and classifies the user part of leaderboard rows. Identity comes from GlobalSettings and
 * the credential, while names, frame and team come through the optional callbacks in NetServices.
 * A fetched page goes through CreateBots, which rewrites its rows in place; rows for the player
 * are built by CreateMe, which relies on the SetToMe overloads.
 */
#include "net/UserRecords.h"

#include <charconv>

#include "foundation/time/RaceTimeUtil.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"
#include "net/ScoreKeeping.h"

namespace ZarnNet::API {

namespace {
constexpr std::string_view botPrefix = "bot:";
constexpr std::string_view nationPrefix = "nation:";
}  // namespace

bool IsMe(std::string_view userId) {
  // The two identities exclude each other: once signed in, "<localUser>" is no longer the player.
  if (GlobalSettings::isLoggedIn()) return userId == Net().credential->userId;
  return userId == LocalUserId;
}

bool IsBot(std::string_view userId) { return userId.empty() || userId.starts_with(botPrefix); }

int GetBotNumber(std::string_view botUserId) {
  if (!botUserId.starts_with(botPrefix)) return 0;
  const std::string_view digits = botUserId.substr(botPrefix.size());
  int number = 0;
  // The number must fill the whole rest of the id: "bot:12" gives 12, but "bot:12x" stops at the x
  // and gives 0, as do "bot:" and a value too large for int.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

void SetToMe(User& user) {
  if (GlobalSettings::isLoggedIn()) {
    user.userId = Net().credential->userId;
    user.username = Net().credential->username;
  } else {
    user.userId = std::string(LocalUserId);
    user.username = GlobalSettings::playerUsername();
  }
}

void SetToMe(LeaderboardUser& user) {
  // The cast selects the User overload; without it this function would call itself forever.
  SetToMe(static_cast<User&>(user));
  const auto& services = NetServices::Get();
  if (services.profileFrameId) {
    if (auto frame = services.profileFrameId()) user.properties["glimra_frame"] = *frame;
  }
  if (services.savedTeam) {
    if (auto team = services.savedTeam()) {
      user.teamId = team->teamId;
      user.teamName = team->teamName;
      user.logoIcon = team->logo;
      user.logoBackground = team->logoBackground;
      user.logoIconColor = team->logoColor;
      user.logoBackgroundColor = team->logoBackgroundColor;
    }
  }
}

void SetToBot(User& user) {
  const int seed = GetBotNumber(user.userId);
  const auto& botName = NetServices::Get().botName;
  // An empty id counts as a bot and has seed 0, so without a name callback it shows "Bot 0".
  user.username = botName ? botName(seed) : "Bot " + std::to_string(seed);
}

User CreateMe() {
  User user;
  SetToMe(user);
  return user;
}

User CreateBot(std::string botUserId) {
  User user;
  // The id has to be in place first, because SetToBot reads the seed from it.
  user.userId = std::move(botUserId);
  SetToBot(user);
  return user;
}

LeaderboardScore CreateMe(float time) {
  LeaderboardScore score;
  SetToMe(score.user);
  score.time = time;
  return score;
}

bool IsNation(const LeaderboardUser& user) { return std::string_view(user.username).starts_with(nationPrefix); }

void CreateBots(GetLeaderboardResponse& page) {
  for (LeaderboardScore& row : page.highscores) {
    // A nation row keeps its name: it stands for the nation, whatever its id looks like.
    if (IsNation(row.user)) {
      // "nation:se" yields the nation "se"; the user name keeps its prefix, so IsNation still
      // holds afterwards.
      row.user.nation = row.user.username.substr(nationPrefix.size());
    } else if (IsBot(row.user.userId)) {
      SetToBot(row.user);
    }
  }
}

int CompareTo(const LeaderboardScore& a, const LeaderboardScore& b) { return CompareScoreTimes(a.time, b.time); }

bool IsValid(const LeaderboardScore& score) { return ZarnothUtils::RaceTimeUtil::IsValid(score.time); }

}  // namespace ZarnNet::API
