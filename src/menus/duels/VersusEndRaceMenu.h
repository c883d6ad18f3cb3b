#pragma once
// The duel's end-of-race screen: from the finish (or the window's end) until the player leaves.
// It compares both times while the opponent may still race, the leader's panel on top; counts
// the window down, then the opponent's wait; and once the mode has settled the duel shows the
// result with the trophy change, the placement progress and the battle pass experience earned.
// Watch and restart go back into the race; menu, garage, battle pass and new race leave through
// the mode (an advert first in a ranked duel), a pending placement result shown before.
//
// Made hidden by the duel mode while its level loads (RaceServices.createVersusEndRaceScreen),
// opened at each finish and told the result once.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/tween/Tween.h"
#include "race/core/DuelChat.h"
#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"
#include "userdata/Reward.h"

class VersusMode;
class VersusBattlePassXpEarnedDisplay;
namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The six placement races as coloured marks; the latest result blinks until the last.
class VersusPlacementProgressBar : public engine::Component {
 public:
  static constexpr int32_t pipCount = 6;
  enum class Pip { Default, Win, Lose };

  engine::Text* progressLabel = nullptr;
  std::array<engine::Image*, pipCount> progressPips{};
  engine::Color defaultColor{0.35f, 0.38f, 0.45f, 1};
  engine::Color winColor{0.2f, 0.8f, 0.3f, 1};
  engine::Color winHighlightColor{0.6f, 1, 0.6f, 1};
  engine::Color loseColor{0.85f, 0.2f, 0.2f, 1};
  engine::Color loseHighlightColor{1, 0.55f, 0.5f, 1};

  // Null: the bar hides and "No placement match results" is logged.
  void SetPlacementResults(const std::vector<bool>* placementWins);
  void Reveal();

  const std::array<Pip, pipCount>& pips() const { return pips_; }
  // The blinking mark, or none.
  std::optional<int32_t> oscillatingPip() const { return oscillating_; }
  bool revealed() const { return revealed_; }

 protected:
  void Update() override;

 private:
  std::array<Pip, pipCount> pips_{};
  std::optional<int32_t> oscillating_;
  bool revealed_ = false;
  float clock_ = 0;
};

class VersusEndRaceMenu : public Menu<VersusEndRaceMenu>, public VersusEndRaceScreen {
 public:
  static constexpr const char* menuButtonName = "MenuButton";
  static constexpr const char* rateUsPlacement = "versus_end_race_menu";
  static constexpr const char* dnfTerm = "Menus/VersusEndRaceMenu/ResultDNF";
  static constexpr float panelMoveSeconds = 1;
  // The opponent's wait after the window before the way out shows.
  static constexpr float timeOutSpinnerLimitSeconds = 5;
  static constexpr float panelTopY = 150, panelBottomY = -30;
  enum class Result { None, Win, Draw, Lose };

  // Not owned: the duel race shown (null once it is gone).
  engine::Handle<engine::Component> versusMode;

  engine::Color colorPositionFirst{1, 0.84f, 0.2f, 1};
  engine::Color colorPositionSecond{0.75f, 0.78f, 0.85f, 1};
  engine::Color colorTrophyGainFirst{0.3f, 0.9f, 0.35f, 1};
  engine::Color colorTrophyGainSecond{0.95f, 0.3f, 0.25f, 1};
  engine::Color colorTrophyGainDraw{0.85f, 0.85f, 0.85f, 1};
  engine::Color colorLowerBikePower{0.95f, 0.3f, 0.25f, 1};

