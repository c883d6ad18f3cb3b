#pragma once
// The screen after every race of a race event: this run's time beside the opponent ghost's and
// the player's best, the outcome, the global and national ranks on the track's board (refreshed
// once an improved run's upload is answered), the session's time left and the leaderboard climb.
// Its buttons race again (in place after a loss with time left, else through a new session),
// end the session, open the store or the garage, or race a chosen
// leaderboard row. Both players show their picture and flag around a pulsing versus sign. The event mode makes it
// hidden when it enters a race, opens it after each finish and keeps it for the restarts; it reads the mode.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/tween/Tween.h"
#include "menus/events/EventEndRaceRules.h"
#include "net/endpoints/ScoreRecords.h"
#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
namespace ZarnNet {
class CountryFlag;
}  // namespace ZarnNet
class EndRaceLeaderboard;
class EventMode;
class EventRaceButton;
class ProfilePicture;
class TeamRaceButton;
class TeamUserNameAndLogoLabel;

class EventEndRaceMenu : public Menu<EventEndRaceMenu>, public EventEndRaceScreen {
 public:
  static constexpr const char* endSessionButtonName = "EndSessionButton";
  static constexpr const char* menuButtonName = "MenuButton";
  static constexpr const char* rankPending = "...";
  // The panels' share of the way to their anchor per second (a tenth a step at 60 steps).
  static constexpr float panelSpeed = 6;
  static constexpr float panelTopY = 120, panelBottomY = -40;

  // Not owned: the mode whose race is shown (null once it is gone).
  engine::Handle<engine::Component> eventMode;
  // The track's board id text.
  std::string trackBoardId;
  std::array<char, 5> timeLabelText{};
  bool shouldUpdateRank = false;
  bool wasHighscoreUpdated = false;
  std::optional<float> highscoreOnEnter;
  bool didWin = false, didLose = false;
  BoardRank globalRank, nationalRank, regionalRank;
  std::string outcomeTrigger;
  bool isLoading = false;

  engine::Text* trackName = nullptr;
  engine::GameObject* sessionTimeNode = nullptr;
  engine::Text* sessionTimeLabel = nullptr;
  engine::GameObject* eventEndedLabel = nullptr;
  engine::RectTransform* yourPanel = nullptr;
  engine::RectTransform* opponentPanel = nullptr;
  engine::GameObject* opponentNode = nullptr;
  TeamUserNameAndLogoLabel* opponentName = nullptr;
  engine::Text* opponentTimeLabel = nullptr;
  engine::Text* runTimeTitle = nullptr;
  engine::Text* newBestTitle = nullptr;
  engine::Text* runTimeLabel = nullptr;
  engine::Text* timeDiffLabel = nullptr;
  engine::GameObject* timeOnlyRoot = nullptr;
  engine::GameObject* timeAndRankRoot = nullptr;
  engine::GameObject* bestTimeNode = nullptr;
  engine::Text* bestTimeTitle = nullptr;
  engine::Text* bestTimeLabel = nullptr;
  engine::Text* bestGlobalRank = nullptr;
  engine::GameObject* bestNationalGroup = nullptr;
  engine::Text* bestNationalRank = nullptr;
  engine::Text* newGlobalRank = nullptr;
  engine::GameObject* newNationalGroup = nullptr;
  engine::Text* newNationalRank = nullptr;
  engine::GameObject* winLabel = nullptr;
  engine::GameObject* loseLabel = nullptr;
  engine::GameObject* drawLabel = nullptr;
  // The account's name, with the team's name and logo while the player is in one.
  TeamUserNameAndLogoLabel* playerName = nullptr;
  ProfilePicture* yourAvatar = nullptr;
  ProfilePicture* opponentAvatar = nullptr;
  // The player's flag beside the name and beside the national ranks, the opponent's by theirs.
  ZarnNet::CountryFlag* yourFlag = nullptr;
  ZarnNet::CountryFlag* yourRankFlag = nullptr;
  ZarnNet::CountryFlag* opponentFlag = nullptr;
  engine::GameObject* versusDiamond = nullptr;
  engine::RectTransform* versusText = nullptr;  // pulses from 0.8 to its size and back
  engine::Button* storeButton = nullptr;
  engine::Button* endSessionButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Button* garageButton = nullptr;
  engine::GameObject* menuButtonGroup = nullptr;
  EventRaceButton* raceButton = nullptr;
  // In its place for a team jam race.
  TeamRaceButton* teamRaceButton = nullptr;
  engine::GameObject* loadingNode = nullptr;
  EndRaceLeaderboard* leaderboard = nullptr;

  static EventEndRaceMenu* CreateEndRaceMenu(GameMode& mode);
  static void RegisterTemplate();

  void Init(EventMode& mode);
  void OpenAfterFinish() override;
  void OnHighscoreUpdated(std::optional<float> newBestTime) override;
  void Close() override;
  void Destroy() override;
  // Another race of this track against a leaderboard row.
  void Race(const ZarnNet::API::LeaderboardScore& score);
  bool hasEventEnded() const;

  void OnClickNewRace();
  void OnClickEndSession();
  // Leaves through the event mode, then opens the sled garage.
  void OnClickGarage();
  // The store over this screen once the main assets and the server time are in; closing it
  // comes back here.
  void OnClickStore();

  bool showTopbar() const override { return false; }
  void BeforeEnter() override;
  void OnEnter() override;
  void Update() override;
  void FixedUpdate() override;
  std::string localizedTitle() const override;

  // "T print eventend": "eventend time T best B outcome Win|Lose|Draw rank R newrank N button
  // TERM" (best "none" while no best time shows), or "eventend none".
  static std::string StatusLine();
  // Its second line: "eventend you NAME opponent NAME|none" (a name in a team as "NAME [TEAM]").
  static std::string NamesLine();

 protected:
  void OnDestroy() override;

 private:
  EventMode* mode() const;
  void BeginRace();
  void ShowLoading(bool loading);
  void SetAvatars();
  void UpdateTimeAndRank();
  void UpdateTimeLabels(std::optional<float> best, std::optional<float> latest, std::optional<float> opponent);
  void RefreshRanks();
  void OpenLeaderboard();
  void StartNewRace();
  void OpenStore();
  float yourPanelTarget_ = panelTopY, opponentPanelTarget_ = panelBottomY;
  // A highscore answer that came before the screen was entered (a fast upload), taken on entry.
  std::optional<std::optional<float>> earlyHighscore_;
  bool entered_ = false;
  bool destroyed_ = false;
  engine::Tween versusPulse_;
};
