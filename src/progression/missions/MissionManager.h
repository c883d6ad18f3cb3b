#pragma once
// The one event sink of the mission system. Race modes, the trick detector, the garage, the
// store, events and timers call its On... entry points; each becomes one handler call (Mission.h)
// delivered to the current daily goals, the achievements and, by game mode, the current career
// track's two challenges (Career) or the skill school's list (Drillyard). It also keeps the
// career challenges of every zone and track, and owns the daily goal tables and the daily goal
// set of the Missions save section (DailyGoal.h).
//
// One instance for the run (instance()), made at start-up into the ProgressionObjects record
// (progression/ProgressionObjects.h) and kept across scenes and start-up retries; main thread
// only. Deliveries are synchronous; the only nesting is a daily goal's completion callback.
//
// With a log file set (the harness flag --mission-log FILE) every trick and race entry point
// also writes one JSON line there, e.g. {"call":"OnBackflipCompleted","trackId":"forest_loop",
// "mode":1}; the file is flushed once per detection frame and moves aside to FILE.1 past
// logRotateBytes. A failed write is logged once and never thrown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "progression/missions/GameModeType.h"
#include "progression/missions/Mission.h"

class BikePart;
class CareerChallenges;
class DailyGoal;
class Level;
class MissionPlayer;
class TrackChallenge;
struct DailyGoalBlueprint;
struct RaceEvent;
namespace ZarnNet::Glimra::UserData {
struct Missions;
}

class MissionManager {
 public:
  using MissionRaceType = ::MissionRaceType;
  using Listener = engine::Handle<engine::Component>;
  using DateTime = ZarnothUtils::DateTime;
  using ChallengeList = std::vector<std::shared_ptr<TrackChallenge>>;

  static constexpr const char* templateName = "MissionManager";
  static constexpr const char* dailyGoalsCsvFileName = "Daily Goals Glimra - Goals.csv";
  static constexpr const char* dailyGoalsTracksCsvFileName = "Daily Goals Glimra - Tracks.csv";
  static constexpr int32_t tracksPerZone = 30;
  static constexpr int32_t slotsPerTrack = 2;
  static constexpr size_t logRotateBytes = 4u * 1024u * 1024u;

  struct Track {
    std::array<std::shared_ptr<TrackChallenge>, slotsPerTrack> challenges;
  };
  struct Zone {
    std::array<Track, tracksPerZone> tracks;
  };
  struct DailyGoalTrack {
    int32_t zone = 0;
    int32_t track = 0;  // 1-based
    bool operator==(const DailyGoalTrack&) const = default;
  };

  static MissionManager& instance();
  static bool hasInstance();
  MissionManager();
  ~MissionManager();
  MissionManager(const MissionManager&) = delete;
  MissionManager& operator=(const MissionManager&) = delete;

  // The one-time hook: registers the remote-settings callback, then sets the challenges up.
  void Init();

  // ---- the harness log
  void SetLogFile(const std::string& path);
  const std::string& logFile() const { return logPath_; }
  // Writes the buffered lines out (the detector calls it at the end of every frame).
  void Flush();
  void CloseLog();

  // ---- career track challenges (set-up and track queries)
  // Builds every zone's tracks from the challenge sets; then LoadTrackProgress.
  void SetupTrackChallenges();
  // The same from given sets (the regular one and the alternative packs' one); usesAlternative
  // tells a zone on the alternative track pack (the career's answer when empty).
  void SetupTrackChallenges(const CareerChallenges& regular, const CareerChallenges& alternative,
                            const std::function<bool(int32_t zone)>& usesAlternative = {});
  // The content's files of the two sets.
  static constexpr const char* careerChallengesFile = "Career/CareerChallenges.json";
  static constexpr const char* careerChallengesAlternativeFile = "Career/CareerChallengesAlternative.json";
  // SetCompleted on every built challenge whose id the Missions section lists.
  void LoadTrackProgress();
  // Sets up again when a zone's alternative-pack answer changed since the last set-up.
  void OnRemoteConfigDidUpdate();
  // Zone 1.., track 1..30; any other pair: a fresh empty record of no zone.
  Track& GetTrack(int32_t zoneNumber, int32_t trackNumber);
  static std::string GetTrackChallengeId(int32_t zoneNumber, int32_t trackNumber, int32_t challengeNumber);
  void InitializeCurrentCareerTrackChallenges(const std::string& trackId);
  // A missing list keeps the old one.
  void InitializeDrillyardChallenges(const ChallengeList* challenges);
  // The current track's completed challenges not saved yet: appended to the section's list (not
  // written) and to `completedChallenges`; true when any was.
  bool CalculateCurrentCompletedCareerTrackChallenges(ChallengeList& completedChallenges);
  int16_t completedMissionsOnCurrentTrackCount() const;
  bool areTrackChallengesUnlocked() const { return areTrackChallengesUnlocked_; }
  void areTrackChallengesUnlocked(bool value) { areTrackChallengesUnlocked_ = value; }
  Track* currentTrack() const { return currentTrack_; }
  void currentTrack(Track* track) { currentTrack_ = track; }
  // What the set-up fills (the challenges' own code builds them).
  std::vector<Zone>& zones() { return zones_; }
  std::map<std::string, std::shared_ptr<TrackChallenge>>& trackChallenges() { return trackChallenges_; }
  std::vector<int32_t>& alternativeTrackPacks() { return alternativeTrackPacks_; }
  const ChallengeList& drillyardChallenges() const { return drillyardChallenges_; }

