#pragma once
// The developer race of one level ("GameModes/GlimraDevMode"): the local rider against the
// level's replays, at most five riders on the start line; throttle or Go starts it; two seconds
// after the player's finish the result is ranked (finished runs by time, then unfinished ones) and
// shown as the place and the time with the gap to the rider ahead or behind. The track library's
// play actions race a draft, a shipped or a published track with it; start location 4 races a
// generated level.
#include <optional>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "race/core/GameMode.h"

class LoadingScreen;

class GlimraDevMode : public TypedGameMode<GlimraDevMode> {
 public:
  static constexpr const char* kTemplateName = "GlimraDevMode";
  static constexpr int kMaxRiders = 5;
  static constexpr float kFinishStepSeconds = 2;

  // One row of the result: the player's run or a replay's recorded one.
  struct Row {
    bool isPlayer = false;
    float time = 0;
    bool finished = true;
  };
  struct Result {
    int place = 0;
    std::string text;
  };

  int currentTrackIndex = -1;
  float raceStartTime = 0;
  float respawnBehindGateTime = 0;
  float initialWaitTime = 0;
  std::optional<Result> lastResult;

  static void RegisterTemplate();
  // A generated level ("Glimra Random Level" by "Generated" in the forest).
  static Tessolt::Promise<GlimraDevMode*> LoadGame(LoadingScreen* loadingScreen);
  // Races the level; the loading screen closes once every rider stands at the line. Rejects,
  // the mode gone, when the level does not load.
  static Tessolt::Promise<GlimraDevMode*> LoadGame(const LevelDataRef& levelData, LoadingScreen* loadingScreen,
                                                   int trackIndex);

  // Ranks the rows (finished by time, unfinished after them, ties in row order) and gives the
  // player's place and text: the time, then " (+S s)" behind the row ahead or " (-S s)" ahead of
  // the second.
  static Result Rank(std::vector<Row> rows);
  // The log line of a replay left off a full start line.
  static std::string NotAddedLine(std::optional<float> finishTime);

  void OnBackButton() override {}
  bool allowNitro() const override { return true; }
  bool giveFreeNitroOnRestart() const override { return true; }
  bool isDeveloperTestMode() const override { return true; }
  void OnCrossedFinishLine(Player& player) override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;

 protected:
  void Update() override;

 private:
  void FinishLoading(const LevelDataRef& levelData, LoadingScreen* loadingScreen,
                     Tessolt::Deferred<GlimraDevMode*> result);
  void FinishStep();
  std::optional<float> finishStepAt_;
};
