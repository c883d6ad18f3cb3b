#pragma once
// The end-of-race screens as the race sees them. The screens themselves live in the menus layer,
// above the race: the modes reach them only through these interfaces and the factories in
// RaceServices (endRaceScreen..., podiumPreloader...), which start-up fills.
//
//   generic finish:  EndRaceScreen* s = EndRaceScreen::OpenGeneral();   // opened as the menu
//                    s->SetInteractable(false); s->InitGeneralPlayMode(mode, result); ...
//   career:          EndRaceScreen* tpl = EndRaceScreen::Create();       // inactive template, once
//                    EndRaceScreen* s = tpl->OpenCopy();                 // per finished race
//                    s->InitCareer(race);                                // resolves: first layer shown
//
// The screen that is open (generic or career copy) is EndRaceScreen::live(): the rewind opened
// from it hides it while its view is up, brings it back at the present (Unstash) and closes it
// when the race goes on from an earlier moment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "race/participant/UserTrackResult.h"
#include "userdata/Reward.h"
#include "userdata/sections/PlayerProgression.h"

class GameMode;
class Level;
namespace engine {
class Component;
class GameObject;
}  // namespace engine

// What the end screen shows of one track challenge of the current career track, read when the
// race ended.
struct EndRaceChallenge {
  std::string id;
  // 1 or 2: the challenge's reward row.
  int32_t challengeNumber = 1;
  // The description's term with its parameters filled in, and the locked text's term.
  std::string description;
  std::string icon;
  float storedProgress = 0;
  bool isCompleted = false;
  // GetProgressText of the stored progress ("0/1").
  std::string progressText;
  // CareerManager.GetChallengeReward of the zone, track and challenge number; empty: none.
  Reward reward;
};

// The podium riders' loader, made while a career or daily dash level loads.
class PodiumPreloader {
 public:
  using RiderEquipment = ZarnNet::Glimra::UserData::Equipment;
  virtual ~PodiumPreloader() = default;
  // The player's and the opponents' podium riders (none: that side is not loaded); resolves at
  // once on a low-end device.
  virtual Tessolt::Promise<> LoadRiders(const std::optional<RiderEquipment>& player,
                                        const std::vector<RiderEquipment>* opponents, const Level* level) = 0;
  // The player's rider again (changed equipment, a reload).
  virtual Tessolt::Promise<> LoadPlayer(const RiderEquipment& player, const Level* level) = 0;
  virtual void DeactivateRiders() = 0;
  virtual void ActivateRiders() = 0;
  // The preloader's scene object (the mode parents it under itself).
  virtual engine::GameObject& object() = 0;
};

// A finished career race as the career mode hands it to its end screen.
struct CareerEndRace {
  GameMode* mode = nullptr;
  // The career mode's currentPlayingZoneNumber and zoneTrackNumber (1-based).
  int32_t zoneNumber = 1;
  int32_t zoneTrackNumber = 1;
  UserTrackResult results;
  // 0 is first.
  int32_t placement = 0;
  // What the race paid (already in the wallet); may be empty.
  Reward trackReward;
  // The current track's challenges in order, and the ids of those completed in this race.
  std::vector<EndRaceChallenge> trackChallenges;
  std::vector<std::string> challengesCompleted;
  bool areTrackChallengesUnlocked = false;
  // ContentGating.AreModsUnlocked: a first place gives the victory chest a key.
  bool areModsUnlocked = false;
  // CareerOnboarding.WantToHideRewindButton.
  bool hideRewindButton = false;
  std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult> xpProgress;
  PodiumPreloader* preloadedPodium = nullptr;
  // The watch button: the career mode's isWatchingReplay set and RestartFromReplay.
  std::function<void()> restartFromReplay;
  // Leaving to the menus: CareerOnboarding.IsCorrectTrack of the HUD tutorial kind (the mode's
  // ExitToCareerMenu, else ExitToMenu). Empty: ExitToMenu.
  std::function<bool()> exitToCareerMenu;
};

class EndRaceScreen {
 public:
  virtual ~EndRaceScreen();

  // The factories (RaceServices); null when start-up left them empty.
  // The generic screen opened as the current menu (Menu.Open).
  static EndRaceScreen* OpenGeneral();
  // The career screen's inactive template, not opened (EndRaceMenu.Create).
  static EndRaceScreen* Create();
  // The podium preloader from its template ("PreloadedEndRacePodium"); null on a missing template.
  static PodiumPreloader* CreatePodiumPreloader();
  // The screen open now, or null.
  static EndRaceScreen* live();

