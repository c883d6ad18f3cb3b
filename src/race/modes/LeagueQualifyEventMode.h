#pragma once
// The qualification race of one league track: the player on a loan sled against his own best
// qualification run (kept in the replay cache as "LeagueQualify_<level id>", or a ghost standing
// at the start when there is none), spending the track's racing seconds. A faster run becomes the
// track's qualifier time in the League section and the new ghost; nothing is sent from here (the
// league menus submit the times). Created from "GameModes/LeagueQualifyEventMode".
//
//   LeagueQualifyEventMode::StartRace(event, track, meta, equipment)  // loading screen, mode,
//   // ghost; resolves once the race can be entered, rejects with the failure text after the
//   // menus are back and the error popup shows
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/promise/Promise.h"
#include "race/core/GameMode.h"
#include "race/opponents/Opponent.h"
#include "userdata/RaceEvent.h"

class LeagueEndRaceScreen;
class LevelMeta;

class LeagueQualifyEventMode : public PlayMode<LeagueQualifyEventMode> {
 public:
  static constexpr const char* templateName = "LeagueQualifyEventMode";
  // The menu's loan sled: tier 6, every part legendary, this decal set's decals.
  static constexpr int32_t loanSledTier = 6;
  static constexpr const char* loanSledDecalSet = "tier7_dryxcarbon_set";

  RaceEvent raceEvent;
  std::shared_ptr<Opponent> opponent = std::make_shared<Opponent>();
  int32_t trackIndex = 0;
  std::shared_ptr<LevelMeta> levelMeta;
  bool timeStarted = false;
  float totalSeconds = 0;
  float secondsUsedRacing = 0;
  ReplayRef newOpponentReplay;
  LeagueEndRaceScreen* endRaceMenu = nullptr;
  int32_t maxBikePowerAllowed = 0;
  double restartBuffer = 0;

  // What a finish left, for the end screen and the harnesses.
  struct Finish {
    float raceTime = 0;
    bool won = false;
    // The run became the track's qualifier time (and its ghost).
    bool stored = false;
    std::optional<float> ghostTime;
    UserTrackResult results;
    bool settled = false;
  };
  std::optional<Finish> finish;
  std::function<void(LeagueQualifyEventMode&)> onFinishSettled;

  static Tessolt::Promise<LeagueQualifyEventMode*> StartRace(const RaceEvent& raceEvent, int32_t trackIndex,
                                                             std::shared_ptr<LevelMeta> levelMeta,
                                                             const Equipment& equipment);
  // The league track card's loan: the player's rider on a tier-6 legendary sled whose decals are
  // the loan set's, keyed by the saved current sled's parts.
  static Equipment CreateLoanEquipment(const Equipment& saved);

  static std::string GetReplayName(const std::string& id);
  // The cached ghost of the track; resolves with none when it is missing or unreadable.
  static Tessolt::Promise<ReplayRef> LoadMyCachedReplay(const engine::Handle<engine::Component>& listener,
                                                        const std::string& trackId);
  static void SetRaceTime(const std::string& id, float time);
  static float GetRaceTime(const std::string& id);
  static bool HasRaceTime(const std::string& id) { return GetRaceTime(id) > 0; }

  std::string levelId() const;
  float timeLeft() const;
  bool hasTimedOut() const { return timeLeft() <= 0; }
  void UpdateTimeLeft();
  void SaveSecondsUsedRacing();

  // ---- slots
  std::string raceId() const override;
  bool showPlayerNames() const override { return true; }
  bool usesDuelTopBar() const override { return true; }
  void OnBackButton() override;
  bool canRestart() const override;
  void Update() override;
  void FixedUpdate() override;
  void OnOpenPausePopup() override;
  void OnCrossedFinishLine(Player& player) override;
  void Restart() override;
  void OnRestart(float distanceTraveled) override;
  void OnStartRace() override;
  void ForceExitToMenu() override;
  void ExitToMenu() override;
  void OnApplicationPause(bool pausing) override;
  engine::Routine DelayedFinishRace() override;
  void Unload(const std::function<void()>& onComplete) override;
  using PlayMode<LeagueQualifyEventMode>::Unload;

 private:
  Tessolt::Promise<> LoadGameInternal(const Equipment& equipment);
  Tessolt::Promise<> EnterRace(ReplayRef cached);
  void UpdateHUD();
  engine::Routine WaitForStartAnimation();
  void DoExitToMenu();
  // Leaves after the level's advert, or at once when `now` or no advert service.
  void ExitAfterAdvert(bool now);
  void ShowTimeOut();
  bool alertShown_ = false;
  bool timeOutShown_ = false;
};