  // ---- event entry points (trick detector)
  void BeforeTrickDetection(const MissionPlayer& player, const Level& level, const std::string& trackId,
                            GameModeType mode);
  void AfterTrickDetection(const std::string& trackId, GameModeType mode);
  void OnAirTime(float seconds, const std::string& trackId, GameModeType mode, const MissionPlayer& player);
  void OnAirTimeCompleted(float seconds, const std::string& trackId, GameModeType mode, const MissionPlayer& player);
  void OnWaterTime(float seconds, const std::string& trackId, GameModeType mode, const MissionPlayer& player);
  void OnWaterTimeCompleted(float seconds, const std::string& trackId, GameModeType mode, const MissionPlayer& player);
  void OnWaterSubmerge(float depth, const std::string& trackId, GameModeType mode, const MissionPlayer& player);
  void OnWheelie(float wheelieTime, float deltaTime, const Level& level, GameModeType mode);
  void OnNosie(float nosieTime, float deltaTime, const Level& level, GameModeType mode);
  void OnWhip(float whipTime, float deltaTime, const Level& level, GameModeType mode);
  void OnScrub(float scrubTime, float deltaTime, const Level& level, GameModeType mode);
  void OnWheelieCompleted(float seconds, const std::string& trackId, GameModeType mode);
  void OnNosieCompleted(float seconds, const std::string& trackId, GameModeType mode);
  void OnWhipCompleted(float seconds, const std::string& trackId, GameModeType mode);
  void OnScrubCompleted(float seconds, const std::string& trackId, GameModeType mode);
  void OnPerfectLandingCompleted(const std::string& trackId, GameModeType mode);
  void OnNitroCompleted(const std::string& trackId, GameModeType mode);
  void OnBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnFrontflipCompleted(const std::string& trackId, GameModeType mode);
  // Career track challenges only.
  void OnDoubleBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnTripleBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnDoubleFrontflipCompleted(const std::string& trackId, GameModeType mode);
  void OnTripleFrontflipCompleted(const std::string& trackId, GameModeType mode);
  void OnLap(int32_t lap, int32_t totalLaps, const std::string& trackId, GameModeType mode);
  void OnCrash(const std::string& trackId, GameModeType mode);
  void OnCrashAfterFinishLine(const std::string& trackId, GameModeType mode);
  void OnCrossFinishLine(const MissionPlayer& player, const std::string& trackId, GameModeType mode);

