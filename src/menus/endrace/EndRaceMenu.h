#pragma once
// The end-of-race screen of a career race, and of every mode without a screen of its own: a queue
// of full-screen layers shown one after another (podium, result, rewards, level-up), a track-name
// bar that slides in once the first is ready and a bottom bar with the buttons once the last is
// done.
//
// The menu ("Menu/Menus/EndRaceMenu") holds the screen's place in the menu stack, which a race
// keeps stashed on an inactive canvas; what the player sees is its view, a canvas of its own
// above the race's HUD that lives and goes with the menu.
//
// Two things differ from a plain reading of the layer contract, on purpose: the advert's doubling
// is earned and saved the moment it is granted (a game stopped before the rewards close keeps
// it; the continuation then only merges its experience result), and a restart blocks every other
// button until the screen has closed (a double tap restarts once; the rewind stays exempt).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "menus/endrace/EndRaceQueue.h"
#include "race/core/EndRaceScreen.h"
#include "race/participant/UserTrackResult.h"
#include "ui/framework/Menu.h"

class GameMode;
class EndRaceMenuLayer;
class EndRacePodiumLayer;
class EndRaceResultLayer;
class EndRaceRewardsLayer;
class EndRaceLevelUpLayer;
class EndRaceMenuView;
namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class EndRaceMenu : public Menu<EndRaceMenu>, public EndRaceScreen {
 public:
  static constexpr const char* menuName = "EndRaceMenu";
  static constexpr const char* doubleRewardSource = "career_double_reward_zone{}_track{}";
  enum class Shown { Closed, Open, Stashed };
  enum class Kind { General, Career };

  // The generic screen opened as the current menu (the one already current stays); the template
  // is registered on first use.
  static EndRaceMenu& Open();
  // The screen open now, or null.
  static EndRaceMenu* instance();
  // Tests: every end-of-race screen destroyed at once.
  static void Reset();
  static void RegisterTemplate();
  // The race's factories (RaceServices).
  static EndRaceScreen* OpenScreen();
  static EndRaceScreen* CreateTemplate();
  // "T print endrace": the open screen's line and, while its rewards layer lives, that layer's.
  static std::vector<std::string> StatusLines();

  bool showTopbar() const override { return false; }
  void OnClickClose() override { OnClickMenuButton(); }

  // EndRaceScreen.
  EndRaceScreen* OpenCopy() override;
  Tessolt::Promise<> InitGeneralPlayMode(GameMode* mode, const UserTrackResult& result) override;
  Tessolt::Promise<> InitCareer(const CareerEndRace& race) override;
  bool didPlayerWin() const override { return didPlayerWin_; }
  void SetInteractable(bool value) override;
  bool interactable() const override;
  void SetActive(bool active) override;
  void Stash() override;
  void Unstash() override;
  void Close() override;

  Kind kind() const { return kind_; }
  GameMode* mode() const { return gameMode_; }
  const std::optional<UserTrackResult>& result() const { return results_; }
  Shown shown() const { return shown_; }
  int32_t placement() const { return placement_; }
  bool didPlayerGetFirstPlace() const { return didPlayerGetFirstPlace_; }
  bool isExitingToMenu() const { return isExitingToMenu_; }
  bool isRestarting() const { return isRestarting_; }
  const Reward& trackReward() const { return trackReward_; }
  const std::deque<EndRaceMenuLayer*>& layerWaterfall() const { return queue_.waterfall(); }
  EndRaceMenuLayer* currentLayer() const { return queue_.currentLayer(); }
  // The layers shown so far, by name, in order.
  const std::vector<std::string>& shownLayers() const { return queue_.shownLayers(); }
  bool isBottomBarShown() const;
  bool isTrackNameBarShown() const;
  bool isWonGroupActive() const;
  bool isRewindInteractable() const;
  EndRacePodiumLayer* podiumLayer() const { return podiumLayer_; }
  EndRaceResultLayer* resultLayer() const { return resultLayer_; }
  EndRaceRewardsLayer* rewardLayer() const { return rewardLayer_; }
  EndRaceLevelUpLayer* levelUpLayer() const { return levelUpLayer_; }
  const std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult>& xpProgress() const {
    return xpProgress_;
  }

  // The continuation of every layer, and of the rewards layer.
  void ShowNextLayer();
  void QueueLevelUpAndContinue(bool doubleRewards);
  // The track reward and the completed challenges' rewards.
  Reward GetTotalReward() const;
  // The doubling: the currencies of the total earned a second time and saved; at most once.
  void GrantDoubling();
  bool doublingGranted() const { return doublingGranted_; }

  // Buttons.
  void OnClickRestartButton();
  void OnClickNextTrackButton();
  void OnClickMenuButton();
  void OnClickBack() { OnClickMenuButton(); }
  void OnClickWatchButton();
  void OnClickRewind();
  void OnClickToBattlepassMenu();
  void OnClickStore();
  void OnClickGarage();

  // The developer race's: when set, leaving calls it instead of the mode's exit.
  std::function<void()> onContinue;
  // The developer race's table under the scoreboard.
  void Show(std::string table);

  // The view's per-frame step (the arcade key, the waits).
  void Tick();

 protected:
  void Awake() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  friend class EndRaceMenuView;
  void BuildView();
  void DestroyView();
  void ResetScreen();
  void Queue(EndRaceMenuLayer* layer) { queue_.Push(layer); }
  void LeaveToMenus();
  bool blocked() const { return isExitingToMenu_ || isRestarting_; }
  Tessolt::Promise<> FirstLayerShown();

  Kind kind_ = Kind::General;
  GameMode* gameMode_ = nullptr;
  std::optional<CareerEndRace> career_;
  std::optional<UserTrackResult> results_;
  std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult> xpProgress_;
  bool didPlayerWin_ = false;
  bool didPlayerGetFirstPlace_ = false;
  int32_t placement_ = -1;
  Reward trackReward_;
  bool isExitingToMenu_ = false;
  bool isRestarting_ = false;
  bool doublingGranted_ = false;
  bool pendingInteractable_ = true;
  // The experience result of earning the doubling, merged when the rewards layer continues.
  std::optional<ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult> doubledXp_;
  EndRaceLayerQueue queue_{"End-of-race screen"};
  Shown shown_ = Shown::Closed;

  EndRaceView::Frame frame_;
  engine::Text* trackNumber_ = nullptr;
  engine::Text* trackName_ = nullptr;
  engine::Text* table_ = nullptr;
  engine::GameObject* wonButtons_ = nullptr;
  engine::GameObject* lostButtons_ = nullptr;
  engine::Button* rewindButtonWon_ = nullptr;
  engine::Button* rewindButtonLost_ = nullptr;
  EndRacePodiumLayer* podiumLayer_ = nullptr;
  EndRaceResultLayer* resultLayer_ = nullptr;
  EndRaceRewardsLayer* rewardLayer_ = nullptr;
  EndRaceLevelUpLayer* levelUpLayer_ = nullptr;
};

// The screen's view: its own canvas above the HUD, stepped every frame for the menu.
class EndRaceMenuView : public engine::Component {
 public:
  engine::Handle<EndRaceMenu> menu;
  static constexpr int kSortingOrder = EndRaceView::kSortingOrder;

 protected:
  void Update() override;
};
