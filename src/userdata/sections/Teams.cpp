/*
 * Holds the player's team, its weekly goals and the ticket stock, and exchanges goal progress with
 * the server. A server answer becomes goal objects through MakeTeamGoal, and SetTeamGoals then
 * merges them with the stored lists so that local progress and claims survive a refresh. Lists are
 * keyed by ids of the form week|team, which lets a claim be recognised across teams in the same
 * week. Downloads and uploads share one waiting flag, so they never run side by side. The request
 * handlers keep a pointer to the record, which must therefore outlive the request.
 */
#include "userdata/sections/Teams.h"

#include <algorithm>

#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTimeJson.h"
#include "foundation/util/Log.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/Json.h"
#include "net/endpoints/TeamEndpoints.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::Json;
namespace Keltrin = ZarnNet::API::Keltrin;
using GoalTypes = ZarnothUtils::JsonTypes<TeamGoal>;

// Members common to the goal kinds, used for writing and reading alike; a name added here enters
// the saved form of each kind below.
#define TEAM_GOAL_FIELDS                                                                                           \
  receivedTime, id, rewardSoftCurrency, rewardRep, rewardHardCurrency, progressCount, uploadedLocalPlayerProgress, \
      requirement0, requirement1, bestEffort, bestUserId, bestUserName, storedLocalPlayerProgress,                 \
      localPlayerProgress, modifier, engineTypeRequirement, progressGainLastTime, hasClaimedReward

// The goal's own members after the shared ones, in the stored order.
#define TEAM_GOAL_KIND_JSON(Type, ...)                                                             \
  void to_json(Json& j, const Type& t) {                                                           \
    j = Json::object();                                                                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, TEAM_GOAL_FIELDS))        \
    __VA_OPT__(NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, __VA_ARGS__))) \
  }                                                                                                \
  void from_json(const Json& j, Type& t) {                                                         \
    RequireRecordObject(j, #Type);                                                                 \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, TEAM_GOAL_FIELDS))         \
    __VA_OPT__(NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, __VA_ARGS__)))  \
  }

// Each line generates the pair of JSON functions for one kind, with its own members listed after
// the type. CompleteAllOtherTeamGoals has none, and __VA_OPT__ then drops the second expansion.
TEAM_GOAL_KIND_JSON(FlipTeamGoal, state, variant, amount, storedFlipsCompleted, flipsInSameRaceRequirement,
                    needsToWinRace)
TEAM_GOAL_KIND_JSON(TicketsTeamGoal, ticketsToGift)
TEAM_GOAL_KIND_JSON(OpenFreeBagsTeamGoal, bagsToClaim)
TEAM_GOAL_KIND_JSON(WheelieDurationTeamGoal, state, durationInSeconds, storedTime, storedLocalPlayerTime,
                    storedProgressCount, countTarget, currentTime, localPlayerTime, durationType, needsToWinRace)
TEAM_GOAL_KIND_JSON(WinRacesTeamGoal, racesToComplete, winRaceType)
TEAM_GOAL_KIND_JSON(WhipOrScrubTeamGoal, raceTypeRequired, amount, amountToReachPerRaceRequirement, needToWinRace,
                    storedWhipsCompleted)
TEAM_GOAL_KIND_JSON(RaceTimeTeamGoal, secondsToReach, raceTypeRequirement, localProgressAtLastTime)
TEAM_GOAL_KIND_JSON(AttemptRacesTeamGoal, racesToAttempt, attemptRaceType)
TEAM_GOAL_KIND_JSON(CompleteAllOtherTeamGoals)

