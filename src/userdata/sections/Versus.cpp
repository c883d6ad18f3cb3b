/*
 * Keeps a player's duel state: the challenge being raced, the opponent or bot, recent results, the
 * daily win count and the season's placement. Each challenge is held as a JSON object beside a
 * separate id, and an id that disagrees with its object marks that object as due for a fetch. The
 * setters derive the id from the object, while FetchChallenges mostly stores the object alone and
 * keeps the id it asked for. SetChallenge saves the section itself; the reward day, match result
 * and season methods change the record without saving it.
 */
#include "userdata/sections/Versus.h"

#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/time/TimeUtil.h"
#include "net/endpoints/DuelEndpoints.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
using ZarnothUtils::TimeSpan;
using MatchResult = Versus::MatchResult;
namespace Duel = ZarnNet::API::Keltrin::Versus;

USERDATA_RECORD_JSON(MatchResult, won, opponentUserId, opponentUsername, wonOrLostTrophies)

namespace {

// The duel length every duel request names.
constexpr int32_t kDefaultChallengeSeconds = 120;

// Gives an id as text whatever its JSON type: "a1" stays a1 and the number 42 becomes "42". A
// value that is not an object, or has a missing or null id, gives the empty id, which the checks
// below read as no challenge.
OptionalText IdOf(const Json& challenge) {
  if (!challenge.is_object()) return OptionalText("");
  const auto it = challenge.find("id");
  if (it == challenge.end() || it->is_null()) return OptionalText("");
  return it->is_string() ? OptionalText(it->get<std::string>()) : OptionalText(it->dump());
}

// Zero stands for no bot challenge, so a missing or non-integer id ends up there as well.
int64_t BotIdOf(const Json& bot) {
  if (!bot.is_object()) return 0;
  const auto it = bot.find("id");
  return it != bot.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

template <class Record>
Json ToJson(const Record& record) {
  Json j = Json::object();
  record.WriteJson(j);
  return j;
}

}  // namespace

// One list drives both the writer and the reader, so a field added here is saved and loaded alike.
// The challenge objects are left out because they need their setters on load.
#define VERSUS_FIELDS                                                                                                  \
  currentChallengeId, currentOpponentChallengeId, currentBotChallengeId, currentOpponentUserId,                        \
      currentOpponentBikeTier, currentOpponentBikePower, currentLevelId, currentOpponentUsername, currentOpponentTeam, \
      isRacingBot, timerStartedDate, trophies, tier, lastPlayedTracks, previousGuestAccounts, wonRacesToday,           \
      rewardDay, matchResults, winStreak, season, placementWins, didShowPlacementIntroSeason,                          \
      didShowPlacementResultSeason

void to_json(Json& j, const Versus& t) {
  j = Json::object();
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, VERSUS_FIELDS))
  j["currentChallenge"] = t.currentChallenge();
  j["currentOpponentChallenge"] = t.currentOpponentChallenge();
  j["currentBotChallenge"] = t.currentBotChallenge();
  // Changes with time, so every save writes a new text; never read back.
  j["timeUntilNextRewardDay"] = t.timeUntilNextRewardDay();
}

void from_json(const Json& j, Versus& t) {
  RequireRecordObject(j, "Versus");
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, VERSUS_FIELDS))
  // After the id keys: the objects decide the ids.
  const auto object = [&](const char* key) {
    const auto it = j.find(key);
    return it == j.end() ? Json(nullptr) : *it;
  };
  // An object missing from the text arrives as null and clears its id, even if the id key was read
  // just above. After a load, ids and objects therefore agree.
  t.setCurrentChallenge(object("currentChallenge"));
  t.setCurrentOpponentChallenge(object("currentOpponentChallenge"));
  t.setCurrentBotChallenge(object("currentBotChallenge"));
}

namespace {
const Json& ValueOrNull(const ZarnothUtils::OptionalJson& value) {
  // A function-local static outlives every call, so the getters can return a reference even when
  // nothing is stored.
  static const Json null;
  return value ? *value : null;
}
}  // namespace

