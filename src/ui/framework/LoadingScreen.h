#pragma once
// The one loading screen: it covers the hand-over between the menus and a race, both ways, and the
// waits of start-up. A caller opens it, picks a layout and sets onFadeInComplete; behind the
// opaque screen it stashes the menus and loads the race, whose mode feeds the sled-power panel
// and calls OnFinishedLoading; the start-race button then runs onRaceEntered and closes it;
// onFadeOutComplete runs once it has faded out.
//
// Both fades run on the unscaled clock (a paused race, time scale 0, still fades); a fade started
// midway runs from where the other stopped. The end of a fade only raises a signal; the screen's
// own update handles it, so an action set right after Open runs even when the screen was shown.
// Each action runs once, at its moment, and is dropped; one set from inside a fade-in action
// stays for the next signal, one set from inside a fade-out action is dropped with it.
//
// The screen shows the picture of the event running now (EventGraphicsManager), a random tip, a
// loading-time group per load (platform::PerformanceTuner: cold start once a run, then
// inter-level), and keeps the calls that feed its panel, as texts, for tests and harnesses.
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "platform/tuner/PerformanceTuner.h"
#include "ui/framework/SledPowerPanelView.h"
#include "userdata/sections/RaceEvents.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class OpponentBikePowerWarning;
class Player;
class Replay;

class LoadingScreen : public ZarnothUtils::SceneSingleton<LoadingScreen> {
 public:
  static constexpr float fadeSeconds = 0.5f;
  static constexpr int64_t fadeTicks = engine::Time::kTicksPerSecond / 2;
  // The loading picture's tint to white on OpenImmediate.
  static constexpr float pictureTintSeconds = 0.2f;
  static constexpr float musicFadeSeconds = 1.5f;
  static constexpr int maxHints = 14;
  static constexpr const char* tipTermPrefix = "Menus/LoadingScreen/Tip_";
  // The spinner's trigger once loading is done.
  static constexpr const char* Race = "Race";
  // The objects a script or test presses by name.
  static constexpr const char* startRaceButtonName = "StartRaceButton";
  static constexpr const char* menuButtonName = "LoadingMenuButton";
  static constexpr const char* cancelButtonName = "VersusCancelButton";

  enum class State { Hidden, FadingIn, Shown, FadingOut };
  enum class Layout { None, Standard, Career, DailyDash, Event, PlayVersusFriend };

  // The single screen, created on first use (initialised hidden); fades in from where it is.
  // Already shown: the fade-in is signalled again at once, not replayed.
  static LoadingScreen& Open();
  // Shown at once; the fade-in signal comes with the next frame.
  static LoadingScreen& OpenImmediate();
  // The screen from its template "LoadingScreen" (the code template when none is registered).
  static engine::Handle<engine::GameObject> CreateInstanceObject();
  // The template: the screen on its own object kept across scene loads, with its layouts,
  // buttons and panel.
  static engine::Handle<engine::GameObject> BuildTemplate();
  // The screen exists and is shown (any fade included).
  static bool IsShowing();

  bool isShowing() const { return state_ != State::Hidden; }
  State state() const { return state_; }
  float alpha() const { return alpha_; }
  bool hasFadedIn() const { return hasFadedIn_; }

  // Layouts; each resets the screen first and opens a loading-time group.
  LoadingScreen& InitStandard(bool fadeMusicToZero);
  LoadingScreen& InitCareer(const std::string& zoneName, const std::string& trackName, bool isFirstTrack,
                            const std::string& gameModeText, bool fadeMusicToZero, bool isOnboarding);
  LoadingScreen& InitDailyDash(const std::string& trackName, const std::string& trackNumberText,
                               const std::string& gameModeText, bool fadeMusicToZero, bool isOnboarding);
  LoadingScreen& InitEvent(const RaceEvent& raceEvent, const std::string& levelName);
  LoadingScreen& InitPlayVersusFriend(const std::string& trackName);
  Layout layout() const { return layout_; }
  bool fadesMusicToZero() const { return fadeMusicToZero_; }

  // The sled-power panel's feed (recorded; forwarded to the panel when there is one).
  void InitOpponentBikePowerWarning(int32_t zoneNumber, bool displayGarageButton, bool showLocalPlayer,
                                    int32_t opponentCount);
  void InitOpponentBikePowerWarning(int32_t zoneNumber, int32_t trackNumber, bool displayGarageButton,
                                    bool showLocalPlayer, int32_t opponentCount);
  void InitOpponentBikePowerWarning(bool displayGarageButton, bool showLocalPlayer, int32_t opponentCount);
  void OnPlayerLoaded();
  template <class Players>
  void OnOpponentsLoaded(const Players& players) {
    Record("OnOpponentsLoaded " + std::to_string(std::size(players)));
    if constexpr (std::is_convertible_v<decltype(*std::begin(players)), Player*>)
      if (panel_) panel_->AddOpponentPlayers(std::vector<Player*>(std::begin(players), std::end(players)));
  }
  void OnDailyDashLocalReplayWasLoaded(const std::string& userName, const Replay& replay);
  void OnAllPlayersLoaded(bool isOnboarding);
  void UpdateTipTex();
  // Loading is done: the loading-time group closes and the start-race button works.
  void OnFinishedLoading();
  bool isRaceButtonEnabled() const;
  const std::vector<std::string>& sledPowerCalls() const { return sledPowerCalls_; }
  // The sled-power panel, as the race's type by default; null without one.
  template <class Panel = OpponentBikePowerWarning>
  Panel* sledPowerPanel() const {
    return dynamic_cast<Panel*>(panel_);
  }
  SledPowerPanelView* opponentBikePowerWarning() const { return panel_; }