namespace {

// The closed list of goal kinds a stored "$type" may name.
bool RegisterGoalKinds() {
  // The quoted names are what saved data carries, so renaming one would leave goals stored under
  // the old name without a matching entry.
  GoalTypes::Register<FlipTeamGoal>("FlipTeamGoal");
  GoalTypes::Register<TicketsTeamGoal>("TicketsTeamGoal");
  GoalTypes::Register<OpenFreeBagsTeamGoal>("OpenFreeBagsTeamGoal");
  GoalTypes::Register<WheelieDurationTeamGoal>("WheelieDurationTeamGoal");
  GoalTypes::Register<WinRacesTeamGoal>("WinRacesTeamGoal");
  GoalTypes::Register<WhipOrScrubTeamGoal>("WhipOrScrubTeamGoal");
  GoalTypes::Register<RaceTimeTeamGoal>("RaceTimeTeamGoal");
  GoalTypes::Register<AttemptRacesTeamGoal>("AttemptRacesTeamGoal");
  GoalTypes::Register<CompleteAllOtherTeamGoals>("CompleteAllOtherTeamGoals");
  return true;
}
// Initialising a constant at namespace scope makes the registration run without a caller having to
// ask for it.
const bool kGoalKindsRegistered = RegisterGoalKinds();

// The text before the first "|" (the week), and after it (the team; the whole id without one).
std::string WeekPart(const std::string& id) { return id.substr(0, id.find('|')); }
std::string TeamPart(const std::string& id) {
  const auto bar = id.find('|');
  return bar == std::string::npos ? id : id.substr(bar + 1);
}

// Whole seconds since a time; a time never set counts as very long ago.
int64_t SecondsSince(const DateTime& then, const DateTime& now) {
  // Half the maximum leaves room for the callers' arithmetic: a waiting time minus this value is
  // hugely negative but does not overflow, and negating the result still fits.
  if (then == DateTime::MinValue()) return INT64_MAX / 2;
  return (now - then).ticks / ZarnothUtils::TimeSpan::TicksPerSecond;
}

}  // namespace

#define TEAMS_FIELDS                                                                                                \
  teamId, teamName, teamLogo, teamLogoBackground, teamLogoColor, teamLogoBackgroundColor, lastSentHighestBikePower, \
      lastSeenTeamRank, teamRankDirection, ticketCount, ticketTimeStamp, timeAtLastTicketRequest,                   \
      timeAtLastUsedTicket, hadTicketsInInboxAtLastCheck, hadTeamApplicationsAtLastCheck, lastSeenMemberType

void to_json(Json& j, const Teams& t) {
  (void)kGoalKindsRegistered;
  j = Json::object();
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, TEAMS_FIELDS))
  Json goals = Json::object();
  // Goals are pointers to a base class, so they go through GoalTypes, which records the concrete
  // kind, and not through the plain field list.
  for (const auto& [listId, list] : t.teamGoals) {
    Json entries = Json::array();
    for (const auto& goal : list) {
      Json g;
      GoalTypes::Write(g, goal);
      entries.push_back(std::move(g));
    }
    goals[listId] = std::move(entries);
  }
  j["teamGoals"] = std::move(goals);
  j["currentTeamGoalsId"] = t.currentTeamGoalsId;
  j["previousTeamGoalsId"] = t.previousTeamGoalsId;
  j["currentTeamGoalsEndTime"] = t.currentTeamGoalsEndTime;
  j["currentTeamGoalsStartTime"] = t.currentTeamGoalsStartTime;
  j["lastTeamEventId"] = t.lastTeamEventId;
  j["teamsNotificationDate"] = t.teamsNotificationDate;
}

void from_json(const Json& j, Teams& t) {
  (void)kGoalKindsRegistered;
  RequireRecordObject(j, "Teams");
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, TEAMS_FIELDS))
  if (auto it = j.find("teamGoals"); it != j.end() && it->is_object()) {
    // Cleared only once the key is known to hold an object; without one, the lists already in
    // memory stay.
    t.teamGoals.clear();
    for (const auto& [listId, entries] : it->items()) {
      TeamGoalList list;
      // An id whose value is not a list still gets an entry, with no goals in it. Goals that
      // GoalTypes cannot build are skipped, so positions can shift compared with the saved list.
      if (entries.is_array())
        for (const auto& g : entries)
          if (auto goal = GoalTypes::Read(g)) list.push_back(std::move(goal));
      t.teamGoals[listId] = std::move(list);
    }
  }
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_READ_MEMBER, currentTeamGoalsId, previousTeamGoalsId,
                                           currentTeamGoalsEndTime, currentTeamGoalsStartTime, lastTeamEventId,
                                           teamsNotificationDate))
}