  // A copy of this template next to it, opened at once (OpenImmediate) and active.
  virtual EndRaceScreen* OpenCopy() = 0;
  // Resolves once the first layer is ready, the track-name bar slides in and the layer shows.
  virtual Tessolt::Promise<> InitGeneralPlayMode(GameMode* mode, const UserTrackResult& results) = 0;
  virtual Tessolt::Promise<> InitCareer(const CareerEndRace& race) = 0;
  virtual bool didPlayerWin() const = 0;
  // The screen's canvas group.
  virtual void SetInteractable(bool interactable) = 0;
  virtual bool interactable() const = 0;
  virtual void SetActive(bool active) = 0;
  // The rewind's: hidden while its view is up, back at the present; closed when the race goes on.
  virtual void Stash() = 0;
  virtual void Unstash() = 0;
  virtual void Close() = 0;
  // What the developer race does before its rewind opens from here (its finished run back).
  std::function<void()> beforeRewind;

 protected:
  // Marks this screen as the open one (or no longer).
  void SetLive(bool isLive);
};

// The daily dash end-of-race screen (DailyDashEndRaceMenu): the podium and the daily dash result.
struct DailyDashEndRace {
  GameMode* mode = nullptr;
  UserTrackResult results;
  int32_t placement = 0;
  Reward trackReward;
  std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult> xpProgress;
  PodiumPreloader* preloadedPodium = nullptr;
  // The day's attempts left, and the buttons' actions (empty: hidden).
  int32_t attemptsLeft = 0;
  std::function<void()> restart, watch, exitToMenu;
};

class DailyDashEndRaceScreen {
 public:
  virtual ~DailyDashEndRaceScreen() = default;
  // Inactive, not opened; null when start-up left the factory empty.
  static DailyDashEndRaceScreen* Create();
  // Opens this screen as the current menu and sets it up; resolves when its first layer shows.
  virtual Tessolt::Promise<> InitDailyDash(const DailyDashEndRace& race) = 0;
  virtual void SetInteractable(bool interactable) = 0;
  virtual void Close() = 0;
};

// The event race's screen (EventEndRaceMenu): made hidden when the event mode enters a race, bound
// to that mode (it reads the mode's times, ranks and event itself), opened after each finish and
// kept for the restarts; destroyed with the mode.
class EventEndRaceScreen {
 public:
  virtual ~EventEndRaceScreen() = default;
  // Hidden and bound to the mode; null when start-up left the factory empty.
  static EventEndRaceScreen* Create(GameMode& mode);
  // After the finish, once the mode has set this run's time and lowered its session best.
  virtual void OpenAfterFinish() = 0;
  // The highscore callback: the board's best time from the upload's answer, or none.
  virtual void OnHighscoreUpdated(std::optional<float> newBestTime) = 0;
  virtual void Close() = 0;
  // The mode leaves: the screen goes with it.
  virtual void Destroy() = 0;
};

// The duel's end-of-race screen (VersusEndRaceMenu): both times while the opponent may still
// race, the duel's clock, then the settled result.
class VersusEndRaceScreen {
 public:
  virtual ~VersusEndRaceScreen() = default;
  // Hidden and bound to the duel mode; null when start-up left the factory empty.
  static VersusEndRaceScreen* Create(GameMode& mode);
  // At each finish (or the window's end); one already open stays as it is.
  virtual void OpenAfterFinish() = 0;
  // Once the duel is settled and recorded; the reward the win gave, or none.
  virtual void ShowResult(const std::optional<Reward>& reward) = 0;
  // A friend duel's opponent: the chat button shows and opens the chat with them.
  virtual void InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username) = 0;
  virtual void Close() = 0;
  // The mode leaves: the screen goes with it.
  virtual void Destroy() = 0;
};

// A finished league qualification race (LeagueQualifyEventEndRaceMenu).
struct LeagueEndRace {
  GameMode* mode = nullptr;
  UserTrackResult results;
  float timeLeft = 0;
  bool hasTimedOut = false;
  // The stored qualifier time of the track, none before the first.
  std::optional<float> qualifierTime;
  std::function<void()> restart, exitToMenu;
};

class LeagueEndRaceScreen {
 public:
  virtual ~LeagueEndRaceScreen() = default;
  // Made for the league mode and opened as the current menu; null when start-up left it empty.
  static LeagueEndRaceScreen* Open();
  virtual void Init(const LeagueEndRace& race) = 0;
  virtual void Close() = 0;
};
