#pragma once
// Watching leaderboard runs of a track: the rows (or ready opponent keys) are downloaded into
// ghosts that race by themselves while the spectator HUD follows them; ghosts finishing do not
// end it, the back key or the HUD's back button leaves. Racing them with a local player is
// refused. Created from "GameModes/PlayLeaderboardMode".
//
//   PlayLeaderboardMode::WatchRace(board, meta, yourBestTime, rows, onFadeInComplete)
//   // resolves once the ghosts race; rejects (after the one error popup) with the failure text
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "net/endpoints/ScoreRecords.h"
#include "race/core/GameMode.h"
#include "race/opponents/Opponent.h"

class LevelMeta;
class LoadingScreen;

class PlayLeaderboardMode : public PlayMode<PlayLeaderboardMode> {
 public:
  static constexpr const char* templateName = "PlayLeaderboardMode";
  static constexpr const char* playNotSupportedText = "Playing against leaderboard opponents is not yet supported.";
  // Keys beyond this many never bring the player's own run along.
  static constexpr size_t maxKeysForOwnRun = 4;
  using LeaderboardScore = ZarnNet::API::LeaderboardScore;

  float watchReplayStartTimer = 0;
  // The opponents raced, in the order of arrival (harnesses read their ghosts).
  std::vector<std::shared_ptr<Opponent>> opponents;

  static Tessolt::Promise<> WatchRace(const std::string& boardId, std::shared_ptr<LevelMeta> levelMeta,
                                      std::optional<float> yourBestTime, const std::vector<LeaderboardScore>& scores,
                                      std::function<void()> onFadeInComplete);
  static Tessolt::Promise<> WatchRace(const std::string& boardId, std::shared_ptr<LevelMeta> levelMeta,
                                      std::optional<float> yourBestTime, std::vector<Opponent::OpponentKey> keys,
                                      std::function<void()> onFadeInComplete);
  // The keys of rows: user, board, time, the row's nation and (with a nation) its region.
  static std::vector<Opponent::OpponentKey> KeysOf(const std::string& boardId,
                                                   const std::vector<LeaderboardScore>& scores);
  // Whether the player's own run is downloaded beside the keys.
  static bool ShouldAddOwnRun(bool ownRunAmongKeys, bool hasBestTime, size_t keyCount);
  static Tessolt::Promise<PlayLeaderboardMode*> LoadGame(const std::string& levelId, bool isWatching,
                                                         LoadingScreen* loadingScreen,
                                                         std::vector<std::shared_ptr<Opponent>> opponents);
  engine::Routine WatchingEnded();

  // ---- slots
  bool showPlayerNames() const override { return true; }
  void OnBackButton() override { ExitToMenu(); }
  GameModeType gameModeType() const override { return GameModeType::Leaderboard; }
  void Update() override;
  void OnCrossedFinishLine(Player&) override {}
  void Restart() override;
  void OnRestart(float distanceTraveled) override { GameMode::OnRestart(distanceTraveled); }
  void OnStartRace() override;
  void ExitToMenu() override;

 private:
  Tessolt::Promise<> LoadGameInternal(const std::string& levelId, bool isWatching, LoadingScreen* loadingScreen);
};