// Converts a server goal in three steps: the kind decides the class and its own members, the
// shared members follow, and a pass through JSON settles the final class. The general fields
// amount and perRace land in different members by kind; for wheelies, an amount of 10 becomes
// durationInSeconds and a perRace of 3 becomes countTarget. Returns null for a kind outside the
// switch, which StoreAnswer skips.
std::shared_ptr<TeamGoal> MakeTeamGoal(const Keltrin::TeamGoal& g) {
  using Kind = Keltrin::TeamGoal::Kind;
  std::shared_ptr<TeamGoal> goal;
  switch (g.kind) {
    case Kind::Flip: {
      auto f = std::make_shared<FlipTeamGoal>();
      f->state = static_cast<int32_t>(g.flipState);
      f->variant = static_cast<int32_t>(g.flipVariant);
      f->amount = g.amount;
      f->flipsInSameRaceRequirement = static_cast<int32_t>(g.perRace);
      f->needsToWinRace = g.needsToWin;
      goal = f;
      break;
    }
    case Kind::Tickets: {
      auto t = std::make_shared<TicketsTeamGoal>();
      t->ticketsToGift = g.amount;
      goal = t;
      break;
    }
    case Kind::OpenFreeBags: {
      auto b = std::make_shared<OpenFreeBagsTeamGoal>();
      b->bagsToClaim = g.amount;
      goal = b;
      break;
    }
    case Kind::WheelieDuration: {
      auto w = std::make_shared<WheelieDurationTeamGoal>();
      w->state = static_cast<int32_t>(g.wheelieState);
      w->durationInSeconds = static_cast<float>(g.amount);
      w->countTarget = g.perRace;
      w->durationType = static_cast<int32_t>(g.wheelieDurationType);
      w->needsToWinRace = g.needsToWin;
      goal = w;
      break;
    }
    case Kind::WinRaces: {
      auto w = std::make_shared<WinRacesTeamGoal>();
      w->racesToComplete = g.amount;
      w->winRaceType = static_cast<int32_t>(g.winRacesType);
      goal = w;
      break;
    }
    case Kind::WhipOrScrub: {
      auto w = std::make_shared<WhipOrScrubTeamGoal>();
      w->raceTypeRequired = static_cast<int32_t>(g.whipRaceType);
      w->amount = g.amount;
      w->amountToReachPerRaceRequirement = static_cast<int32_t>(g.perRace);
      w->needToWinRace = g.needsToWin;
      goal = w;
      break;
    }
    case Kind::RaceTime: {
      auto r = std::make_shared<RaceTimeTeamGoal>();
      r->secondsToReach = g.amount;
      r->raceTypeRequirement = static_cast<int32_t>(g.raceTimeType);
      goal = r;
      break;
    }
    case Kind::AttemptRaces: {
      auto a = std::make_shared<AttemptRacesTeamGoal>();
      a->racesToAttempt = g.amount;
      a->attemptRaceType = static_cast<int32_t>(g.attemptType);
      goal = a;
      break;
    }
    case Kind::CompleteAllOther:
      goal = std::make_shared<CompleteAllOtherTeamGoals>();
      break;
  }
  if (!goal) return nullptr;
  goal->receivedTime = DateTime::UtcNow();
  goal->id = g.id;
  goal->rewardSoftCurrency = g.rewardSoftCurrency;
  goal->rewardHardCurrency = g.rewardHardCurrency;
  goal->rewardRep = g.rewardRep;
  goal->progressCount = g.progress;
  goal->requirement0 = g.requirement0;
  goal->requirement1 = g.requirement1;
  goal->bestEffort = g.bestEffort;
  goal->bestUserId = g.bestUserId;
  goal->bestUserName = g.bestUserName;
  goal->modifier = g.modifier;
  goal->engineTypeRequirement = g.engineTypeRequirement;
  // The per-race kinds start with the team's progress committed.
  if (auto* f = dynamic_cast<FlipTeamGoal*>(goal.get())) f->storedFlipsCompleted = g.progress;
  // These casts must come before the JSON pass below, because they rely on the classes built in
  // the switch and the pass may return another class.
  if (auto* w = dynamic_cast<WhipOrScrubTeamGoal*>(goal.get())) w->storedWhipsCompleted = g.progress;
  if (auto* w = dynamic_cast<WheelieDurationTeamGoal*>(goal.get())) w->storedProgressCount = g.progress;
  // Built as the class its "$type" names now (the mission system's once it registered them).
  Json stored;
  // Only members named in the JSON field lists survive this step, so a value set above has to be
  // listed there too.
  GoalTypes::Write(stored, goal);
  return GoalTypes::Read(stored);
}

