#pragma once
// The daily dash's end-of-race screen: a queue of layers (the podium for the first three, not on a
// low-end device, then the result with the four riders' scoreboard), a track-name bar that slides
// in once the first is ready and a bottom bar with the menu, rewind, watch and restart buttons
// once the last is done. The restart part says why the day cannot be raced again.
//
// The race makes an inactive template while it loads and, at the finish, the template opens a
// copy as the current menu; what the player sees is the copy's view, a canvas of its own above
// the race's HUD (the menu stack is stashed on an inactive canvas while racing).
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "menus/endrace/EndRaceQueue.h"
#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"
#include "foundation/time/DateTime.h"

class EndRaceMenuLayer;
class EndRacePodiumLayer;
class DailyDashEndRaceResultLayer;
namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class DailyDashEndRaceMenu : public Menu<DailyDashEndRaceMenu>, public DailyDashEndRaceScreen {
 public:
  static constexpr const char* menuName = "DailyDashEndRaceMenu";
  static constexpr const char* outOfAttemptsTerm = "Glimra Menus/DailyDashEndRaceMenu/OutOfAttempts";
  static constexpr const char* seasonExpiredTerm = "Glimra Menus/DailyDashEndRaceMenu/SeasonExpired";
  static constexpr const char* rateUsPlacement = "career_end_race_menu";

  // What the restart part shows: the button, nothing (the dash became unavailable), or the
  // no-attempts part with one of the two terms.
  enum class RestartState { Shown, Hidden, OutOfAttempts, SeasonExpired };
  static RestartState RestartStateFor(bool canRace, int32_t remainingAttempts, bool isDayActive);

  struct RestartUI {
    engine::GameObject* restartButtonRoot = nullptr;
    engine::GameObject* noAttemptsRoot = nullptr;
    engine::Text* restartDisabledLabel = nullptr;
    std::string restartDisabledLocalize;
  };

  static void RegisterTemplate();
  // The race's factory: the inactive template.
  static DailyDashEndRaceScreen* Create();
  // The screen open now, or null.
  static DailyDashEndRaceMenu* instance();
  // Tests: every such screen destroyed at once.
  static void Reset();
  // "T print ddend": "ddend placement P podium yes|no restart shown|hidden|OutOfAttempts|SeasonExpired".
  static std::string StatusLine();

  bool showTopbar() const override { return false; }
  void OnClickClose() override { OnClickMenuButton(); }

  // On the template: opens a copy as the current menu and fills it; resolves when its first
  // layer shows.
  Tessolt::Promise<> InitDailyDash(const DailyDashEndRace& race) override;
  void SetInteractable(bool interactable) override;
  void Close() override;

  // The restart part from the day's record and clock, now.
  void UpdateRestartUI();
  void ShowNextLayer();

  // Buttons; each does nothing once the screen is exiting to the menus.
  void OnClickRestartButton();
  void OnClickMenuButton();
  void OnClickBack() { OnClickMenuButton(); }
  void OnClickNextTrackButton() { OnClickMenuButton(); }
  void OnClickWatchButton();
  void OnClickRewind();
  void OnClickStore();
  void OnClickGarage();
  void OnClickToBattlepassMenu();

  // The view's per-frame step (the waits, the way back from watching or rewinding).
  void Tick();

  int32_t placement() const { return placement_; }
  bool didPlayerWin() const { return didPlayerWin_; }
  bool didPlayerGetFirstPlace() const { return didPlayerGetFirstPlace_; }
  bool isExitingToMenu() const { return isExitingToMenu_; }
  bool hasPodium() const { return hasPodium_; }
  RestartState restartState() const { return restartState_; }
  const std::vector<std::string>& shownLayers() const { return queue_.shownLayers(); }
  bool isBottomBarShown() const;
  bool isTrackNameBarShown() const;
  bool isViewShown() const;
  bool interactable() const;
  EndRacePodiumLayer* podiumLayer() const { return podiumLayer_; }
  DailyDashEndRaceResultLayer* resultLayer() const { return resultLayer_; }
  const RestartUI& currentRestartUI() const { return *currentRestartUI_; }
  // The day the restart part looks at: the mode's day, or this when set (tests, tools).
  std::optional<ZarnothUtils::DateTime> dayOverride;

 protected:
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Fill(const DailyDashEndRace& race);
  void BuildView();
  void DestroyView();
  void Stash();
  void Unstash();
  std::optional<ZarnothUtils::DateTime> day() const;

  bool isTemplate_ = false;
  engine::Handle<DailyDashEndRaceMenu> copy_;
  std::optional<DailyDashEndRace> race_;
  int32_t placement_ = -1;
  bool didPlayerWin_ = false;
  bool didPlayerGetFirstPlace_ = false;
  bool isExitingToMenu_ = false;
  bool isRestarting_ = false;
  bool hasPodium_ = false;
  bool pendingInteractable_ = true;
  RestartState restartState_ = RestartState::Shown;
  EndRaceLayerQueue queue_{"Daily dash end-of-race screen"};
  enum class Away { None, Watching, Rewinding };
  Away away_ = Away::None;

  EndRaceView::Frame frame_;
  engine::Text* trackName_ = nullptr;
  engine::GameObject* wonButtons_ = nullptr;
  engine::GameObject* lostButtons_ = nullptr;
  std::vector<engine::Button*> rewindButtons_;
  RestartUI wonRestartUI_, lostRestartUI_;
  RestartUI* currentRestartUI_ = &wonRestartUI_;
  EndRacePodiumLayer* podiumLayer_ = nullptr;
  DailyDashEndRaceResultLayer* resultLayer_ = nullptr;
};

// Steps its screen once a frame; the screen's own canvas above the race.
class DailyDashEndRaceMenuView : public engine::Component {
 public:
  engine::Handle<DailyDashEndRaceMenu> menu;

 protected:
  void Update() override;
};