const Json& Versus::currentChallenge() const { return ValueOrNull(currentChallenge_); }
const Json& Versus::currentOpponentChallenge() const { return ValueOrNull(currentOpponentChallenge_); }
const Json& Versus::currentBotChallenge() const { return ValueOrNull(currentBotChallenge_); }

void Versus::setCurrentChallenge(Json challenge) {
  currentChallenge_ = std::move(challenge);
  currentChallengeId = IdOf(currentChallenge());
}
void Versus::setCurrentOpponentChallenge(Json challenge) {
  currentOpponentChallenge_ = std::move(challenge);
  currentOpponentChallengeId = IdOf(currentOpponentChallenge());
}
void Versus::setCurrentBotChallenge(Json challenge) {
  currentBotChallenge_ = std::move(challenge);
  currentBotChallengeId = BotIdOf(currentBotChallenge());
}

// With no id there is nothing to fetch, so that counts as up to date. With id "42", a null object
// or one whose id is "41" is stale, and FetchChallenges polls for it.
bool Versus::isCurrentChallengeUpdated() const {
  return currentChallengeId.empty() ||
         (!currentChallenge().is_null() && IdOf(currentChallenge()) == currentChallengeId);
}
std::optional<int64_t> Versus::CurrentChallengeNumber(std::string_view field) const {
  const ZarnothUtils::Json& c = currentChallenge();
  if (!c.is_object()) return std::nullopt;
  const auto it = c.find(std::string(field));
  if (it == c.end() || !it->is_number()) return std::nullopt;
  // Fractions pass the number test too and are cut toward zero, so 12.7 is returned as 12.
  return it->get<int64_t>();
}

bool Versus::isCurrentOpponentChallengeUpdated() const {
  return currentOpponentChallengeId.empty() ||
         (!currentOpponentChallenge().is_null() && IdOf(currentOpponentChallenge()) == currentOpponentChallengeId);
}
bool Versus::isCurrentBotChallengeUpdated() const {
  return currentBotChallengeId < 1 ||
         (!currentBotChallenge().is_null() && BotIdOf(currentBotChallenge()) == currentBotChallengeId);
}

bool Versus::isNewSeason() const {
  const int32_t remote = GameABTests::duel().season.Get();
  // Remote seasons below 4 are not announced as new. From 4 on, any difference counts, including a
  // remote number lower than the stored one.
  return remote >= 4 && remote != season;
}

bool Versus::willHavePlacementRace() const { return season > 3 && placementRace() < maxPlacementMatches; }

void Versus::SetOpponentChallenge(Json challenge, Json opponentChallenge, const std::string& opponentUserId,
                                  const std::string& trackId, const std::string& opponentName, int32_t opponentPower,
                                  int32_t opponentTier, Json opponentTeam) {
  // The null bot challenge is what makes SetChallenge record this as a race against a player and
  // reset the bot id to 0.
  SetChallenge(std::move(challenge), std::move(opponentChallenge), nullptr, opponentUserId, trackId, opponentName,
               opponentPower, opponentTier, std::move(opponentTeam));
}

void Versus::SetBotChallenge(Json challenge, Json opponentChallenge, const std::string& opponentUserId,
                             const std::string& trackId, const std::string& opponentName, int32_t opponentPower,
                             int32_t opponentTier, Json opponentTeam, Json botChallenge) {
  SetChallenge(std::move(challenge), std::move(opponentChallenge), std::move(botChallenge), opponentUserId, trackId,
               opponentName, opponentPower, opponentTier, std::move(opponentTeam));
}

// Blanks the challenge and opponent fields and saves. The empty track id leaves lastPlayedTracks
// as it was.
void Versus::ClearChallenge() { SetChallenge(nullptr, nullptr, nullptr, "", "", "", 0, 0, nullptr); }