// Looks beyond this object's own mark to the player's lists for the current week, whichever team
// they belong to. If the current id is 12|B and the list 12|A holds this goal id as claimed, the
// answer is true, so changing teams within a week does not open the reward again.
bool TeamGoal::IsAlreadyClaimed() const {
  if (hasClaimedReward) return true;
  const auto& teams = PlayerData().teams.data;
  if (teams.currentTeamGoalsId.empty()) return false;
  return teams.IsGoalRewardAlreadyClaimed(id, WeekPart(teams.currentTeamGoalsId.str()));
}

// Carries over what the server's copy lacks: the player's own share and how much of it was
// uploaded.
void TeamGoal::TransferExistingLocalProgress(const TeamGoal& older) {
  storedLocalPlayerProgress = older.storedLocalPlayerProgress;
  localPlayerProgress = older.localPlayerProgress;
  uploadedLocalPlayerProgress = older.uploadedLocalPlayerProgress;
  // The claim is only ever raised, never cleared, so an older unclaimed copy cannot undo it.
  if (older.hasClaimedReward) hasClaimedReward = true;
}

// Copies the identity and logo only; the goal lists and tickets are untouched, and saving is left
// to the caller.
void Teams::SetTeam(const Keltrin::Team& team) {
  teamId = team.teamId;
  teamName = team.teamName;
  teamLogo = team.teamLogo;
  teamLogoBackground = team.teamLogoBackground;
  teamLogoColor = team.teamIconColor;
  teamLogoBackgroundColor = team.teamBackgroundColor;
}

void Teams::ClearTeam() {
  teamId = teamName = teamLogo = teamLogoBackground = teamLogoColor = teamLogoBackgroundColor = std::nullopt;
  lastSeenMemberType = static_cast<int32_t>(MemberRank::TeamOwner);
  lastSeenTeamRank = 0;
  hadTicketsInInboxAtLastCheck = hadTeamApplicationsAtLastCheck = false;
  lastSentHighestBikePower = 0;
  // Only the ids are emptied. The lists in teamGoals stay, because their claim marks are still
  // searched if the player joins another team in the same week. Tickets are kept as well.
  currentTeamGoalsId = previousTeamGoalsId = "";
}

// The result points into teamGoals and is null when there is no current id or no list stored under
// it. Storing a new answer for the same id replaces the goals behind the pointer, so look the list
// up again afterwards.
const TeamGoalList* Teams::GetListOfCurrentWeekTeamGoals() const {
  if (currentTeamGoalsId.empty()) return nullptr;
  const auto it = teamGoals.find(currentTeamGoalsId.str());
  return it == teamGoals.end() ? nullptr : &it->second;
}

const TeamGoalList* Teams::GetListOfPreviousTeamGoals() const {
  if (previousTeamGoalsId.empty()) return nullptr;
  const auto it = teamGoals.find(previousTeamGoalsId.str());
  return it == teamGoals.end() ? nullptr : &it->second;
}