  // ---- race modes
  // Career finish: daily goals and achievements get OnCrossFinishLine, the career challenges
  // OnCrossFinishLineCareerMode.
  void OnCrossFinishLineCareerMode(const MissionPlayer& player, const std::string& trackId, GameModeType mode,
                                   float bestEnemyFinishTime);
  void OnRankChanged(const std::string& trackId, int32_t oldRank, int32_t newRank, GameModeType mode);
  void OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime, const std::string& trackId,
                              GameModeType mode);
  // Mode Versus delivers nothing. A win saves the Achievements section.
  void OnFinishRace(const std::string& trackId, GameModeType mode, bool didPlayerWin, float raceTime,
                    MissionRaceType raceType, bool notifyTeamGoalsAlso, int32_t playerPlacement);
  void OnAbortCurrentRace(const std::string& trackId, GameModeType mode, float raceTime, MissionRaceType raceType,
                          bool dueToRestart);
  // Duel results: OnDuelMatchFinished, then OnFinishRace (Duel, placement -1, no track).
  void OnFinishDuelMatch(bool didPlayerWin, float raceTime);
  void OnFinishChampionshipRace(bool didPlayerWin);
  void OnFinishAllChampionshipTracks();
  void OnEventRaceWon(const RaceEvent& raceEvent, GameModeType mode);
  void OnChampionshipFinished(int32_t zoneNumber, int64_t playerRank, int64_t eventId, const std::string& groupId);
  // Once per challenge CalculateCurrentCompletedCareerTrackChallenges reported.
  void OnCompletedTrackChallenge();
  void OnCareerRaceEnded(const std::string& trackId, GameModeType mode);

  // ---- other raisers
  // The update timer, every 60 s, races or not.
  void OnScheduledUpdate();
  void OnPartBoxOpened();
  void OnBikePartUnlocked(const BikePart& part);
  void OnDrylChallengeCompleted();
  // A daily goal's completion callback.
  void OnDailyGoalCompleted(DailyGoal& dailyGoal);
  // The team goals' hooks: each builds its call and delivers it to no one (teams are off).
  void OnRaceStarted(GameModeType mode, MissionRaceType raceType);
  void OnFinishRaceForTeamGoalsOnly(const std::string& trackId, GameModeType mode, bool didPlayerWin, float raceTime,
                                    MissionRaceType raceType);
  void OnTicketGifted();
  void OnFreebieClaimedInStore();
  void OnTeamGoalCompleted();

  // ---- daily goal tables
  // Both tables from the shipped data; rejects naming the file, line and text of a bad row.
  Tessolt::Promise<> LoadDailyGoals(const Listener& listener);
  // The same over texts already read (tools, tests); the error text when a row is refused.
  std::optional<std::string> LoadDailyGoalTables(const std::string& goalsCsv, const std::string& tracksCsv);
  const std::vector<DailyGoalBlueprint>& dailyGoalsBlueprints() const { return dailyGoalsBlueprints_; }
  const std::vector<DailyGoalTrack>& GetDailyGoalTrackList(bool difficult) const;
  bool IsValidDailyGoalTrack(int32_t track, int32_t zone, bool difficult) const;
  bool IsTrackUnlockedForDailyGoal(int32_t zone, int32_t track, bool difficult) const;
  DailyGoalTrack GetRandomDailyGoalTrack(int32_t randomRange, bool difficult) const;

  // ---- the daily goal set
  void RefreshDailyGoals();
  DateTime GetUniversalDailyGoalExpireTime(const DateTime& receivedTime) const;
  bool IsDailyGoalOutdated(const DateTime& receivedTime, const DateTime& now) const;
  bool CanRerollDailyGoalForFree() const;
  bool RerollDailyGoal(DailyGoal& currentGoal);
  // Whether RerollDailyGoal would succeed now (server time, not rerolled, in the set, a
  // candidate left); draws nothing.
  bool CanRerollDailyGoal(const DailyGoal& currentGoal) const;
  const DailyGoalBlueprint* GetBlueprint(const DailyGoal& goal) const;
  void InitDailyGoal(DailyGoal& goal, const DailyGoalBlueprint& blueprint);
  // 1-based position in the current set; -1 when it is not there.
  int32_t GetDailyGoalIndex(const DailyGoal& dailyGoal) const;
  void OnDailyGoalClaimed(DailyGoal& dailyGoal);
  void DebugCompleteDailyGoal(DailyGoal& dailyGoal);
  // The current set (empty while the Missions section is not loaded).
  std::vector<std::shared_ptr<DailyGoal>> dailyGoals() const;

  // Seams: the random draw (tests), and the clock when no server time is known.
  std::function<int32_t(int32_t count)> randomIndex;
  std::function<DateTime()> deviceUtcNow;

 private:
  template <class F>
  void NotifyDailyGoalsAndAchievements(const F& action, GameModeType mode);
  void NotifyDailyGoals(const std::function<void(Mission&)>& action, GameModeType mode);
  template <class F>
  void NotifyAchievements(const F& action, GameModeType mode);
  template <class F>
  void NotifyCareerTrackChallenges(const F& action);
  template <class F>
  void NotifyDrillyardChallenges(const F& action);
  template <class F>
  void NotifyTrackChallenges(const F& action, GameModeType mode);

  void RemoveExpiredDailyGoals(const DateTime& now);
  void InitOrRemoveDailyGoalsOffline();
  void AddDailyGoals(const DateTime& now);
  void SaveMissions();
  int32_t Draw(int32_t count) const;
  void RefreshTopBarDailyGoals();
  void SetTopBarDailyGoalFlag();

  void LogCall(std::string_view call, const std::string& trackId, GameModeType mode);
  void LogLine(const nlohmann::ordered_json& line);
  void LogText(const std::string& text);
  bool EnsureLogOpen();

  bool areTrackChallengesUnlocked_ = false;
  Track* currentTrack_ = nullptr;
  std::vector<Zone> zones_;
  Track emptyTrack_;
  bool shouldSave_ = false;
  std::vector<DailyGoalBlueprint> dailyGoalsBlueprints_;
  std::vector<DailyGoalTrack> dailyGoalRegularTracks_;
  std::vector<DailyGoalTrack> dailyGoalHardTracks_;
  std::map<std::string, std::shared_ptr<TrackChallenge>> trackChallenges_;
  std::vector<int32_t> alternativeTrackPacks_;
  ChallengeList drillyardChallenges_;
  std::vector<int32_t> emptyZonesLogged_;

  std::string logPath_;
  std::FILE* log_ = nullptr;
  bool logFailed_ = false;
  size_t logBytes_ = 0;
};