void Versus::SetChallenge(Json challenge, Json opponentChallenge, Json botChallenge, const std::string& opponentUserId,
                          const std::string& trackId, const std::string& opponentName, int32_t opponentPower,
                          int32_t opponentTier, Json opponentTeam) {
  auto& section = PlayerData().versus;
  Versus& v = section.data;
  v.setCurrentChallenge(std::move(challenge));
  v.setCurrentOpponentChallenge(std::move(opponentChallenge));
  // Must be read before the next line moves botChallenge away, since a moved-from Json is null and
  // the flag would then always be false.
  v.isRacingBot = !botChallenge.is_null();
  v.setCurrentBotChallenge(std::move(botChallenge));
  v.currentOpponentUserId = opponentUserId;
  v.currentOpponentBikeTier = opponentTier;
  v.currentOpponentBikePower = opponentPower;
  v.currentOpponentUsername = opponentName;
  v.currentLevelId = trackId;
  v.currentOpponentTeam = std::move(opponentTeam);
  // Newest track first. Only an immediate repeat is skipped: playing A, B, A stores A, B, A, while
  // A, A stores a single A. The resize below then drops the oldest entries.
  if (!trackId.empty() && (v.lastPlayedTracks.empty() || v.lastPlayedTracks.front() != trackId))
    v.lastPlayedTracks.insert(v.lastPlayedTracks.begin(), trackId);
  if (v.lastPlayedTracks.size() > static_cast<size_t>(maxLastPlayedTracks))
    v.lastPlayedTracks.resize(maxLastPlayedTracks);
  section.Save();
}

// Refreshes stale challenges in order. The player's own challenge comes first, and the rest runs
// only once it is current; then either the opponent's challenge is polled or a bot challenge is
// started, not both in one call. The first failed request rejects the promise with its reason. The
// callbacks use this record through a raw pointer, so it must outlive the requests.
Tessolt::Promise<> Versus::FetchChallenges(const engine::Handle<engine::Component>& listener) {
  Tessolt::Deferred<> deferred;
  const auto fail = [deferred](const Tessolt::Value& reason) { deferred.Reject(reason); };
  // Steps 2 and 3: the opponent's challenge, else the bot challenge.
  auto rest = [this, listener, deferred, fail] {
    if (!isCurrentOpponentChallengeUpdated()) {
      Duel::PollChallenge::SendRequest(
          listener, [this](Duel::PollChallengeRequest& r) { r.challengeId = currentOpponentChallengeId.str(); })
          .Fail(fail)
          .Done([this, deferred](const std::shared_ptr<Duel::PollChallengeResponse>& answer) {
            // Stored past the setter, so the id stays the requested one; an answer carrying
            // another id leaves the challenge stale for the next fetch.
            currentOpponentChallenge_ = ToJson(answer->challenge);
            deferred.Resolve();
          });
    } else if (currentBotChallengeId > 0 && !isCurrentBotChallengeUpdated()) {
      const int64_t botId = currentBotChallengeId;
      Duel::StartBotChallenge::SendRequest(listener,
                                           [botId](Duel::StartBotChallengeRequest& r) {
                                             r.botId = botId;
                                             r.challengeSeconds = kDefaultChallengeSeconds;
                                           })
          .Fail(fail)
          .Done([this, deferred](const std::shared_ptr<Duel::StartBotChallengeResponse>& answer) {
            if (answer->canceled) {
              // A canceled bot duel drops the whole challenge, including the player's own, and
              // saves. The promise still resolves, so callers must look at the challenge fields to
              // notice it.
              ClearChallenge();
            } else {
              currentBotChallenge_ = ToJson(answer->botChallenge);
              // The empty object has no id, so the opponent id is cleared as well and a later
              // fetch does not poll for an opponent.
              setCurrentOpponentChallenge(Json::object());
            }
            deferred.Resolve();
          });
    } else {
      deferred.Resolve();
    }
  };
  if (isCurrentChallengeUpdated()) {
    Tessolt::PromiseFactory::StartNew(listener, rest);
  } else {
    Duel::PollChallenge::SendRequest(
        listener, [this](Duel::PollChallengeRequest& r) { r.challengeId = currentChallengeId.str(); })
        .Fail(fail)
        .Done([this, rest](const std::shared_ptr<Duel::PollChallengeResponse>& answer) {
          // The object only; the id member stays what it was.
          currentChallenge_ = ToJson(answer->challenge);
          rest();
        });
  }
  return deferred.Promise();
}