// Null entries are counted here, whereas GetNumberOfCompletedGoals skips them.
int32_t Teams::GetCurrentNumberOfGoals(bool previousWeek) const {
  const auto* list = previousWeek ? GetListOfPreviousTeamGoals() : GetListOfCurrentWeekTeamGoals();
  return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t Teams::GetNumberOfCompletedGoals() const {
  const auto* list = GetListOfCurrentWeekTeamGoals();
  if (!list) return 0;
  return static_cast<int32_t>(
      std::count_if(list->begin(), list->end(), [](const auto& g) { return g && g->isCompleted(); }));
}

// Merges a new list into the stored ones, announces goals that have just been completed, and moves
// the current week on when isLatest is set. The goals passed in are modified, since local progress
// is written into them before they are stored.
void Teams::SetTeamGoals(const std::string& listId, const DateTime& startTime, const DateTime& endTime,
                         const TeamGoalList& goals, bool isLatest) {
  // An empty answer is ignored, so it cannot wipe the stored goals or move the week on.
  if (goals.empty()) return;
  if (const auto old = teamGoals.find(listId); old != teamGoals.end()) {
    const auto completedInNew =
        std::count_if(goals.begin(), goals.end(), [](const auto& g) { return g && g->isCompleted(); });
    const auto& toast = UserDataServices::Get().showTeamGoalProgress;
    for (const auto& fresh : goals) {
      if (!fresh) continue;
      for (const auto& stored : old->second) {
        if (!stored || stored->id != fresh->id) continue;
        // Done before the completion test, so that the new goal is judged with the player's own
        // progress included.
        fresh->TransferExistingLocalProgress(*stored);
        const bool turned = !stored->isCompleted() && fresh->isCompleted();
        // This kind is announced when all the goals but one are complete, the one left being
        // itself: in a list of 5, 4 completed goals are enough. Requiring the stored copy to be
        // incomplete keeps it from being announced again once it is complete.
        const bool allOthers = dynamic_cast<const CompleteAllOtherTeamGoals*>(fresh.get()) && !stored->isCompleted() &&
                               completedInNew >= static_cast<std::ptrdiff_t>(goals.size()) - 1;
        if ((turned || allOthers) && toast) toast(*fresh);
      }
    }
  }
  teamGoals[listId] = goals;
  if (isLatest) {
    // A refresh of the same week skips this, as otherwise the current id would overwrite the
    // previous one. When week 13 replaces week 12, the id of week 12 moves to previous and its
    // list is fetched once more for its final progress.
    if (listId != currentTeamGoalsId.str()) {
      previousTeamGoalsId = currentTeamGoalsId.str();
      if (!previousTeamGoalsId.empty())
        DownloadTeamGoals(
            Host(Tessolt::PromiseFactory::GlobalHost()), [](bool) {}, previousTeamGoalsId.str());
    }
    currentTeamGoalsId = listId;
    currentTeamGoalsEndTime = endTime;
    currentTeamGoalsStartTime = startTime;
  }
  PlayerData().teams.Save();
}

// The list is stored under the id in the answer, not the one that was asked for.
void Teams::StoreAnswer(const Keltrin::TeamGoals& answer, bool isLatest) {
  TeamGoalList goals;
  for (const auto& g : answer.GetTeamGoalList())
    if (auto goal = MakeTeamGoal(g)) goals.push_back(std::move(goal));
  SetTeamGoals(answer.id, answer.requestStartDateLocal(), answer.requestEndDateLocal(), goals, isLatest);
}

// Fetches a list and stores it. An empty specificId makes the answer count as the latest week; a
// given id does so only if it is the current one. onDone may be empty, and hears false at once
// while another request is waiting.
void Teams::DownloadTeamGoals(const Host& host, Done onDone, const std::string& specificId) {
  if (isWaitingResponse) {
    if (onDone) onDone(false);
    return;
  }
  isWaitingResponse = true;
  // Copied now, because the record may change before the request is filled in.
  const std::string team = teamId.str();
  Keltrin::GetTeamGoals::SendRequest(host,
                                     [team, specificId](Keltrin::GetTeamGoalsRequest& r) {
                                       r.teamId = team;
                                       r.nextWeeksGoals = false;
                                       r.teamGoalsId = specificId;
                                     })
      .Fail([this, onDone](const Tessolt::Value&) {
        isWaitingResponse = false;
        if (onDone) onDone(false);
      })
      .Done([this, onDone, specificId](const std::shared_ptr<Keltrin::GetTeamGoalsResponse>& answer) {
        // Released before the answer is stored, since SetTeamGoals may start a download of the
        // previous week, which would be refused while the flag is set. For the same reason onDone
        // can run with that second request already under way.
        isWaitingResponse = false;
        // Compared when the answer arrives, so an id that was current at the time of sending may
        // no longer be.
        const bool isLatest = specificId.empty() || specificId == currentTeamGoalsId.str();
        StoreAnswer(answer->teamGoals, isLatest);
        if (onDone) onDone(true);
      });
}

void Teams::UploadAndRefreshProgress(const Host& host, Done onDone) { UploadProgress(host, std::move(onDone), false); }

void Teams::UploadProgressForLastWeeksGoals(const Host& host, Done onDone) {
  UploadProgress(host, std::move(onDone), true);
}

// Sends the player's progress on one week's goals and stores the list that comes back. It refuses,
// answering false, without a team or list, during another request, too soon after the last upload,
// or when there is nothing new to send.
void Teams::UploadProgress(const Host& host, Done onDone, bool previous) {
  const auto no = [&onDone] {
    if (onDone) onDone(false);
  };
  const OptionalText& listIdText = previous ? previousTeamGoalsId : currentTeamGoalsId;
  const TeamGoalList* list = previous ? GetListOfPreviousTeamGoals() : GetListOfCurrentWeekTeamGoals();
  const DateTime now = DateTime::UtcNow();
  if (teamId.empty() || listIdText.empty() || !list || isWaitingResponse ||
      (timeAtLastProgressSendToServer != DateTime::MinValue() &&
       (now - timeAtLastProgressSendToServer).TotalSeconds() < secondsBetweenProgressUploads))
    return no();
  // One goal with unsent progress is enough to send the whole list; 8 made against 5 uploaded
  // passes.
  if (std::none_of(list->begin(), list->end(),
                   [](const auto& g) { return g && g->localPlayerProgress > g->uploadedLocalPlayerProgress; }))
    return no();
  isWaitingResponse = true;
  // Stamped on sending, not on success, so a failed upload also has to wait out the interval.
  timeAtLastProgressSendToServer = now;
  const std::string listId = listIdText.str();
  std::vector<int64_t> progress;
  // The values carry no goal ids and are matched by position, so a null goal sends 0 to keep the
  // later ones in place. They are totals, not differences.
  for (const auto& g : *list) progress.push_back(g ? g->localPlayerProgress : 0);
  const auto& credential = ZarnNet::Net().credential;
  const std::string username = credential ? credential->username : std::string();
  Keltrin::SetTeamGoals::SendRequest(host,
                                     [listId, progress, username](Keltrin::SetTeamGoalsRequest& r) {
                                       r.teamGoalsId = listId;
                                       r.progress = progress;
                                       r.username = username;
                                     })
      .Fail([this, onDone](const Tessolt::Value&) {
        isWaitingResponse = false;
        if (onDone) onDone(false);
      })
      .Done([this, onDone, previous](const std::shared_ptr<Keltrin::SetTeamGoalsResponse>& answer) {
        isWaitingResponse = false;
        StoreAnswer(answer->teamGoals, !previous);
        // Looked up anew, because storing the answer has replaced the goals that the earlier list
        // held.
        const auto* stored = previous ? GetListOfPreviousTeamGoals() : GetListOfCurrentWeekTeamGoals();
        if (stored)
          for (const auto& g : *stored)
            if (g) g->uploadedLocalPlayerProgress = g->localPlayerProgress;
        if (onDone) onDone(true);
      });
}

// Pays out a goal and marks it claimed. It returns false for a null goal, outside a team or on a
// repeated claim; completion is not tested, so the caller must offer only completed goals.
bool Teams::ClaimTeamGoalReward(const std::shared_ptr<TeamGoal>& goal) {
  if (!goal || !isInTeam()) return false;
  if (goal->IsAlreadyClaimed()) {
    ZarnothUtils::Log::Warning("has already claimed this reward: " + goal->id);
    return false;
  }
  const auto& s = UserDataServices::Get();
  const std::string source = "team_goal_" + goal->id;
  const auto finish = [&] {
    // The mark is set on the object passed in, so it has to be the one held in teamGoals for the
    // save to include it.
    goal->hasClaimedReward = true;
    PlayerData().teams.Save();
    return true;
  };
  // With hard currency present, soft currency is paid alongside it; the next branch serves goals
  // that pay soft currency only.
  if (goal->rewardHardCurrency >= 1) {
    if (s.earnHard) s.earnHard(goal->rewardHardCurrency, source);
    if (goal->rewardSoftCurrency >= 1 && s.earnSoft) s.earnSoft(goal->rewardSoftCurrency, source);
  } else if (goal->rewardSoftCurrency >= 1) {
    if (s.earnSoft) s.earnSoft(goal->rewardSoftCurrency, source);
  } else {
    return finish();
  }
  if (goal->rewardRep > 0 && s.earnExperienceReward) s.earnExperienceReward(goal->rewardRep, source);
  if (s.saveAndSyncWallet) s.saveAndSyncWallet();
  return finish();
}

// Searches the lists of one week across teams. The week part must match as a whole, so "1" does
// not find 12|A, and ids without a week before the bar are passed over.
bool Teams::IsGoalRewardAlreadyClaimed(const std::string& goalId, const std::string& weeklyGoalsIdPart) const {
  for (const auto& [listId, list] : teamGoals) {
    const auto bar = listId.find('|');
    if (bar == std::string::npos || bar == 0 || listId.substr(0, bar) != weeklyGoalsIdPart) continue;
    for (const auto& g : list)
      if (g && g->id == goalId && g->hasClaimedReward) return true;
  }
  return false;
}

// True when a list of the present team holds a completed goal that is still unclaimed, whatever
// its week. Lists from earlier teams are passed over, as is the debug list.
bool Teams::HasUnclaimedRewards() const {
  for (const auto& [listId, list] : teamGoals) {
    if (listId.empty() || listId == debugTeamGoalsStr || TeamPart(listId) != teamId.str()) continue;
    for (const auto& g : list)
      if (g && g->isCompleted() && !g->IsAlreadyClaimed()) return true;
  }
  return false;
}

// Covers every list of this team except the current one, so it reaches further back than the
// single week in previousTeamGoalsId.
bool Teams::HasUnclaimedRewardsFromPreviousWeek() const {
  for (const auto& [listId, list] : teamGoals) {
    if (listId.empty() || listId == debugTeamGoalsStr || listId == currentTeamGoalsId.str() ||
        TeamPart(listId) != teamId.str())
      continue;
    for (const auto& g : list)
      if (g && g->isCompleted() && !g->IsAlreadyClaimed()) return true;
  }
  return false;
}

// Each goal is checked against the week of its own list, not the current week. The results share
// their objects with teamGoals, so claiming one marks the stored goal.
TeamGoalList Teams::GetListOfCompletedTeamGoalsWithUnClaimedRewards() const {
  TeamGoalList out;
  if (teamId.empty()) return out;
  for (const auto& [listId, list] : teamGoals) {
    if (listId.find('|') == std::string::npos || TeamPart(listId) != teamId.str()) continue;
    for (const auto& g : list)
      if (g && g->isCompleted() && !IsGoalRewardAlreadyClaimed(g->id, WeekPart(listId))) out.push_back(g);
  }
  return out;
}

void Teams::SpendTicket() {
  if (ticketCount <= 0) return;
  --ticketCount;
  timeAtLastUsedTicket = DateTime::UtcNow();
  // Leaving the cap starts the refill clock.
  if (ticketCount == maxTickets - 1) ticketTimeStamp = DateTime::Now();
  PlayerData().teams.Save();
}

// The flag makes a pending ticket count once; it is cleared even when no ticket was left to take.
void Teams::SpendPendingTicket() {
  if (!hasPendingTicketSpend) return;
  SpendTicket();
  hasPendingTicketSpend = false;
}

// Zero or less means a request may be made now; a player who never asked gets a hugely negative
// number.
int64_t Teams::GetTimeLeftUntilNextTicketRequest() const {
  return secondsBetweenTicketRequests - SecondsSince(timeAtLastTicketRequest, DateTime::Now());
}

// Zero at or above the cap, where nothing is being refilled; below it, a negative result tells how
// many seconds overdue the ticket is, which RefillTickets builds on.
int64_t Teams::GetTimeUntilReceivingNextTicket() const {
  if (ticketCount >= maxTickets) return 0;
  return secondsPerTicket - SecondsSince(ticketTimeStamp, DateTime::Now());
}

// Grants the tickets that fell due since the stamp, including time when the game was closed. With
// 3600 seconds per ticket and a stamp 9000 seconds old, left is -5400 and overdue 5400; 5400 /
// 3600 + 1 gives 2 tickets, and the remaining 1800 seconds count towards the next.
void Teams::RefillTickets() {
  const int64_t left = GetTimeUntilReceivingNextTicket();
  if (left >= 0) return;
  const int64_t overdue = -left;
  const int64_t count = ticketCount + overdue / secondsPerTicket + 1;
  // Clamped while still 64-bit, because a stamp that was never set yields a count too large for
  // the 32-bit member.
  ticketCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, maxTickets));
  // Moving the stamp back by the remainder keeps the part of the interval already waited.
  ticketTimeStamp = DateTime::Now().AddSeconds(-static_cast<double>(overdue % secondsPerTicket));
  PlayerData().teams.Save();
}