  engine::GameObject* topBar = nullptr;
  engine::Text* challengeTimeLabel = nullptr;
  engine::GameObject* clockGreen = nullptr;
  engine::GameObject* clockRed = nullptr;
  engine::GameObject* trackLabelBackground = nullptr;
  engine::Text* trackLabel = nullptr;
  engine::GameObject* bottomLabel = nullptr;
  engine::RectTransform* yourPlayerPanel = nullptr;
  engine::RectTransform* opponentPlayerPanel = nullptr;
  engine::Text* yourPositionLabel = nullptr;
  engine::Text* opponentPositionLabel = nullptr;
  engine::Text* yourBestTimeLabel = nullptr;
  engine::Text* opponentBestTimeLabel = nullptr;
  engine::Text* opponentBestTimeTitleLabel = nullptr;
  engine::Text* yourBestTimeAheadLabel = nullptr;
  engine::Text* opponentBestTimeAheadLabel = nullptr;
  engine::Text* yourName = nullptr;
  engine::Text* opponentName = nullptr;
  engine::Text* yourTrophyCountLabel = nullptr;
  engine::Text* opponentTrophyCountLabel = nullptr;
  engine::Text* playerPower = nullptr;
  engine::Text* opponentPower = nullptr;
  engine::Text* timeOutLabel = nullptr;
  engine::GameObject* timeOutSpinner = nullptr;
  engine::Text* versusDiamondText = nullptr;
  engine::Text* resultLabel = nullptr;
  engine::Button* watchButton = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Button* garageButton = nullptr;
  engine::Button* newRaceButton = nullptr;
  engine::Button* friendlyContinueButton = nullptr;
  engine::Button* storeButton = nullptr;
  // Hidden until a friend duel names the opponent (InitChat).
  engine::Button* chatButton = nullptr;
  DuelChatPeer chatPeer;
  VersusPlacementProgressBar* placementProgressBar = nullptr;
  VersusBattlePassXpEarnedDisplay* battlePassXpEarnedDisplay = nullptr;

  std::optional<double> yourChallengeTime, opponentChallengeTime;
  bool updateLeader = false;
  bool isPlayerLeading = false;
  bool hasResult = false;
  bool willShowPlacementResult = false;
  float timeOutSpinnerSeconds = 0;
  int32_t playerBikePower = 0;
  std::array<char, 5> timeLabelText{};

  static void RegisterTemplate();
  // The duel mode's factory: hidden, bound to the mode; null for another mode.
  static VersusEndRaceMenu* CreateEndRaceMenu(GameMode& mode);
  // "duelend result R you B C opponent B C first you|opponent buttons PRESSABLE" of the open
  // screen ("duelend none" without one); B C the trophies before and the change ("- -" hidden).
  static std::string StatusLine();

  // The player leads with a time the opponent has not beaten (a tie stays with the opponent).
  static bool IsPlayerLeading(std::optional<double> mine, std::optional<double> theirs);
  // "20 <color=#RRGGBBAA>+30": the trophies before (at least 0) and the change in its colour.
  static std::string TrophyText(int32_t trophiesBefore, const std::string& change, const engine::Color& colour);
  // The elastic ease-out of the panels' moves: 0 at 0, 1 at 1, overshooting between.
  static float ElasticOut(float t);
  // The placement alert with the duel section's trophies, recorded as shown for its season.
  static void OpenPlacementResultPopup(const std::string& screen);

  void OpenAfterFinish() override;
  void ShowResult(const std::optional<Reward>& reward) override;
  void InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username) override;
  void Close() override;
  void Destroy() override;

  std::string localizedTitle() const override;
  bool showTopbar() const override { return false; }
  void OnEnter() override;
  void OnLeave() override;
  void OnClickClose() override;
  void OnClickRestartButton();
  void OnClickWatchButton();
  void OnClickGarage();
  void OnClickToBattlepassMenu();
  void OnClickNewRace();
  void OnClickFriendlyContinue();
  void OnClickStore();
  // The chat popup with the opponent, only when all three values are known.
  void OnClickOpenChat();
  void ShowPlacementResult();

  Result result() const { return result_; }
  // The trophy labels' parts as shown; none while hidden.
  std::optional<std::pair<int32_t, std::string>> yourTrophies, opponentTrophies;
  // The button names a tap would act on, in the bar's order.
  std::vector<std::string> pressableButtons() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  VersusMode* mode() const;
  void Init(VersusMode& mode);
  void UpdateTimes(VersusMode& mode);
  void UpdateLeader(VersusMode& mode);
  void MovePanels();
  bool ShowPendingPlacement();
  // Leaves through the mode once the race's "versus" interstitial settled (at once when friendly).
  void Leave(bool advert, bool garage, bool friendDuel, bool battlepass);

  Result result_ = Result::None;
  bool isLeaving_ = false;
  engine::Tween yourMove_, opponentMove_, pulse_;
};
