#pragma once
// The mission system's event sink while the mission system itself is missing: every call it gets
// becomes one JSON line in "<data>/missions-log.jsonl" (the data folder of GamePaths::savePath),
// e.g. {"call":"OnBackflipCompleted","trackId":"forest_ramp_park","mode":0}, so tests and the
// developer harnesses can see which trick events a race raised. Nothing is fanned out to goals,
// challenges or achievements.
//
// The file stays open between calls and is flushed once per detection frame (Flush); it moves
// aside to "missions-log.1.jsonl" once it passes rotateBytes, since every airborne or nitro frame
// writes a line. A failed write is logged once per folder, never thrown: missions must not stop a
// race.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "race/tricks/GameModeType.h"

class Level;
struct TrickParticipantView;

class MissionManager {
 public:
  static constexpr const char* fileName = "missions-log.jsonl";
  static constexpr const char* rotatedFileName = "missions-log.1.jsonl";
  static constexpr size_t rotateBytes = 4u * 1024u * 1024u;

  static MissionManager& instance();

  MissionManager() = default;
  ~MissionManager();
  MissionManager(const MissionManager&) = delete;
  MissionManager& operator=(const MissionManager&) = delete;

  void BeforeTrickDetection(const TrickParticipantView& player, const Level& level, const std::string& trackId,
                            GameModeType mode);
  void AfterTrickDetection(const std::string& trackId, GameModeType mode);
  void OnCrossFinishLine(const TrickParticipantView& player, const std::string& trackId, GameModeType mode);
  // The race kinds the missions tell apart, sent with an abandoned race.
  enum class MissionRaceType : int32_t { Unknown = 0, Qualify = 1, Championship = 2, Jam = 3, TeamJam = 4, Duel = 5 };
  // The current player's 0-based place changed during a race.
  void OnRankChanged(const std::string& trackId, int32_t oldIndex, int32_t newIndex, GameModeType mode);
  void OnAbortCurrentRace(const std::string& trackId, GameModeType mode, float raceTime, MissionRaceType raceType,
                          bool dueToRestart);
  void OnCrash(const std::string& trackId, GameModeType mode);
  void OnCrashAfterFinishLine(const std::string& trackId, GameModeType mode);
  void OnWheelie(float time, float deltaTime, const Level& level, GameModeType mode);
  void OnWheelieCompleted(float time, const std::string& trackId, GameModeType mode);
  void OnNosie(float time, float deltaTime, const Level& level, GameModeType mode);
  void OnNosieCompleted(float time, const std::string& trackId, GameModeType mode);
  void OnWhip(float time, float deltaTime, const std::string& trackId, GameModeType mode);
  void OnWhipCompleted(float time, const std::string& trackId, GameModeType mode);
  void OnPerfectLandingCompleted(const std::string& trackId, GameModeType mode);
  void OnNitroCompleted(const std::string& trackId, GameModeType mode);
  void OnBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnDoubleBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnTripleBackflipCompleted(const std::string& trackId, GameModeType mode);
  void OnFrontflipCompleted(const std::string& trackId, GameModeType mode);
  void OnDoubleFrontflipCompleted(const std::string& trackId, GameModeType mode);
  void OnTripleFrontflipCompleted(const std::string& trackId, GameModeType mode);
  void OnAirTime(float increment, const std::string& trackId, GameModeType mode, const TrickParticipantView& player);
  void OnAirTimeCompleted(float airTime, const std::string& trackId, GameModeType mode,
                          const TrickParticipantView& player);
  void OnWaterTime(float deltaTime, const std::string& trackId, GameModeType mode, const TrickParticipantView& player);
  void OnWaterSubmerge(float depth, const std::string& trackId, GameModeType mode, const TrickParticipantView& player);
  void OnWaterTimeCompleted(float waterTime, const std::string& trackId, GameModeType mode,
                            const TrickParticipantView& player);
  void OnLap(int32_t completedLaps, int32_t levelLaps, const std::string& trackId, GameModeType mode);
  // The periodic mission tick (every 60 s, races or not): {"call":"OnScheduledUpdate"}, written
  // out at once since no detection frame may follow.
  void OnScheduledUpdate();

  // Writes the buffered lines out (the detector calls it at the end of every frame).
  void Flush();
  // Closes the file; the next call opens it again in the data folder of that moment.
  void Close();
  // The file in the current data folder.
  static std::string FilePath();

 private:
  void Write(const nlohmann::ordered_json& line);
  // {"call":...,"trackId":...,"mode":...} and "level" when given, as Write would put it, without
  // building the JSON value when no text needs escaping (two such lines every frame).
  void WriteCallLine(std::string_view call, const std::string& trackId, GameModeType mode,
                     const std::string* level = nullptr);
  void WriteText(const std::string& text);
  bool EnsureOpen();

  std::FILE* file_ = nullptr;
  std::string folder_;
  std::string failedFolder_;
  size_t bytes_ = 0;
  std::string line_;  // reused by WriteCallLine
};