// False while a send is under way or when no power source is installed, so it can be asked
// repeatedly without starting duplicate requests.
bool Teams::ShouldSendHighestBikePower() const {
  const auto& power = UserDataServices::Get().highestBikePower;
  return isInTeam() && !isSendingHighestBikePower && power && power() != lastSentHighestBikePower;
}

// Does not repeat the checks of ShouldSendHighestBikePower, so ask that first.
void Teams::SendHighestBikePower(const Host& host) {
  const auto& powerOf = UserDataServices::Get().highestBikePower;
  isSendingHighestBikePower = true;
  const int32_t power = powerOf ? powerOf() : 0;
  Keltrin::UpdateTeamMemberHighestBikePower::SendRequest(
      host, [power](Keltrin::UpdateTeamMemberHighestBikePowerRequest& r) { r.highestBikePower = power; })
      .Fail([this](const Tessolt::Value&) { isSendingHighestBikePower = false; })
      .Done([this, power](const auto&) {
        isSendingHighestBikePower = false;
        // Records the value that was sent, not the present one: if power rises from 500 to 520
        // during the request, 500 is stored and the next check asks for another send.
        lastSentHighestBikePower = power;
        // A record other than the player's own is updated in memory but does not trigger a save.
        if (this == &PlayerData().teams.data) PlayerData().teams.Save();
      });
}