// The first reset moment after rewardDay. With a reset time of 06:00, a rewardDay of 10 March
// 05:00 gives 10 March 06:00, while 10 March 06:00 or later gives 11 March 06:00.
DateTime Versus::nextRewardDay() const {
  const TimeSpan reset = GameABTests::dailyGoals().resetTime.Get();
  DateTime next = rewardDay.Date() + reset;
  if (rewardDay.TimeOfDay() >= reset) next = next.AddDays(1);
  return next;
}

void Versus::UpdateRewardDay() {
  // Without server time the day is left alone, so the local clock cannot reset the daily wins.
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return;
  const DateTime now = ZarnothUtils::TimeUtil::serverTime();
  // However many resets have passed, one call catches up, because rewardDay jumps to the current
  // time instead of advancing day by day.
  if (nextRewardDay() < now) {
    rewardDay = now;
    wonRacesToday = 0;
  }
}

TimeSpan Versus::timeUntilNextRewardDay() const {
  // Zero here means the server time is unknown. The result turns negative once the reset has
  // passed and UpdateRewardDay has not yet run.
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return TimeSpan();
  return nextRewardDay() - ZarnothUtils::TimeUtil::serverTime();
}

// Takes the opponent from the current challenge fields, so it must run before ClearChallenge
// blanks them. If the challenge has no integer trophy value, the result keeps its default.
void Versus::AddMatchResult(const Json& challenge, bool won) {
  MatchResult result;
  result.won = won;
  result.opponentUserId = currentOpponentUserId;
  result.opponentUsername = currentOpponentUsername;
  if (challenge.is_object()) {
    if (const auto it = challenge.find("trophiesWonOrLost"); it != challenge.end() && it->is_number_integer())
      result.wonOrLostTrophies = it->get<int32_t>();
  }
  // A loss resets the streak to 0. The longest streak lives in the stats section, which is saved
  // only when beaten: with a record of 5, the sixth win in a row writes it.
  winStreak = won ? winStreak + 1 : 0;
  auto& stats = PlayerData().stats;
  if (winStreak > stats.data.longestVersusWinStreak) {
    stats.data.longestVersusWinStreak = winStreak;
    stats.Save();
  }
  // Newest result first, so the resize cuts off the oldest.
  matchResults.insert(matchResults.begin(), result);
  if (matchResults.size() > static_cast<size_t>(maxMatchResults)) matchResults.resize(maxMatchResults);
}

void Versus::EnterNewSeason() {
  const int32_t remote = GameABTests::duel().season.Get();
  // Returning early for the same season keeps repeated calls from wiping trophies, tier and
  // placement wins.
  if (remote == season) return;
  season = remote;
  placementWins.clear();
  trophies = 0;
  tier = 1;
}

bool Versus::SetPlacementWins(const std::vector<bool>& wins) {
  // Only a list of another length replaces the stored one.
  if (wins.size() == placementWins.size()) return false;
  placementWins = wins;
  return true;
}

// Takes over whatever usable fields the result holds and keeps the stored values for the others. A
// placementWins array with a non-boolean element throws before the stored list is replaced.
void Versus::SetPlacementResult(const Json& result) {
  if (!result.is_object()) return;
  if (const auto it = result.find("placementWins"); it != result.end() && it->is_array())
    placementWins = it->get<std::vector<bool>>();
  // From season 4 on, trophies and tier are held back until the placement matches are complete;
  // earlier seasons take them straight away.
  if (season < 4 || placementRace() >= maxPlacementMatches) {
    if (const auto it = result.find("trophies"); it != result.end() && it->is_number_integer())
      trophies = it->get<int32_t>();
    if (const auto it = result.find("tier"); it != result.end() && it->is_number_integer()) tier = it->get<int32_t>();
  }
}

void Versus::OnLoad() {
  // Lifts a zero or negative season to 1 and leaves other values alone, so repeated runs change
  // nothing more.
  if (season < 1) season = 1;
}

}  // namespace ZarnNet::Glimra::UserData