  // "Menus/LoadingScreen/Tip_" and a number from 1 to maxHints.
  std::string randomTipTerm();
  // The tip's translation.
  std::string randomTip();

  // The start-race button: runs onRaceEntered and closes; nothing before loading is done.
  void OnClickedStartRace();
  void EnterRace() { OnClickedStartRace(); }
  void OnClickCancel();
  // The screen's menu button: leaves the race before it starts (not while onboarding).
  void OnMenuClicked();
  void OnClickedYesInInternalGenericPopup();
  void OnClickedNoInInternalGenericPopup();
  // Fades out; hidden when done. Clears onRaceEntered and onClickCancel.
  void Close();

  void SetTrackName(const std::string& name);
  void SetEnableCancelButton(bool enabled);
  // Resolved with the screen at the next fade-in signal.
  Tessolt::Promise<LoadingScreen*> fadeInCompletePromise();

  // The download overlay: "General/Loading", or "General/Downloading" and " {0}%".
  void ShowLoadingOverlay();
  void ShowLoadingOverlay(int progress);
  void HideLoadingOverlay();
  // The level editor's hooks: nothing to do here.
  static void OpenLevelEditor() {}
  static void ReturnFromLevelEditor() {}

  // The picture shown; a picture that cannot be had keeps the previous one.
  const engine::SpriteRef& picture() const { return picture_; }
  void ShowPicture(const engine::SpriteRef& sprite, bool tint);
  // Names of what the screen shows now, for tests: the start button's label term, the spinner's
  // last trigger, the layout's track name.
  const std::string& loadingOrStartRaceText() const { return startRaceTerm_; }
  const std::string& spinnerTrigger() const { return spinnerTrigger_; }
  const std::string& trackName() const { return trackName_; }
  bool isFirstTrack() const { return isFirstTrack_; }
  bool isOnboarding() const { return isOnboarding_; }
  const std::optional<RaceEvent>& raceEvent() const { return raceEvent_; }
  const platform::PerformanceTuner& tuner() const { return tuner_; }

  std::function<void()> onFadeInComplete;
  std::function<void()> onFadeOutComplete;
  std::function<void()> onClickCancel;
  std::function<void()> onRaceEntered;
  // Each adds to what is there.
  void AddOnFadeInComplete(std::function<void()> action) { Chain(onFadeInComplete, std::move(action)); }
  void AddOnFadeOutComplete(std::function<void()> action) { Chain(onFadeOutComplete, std::move(action)); }
  void AddOnRaceEntered(std::function<void()> action) { Chain(onRaceEntered, std::move(action)); }

  // The screen's objects (made by CreateInstanceObject).
  engine::CanvasGroup* group = nullptr;
  engine::GameObject* background = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Button* menuButton = nullptr;
  engine::GameObject* standardScreen = nullptr;
  engine::GameObject* shieldScreen = nullptr;
  engine::GameObject* playVersusFriend = nullptr;
  engine::GameObject* loadingSpinnerOverlay = nullptr;
  engine::Text* loadingSpinnerText = nullptr;
  engine::GameObject* eventHasEndedLabel = nullptr;
  engine::Text* areaTitleLabel = nullptr;
  engine::Text* gameModeLabel = nullptr;
  std::vector<engine::Text*> trackNameLabels;
  engine::Button* versusCancelButton = nullptr;
  engine::Button* startRaceButton = nullptr;
  engine::Text* startRaceLabel = nullptr;
  // The built-in question: title, message, Yes and No.
  engine::GameObject* internalGenericPopup = nullptr;
  engine::Text* internalPopupTitle = nullptr;
  engine::Text* internalPopupMessage = nullptr;

 protected:
  void Init() override;
  void Update() override;

 private:
  static void Chain(std::function<void()>& slot, std::function<void()> action);
  void Record(std::string call) { sledPowerCalls_.push_back(std::move(call)); }
  void Activate(bool active);
  void RequestPicture(bool tint);
  void SignalFadeIn();
  void OnFadeInComplete();
  void OnFadeOutComplete();
  void ShowScreen(Layout layout, engine::GameObject* screen);
  void FadeMusicToZero();
  void SetStartRaceTerm(const std::string& term);
  void TunerLog(platform::PerformanceTuner::LoadingState state);
  void CloseGroup();
  void ShowInternalQuestion(const std::string& title, const std::string& message);

  SledPowerPanelView* panel_ = nullptr;
  std::minstd_rand tipRandom_{1};
  platform::PerformanceTuner tuner_;
  bool loading_ = false;

  State state_ = State::Hidden;
  Layout layout_ = Layout::None;
  float alpha_ = 0;
  int64_t shownTicks_ = 0;
  bool hasFadedIn_ = false;
  bool callFadeInComplete_ = false;
  bool callFadeOutComplete_ = false;
  bool fadeInNextFrame_ = false;
  bool closePending_ = false;
  bool fadeMusicToZero_ = false;
  bool isFirstTrack_ = false;
  bool isOnboarding_ = false;
  float tintSeconds_ = -1;
  std::optional<RaceEvent> raceEvent_;
  std::string trackName_;
  std::string startRaceTerm_;
  std::string spinnerTrigger_;
  engine::SpriteRef picture_;
  uint64_t pictureRequest_ = 0;
  std::optional<Tessolt::Deferred<LoadingScreen*>> deferredFadeInComplete_;
  std::vector<std::string> sledPowerCalls_;
};