// Builds a new Team from the stored texts, so later changes to the section do not reach it.
// Outside a team the pointer stays null, which is written as an explicit null.
UserTeamData UserTeamData::FromSection(const Teams& teams) {
  UserTeamData data;
  if (!teams.isInTeam()) return data;
  data.team = std::make_shared<Keltrin::Team>();
  data.team->teamId = teams.teamId.str();
  data.team->teamName = teams.teamName.str();
  data.team->teamLogo = teams.teamLogo.str();
  data.team->teamLogoBackground = teams.teamLogoBackground.str();
  data.team->teamIconColor = teams.teamLogoColor.str();
  data.team->teamBackgroundColor = teams.teamLogoBackgroundColor.str();
  return data;
}

void to_json(Json& j, const UserTeamData& t) {
  j = Json::object();
  if (t.team) {
    Json team = Json::object();
    t.team->WriteJson(team);
    j["team"] = std::move(team);
  } else {
    j["team"] = nullptr;
  }
}

void from_json(const Json& j, UserTeamData& t) {
  RequireRecordObject(j, "UserTeamData");
  // Reset first, so that a missing or null team does not leave an earlier one in place.
  t.team.reset();
  if (auto it = j.find("team"); it != j.end() && it->is_object()) {
    t.team = std::make_shared<Keltrin::Team>();
    // Team reads from a different JSON type than this function receives, so the value is turned
    // into text and parsed again.
    t.team->ReadJson(ZarnNet::Json::Reader::parse(it->dump()));
  }
}

void Teams::OnLoad() {
  // Brings an id without text to the same empty form that ClearTeam leaves.
  if (currentTeamGoalsId.empty()) currentTeamGoalsId = "";
  if (previousTeamGoalsId.empty()) previousTeamGoalsId = "";
}

}  // namespace ZarnNet::Glimra::UserData
