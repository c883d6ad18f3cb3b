#pragma once
// The in-race head-up display. `HUD` is the one root ("HUD/HUD"), kept across races; it makes the
// racing HUD (`HUDGame`) and the spectator HUD on first use and shows at most one of them. The
// racing HUD keeps only the last values it showed: the race core pushes time, lap, place, texts
// and gravity into it, and it reads its bound mode only to lay itself out and enable buttons.
// Texts are written into buffers it owns, and only when a value changed, so a running race's
// frame allocates nothing here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/singleton/SceneSingleton.h"
#include "level/effects/LevelTrackMarking.h"
#include "race/core/DuelChat.h"
#include "race/core/hud/HUDText.h"
#include "race/core/hud/HUDTrackChallengeToast.h"
#include "race/core/hud/HUDWidgets.h"

class DrillyardHUDMarker;
class GameMode;
class GameInput;
class HUD;
class HUDRewind;
class RaceButtonHandler;
class RaceCamera;
class HUDSpectatorCameraControls;
class ProfilePicture;
class TeamLogo;
class UpgradeUnlockBikeButton;
namespace engine {
class Camera;
class Texture2D;
}  // namespace engine
namespace ZarnNet::API::Keltrin {
struct Team;
}

// Colours of the HUD's texts, as "RRGGBB" for rich-text tags.
struct HUDColors {
  static constexpr std::string_view yellow = "FFD23C";
  static constexpr std::string_view blue = "5AB4FF";
};

// A HUD button pressed while a pointer holds it: down on the pointer going down on it, up when
// that pointer comes up (wherever it is then) or the button goes away.
class HUDPointerButton : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
 public:
  std::function<void(bool down)> onPress;
  bool isDown() const { return down_; }
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Set(bool down);
  bool down_ = false;
};

class HUDGame : public engine::Component {
 public:
  // The duel's top bar: its own place, lap and time, both riders' names, and under it the
  // countdowns (the challenge's time left, then the race's end) and the two best times.
  struct Versus {
    engine::Text* positionLabel = nullptr;
    engine::RectTransform* lapTransform = nullptr;
    engine::Text* lapLabel = nullptr;
    engine::RectTransform* currentTimeTransform = nullptr;
    engine::Text* currentTimeLabel = nullptr;
    engine::Text* yourNameLabel = nullptr;
    // Shown only while you are in a team.
    TeamLogo* yourTeamLogo = nullptr;
    engine::Text* opponentNameLabel = nullptr;
    // The countdowns' group.
    engine::GameObject* root = nullptr;
    engine::GameObject* challengeTimeRoot = nullptr;
    engine::Text* challengeTime = nullptr;
    engine::GameObject* raceEndTimeRoot = nullptr;
    engine::GameObject* raceEndOvertimeHeader = nullptr;
    engine::GameObject* raceEndsInHeader = nullptr;
    engine::Text* raceendTime = nullptr;
    engine::GameObject* raceEndsInHeaderTeams = nullptr;
    engine::GameObject* raceEndsInHeaderChallenge = nullptr;
    // The two best times; the better one's row sits in the first slot.
    engine::Text* yourBestTimelabel = nullptr;
    engine::Text* opponentBestTimeLabel = nullptr;
    engine::RectTransform* opponentBestTimeObject = nullptr;
    engine::RectTransform* yourBestTimeObject = nullptr;
    engine::RectTransform* firstPlaceParent = nullptr;
    engine::RectTransform* secondPlaceParent = nullptr;
    engine::Color yellowColor{255 / 255.0f, 210 / 255.0f, 60 / 255.0f, 1};  // HUDColors::yellow
    engine::Color blueColor{90 / 255.0f, 180 / 255.0f, 255 / 255.0f, 1};    // HUDColors::blue
    engine::Color redColor{1, 0, 0, 1};
    engine::Color greenColor{0.3f, 1, 0.4f, 1};
    std::optional<double> yourBestTime, opponentBestTime;
  };
  // A best-time row glides to its slot over this long.
  static constexpr float kBestTimeMoveSeconds = 1.0f;
  // The race-end countdown turns red from this many seconds left.
  static constexpr float kRaceEndWarningSeconds = 10.0f;

  // The rewind view's widgets (HUDLayout.cpp): the frozen game view, the timeline with its
  // touch surface, fill and handle, the buttons and the texts.
  struct RewindWidgets {
    engine::GameObject* root = nullptr;
    engine::RawImage* background = nullptr;
    engine::RectTransform* touchSurface = nullptr;
    engine::Image* fill = nullptr;
    engine::RectTransform* handle = nullptr;
    engine::GameObject* rewindButton = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* buyMoreButton = nullptr;
    engine::Text* rewindsText = nullptr;
    engine::GameObject* slideToRewind = nullptr;
    engine::Text* invalidPositionText = nullptr;
  };

  HUDGame();
  ~HUDGame() override;
  // The tutorials hear of this HUD's making and going.
  void Awake() override;
  void OnDestroy() override;

  HUD* hud = nullptr;
  GameMode* mode = nullptr;
  GameInput* gameInput = nullptr;
  bool hasStartedRace = false;
  bool shouldUpdateAnimator = false;
  int32_t cachedLapCurrent = -1, cachedLapAmount = -1, cachedPosition = -1, cachedTotal = -1;
  float cachedTime = -1;
  int32_t restartCount = 0;

  // Set by the layout (HUDLayout.cpp).
  engine::RectTransform* safeArea = nullptr;
  engine::Canvas* hudCanvas = nullptr;
  engine::Text* timeLabel = nullptr;
  engine::Text* lapLabel = nullptr;
  engine::Text* positionLabel = nullptr;
  engine::Text* midScreenText = nullptr;
  engine::Animator* animatorShowMidScreenText = nullptr;
  engine::Animator* topBarAnimator = nullptr;
  // The career bar and the duel's; one shows, by the mode. Both bars' labels are written.
  engine::GameObject* topBarCareer = nullptr;
  engine::GameObject* topBarVersus = nullptr;
  engine::Animator* lapCounterAnimatorCareer = nullptr;
  engine::Animator* lapCounterAnimatorVersus = nullptr;
  engine::Animator* animatorRestart = nullptr;
  // The career bar's opponent row beside the place: picture, name and team logo. Hidden until
  // an opponent is named; its animator's bool "Show" fades it in and out.
  engine::GameObject* opponentRoot = nullptr;
  engine::Animator* animatorOpponent = nullptr;
  ProfilePicture* opponentPicture = nullptr;
  engine::Text* opponentNameLabel = nullptr;
  TeamLogo* opponentTeamLogo = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* loginButton = nullptr;
  // The duel opponent's chat beside pause: hidden until InitChat, again at each level's loading.
  engine::Button* chatButton = nullptr;
  DuelChatPeer chatPeer;
  // On the race button panel's restart and rewind places.
  engine::Button* restartButton = nullptr;
  engine::Button* rewindButton = nullptr;
  engine::GameObject* pauseButtonPauseIcon = nullptr;
  engine::GameObject* pauseButtonExitIcon = nullptr;
  engine::GameObject* onboardingArrows = nullptr;
  HUDGameOpponentArrows* opponentArrows = nullptr;
  HUDGameCommentatorText* commentatorText = nullptr;
  NitroBar* nitroBar = nullptr;
  GravityDisplay* gravityDisplay = nullptr;
  RaceButtonHandler* raceButtonHandler = nullptr;
  // Top right: the offer to unlock the tier the level asks for or to upgrade the equipped sled.
  UpgradeUnlockBikeButton* upgradeUnlockBikeButton = nullptr;
  const engine::Camera* hudCamera = nullptr;
  // Under the pause button, the first open challenges in track order.
  std::vector<HUDTrackChallengeToast*> trackChallengeToasts;
  Versus versus;
  RewindWidgets rewindWidgets;
  // The developer races' result after the finish: the place's name, the time text and a
  // completed mark (places below 3).
  struct TemporaryResult {
    engine::GameObject* root = nullptr;
    engine::Text* placeLabel = nullptr;
    engine::Text* resultLabel = nullptr;
    engine::GameObject* completed = nullptr;
    engine::GameObject* firstTime = nullptr;
  };
  TemporaryResult temporaryResult;
  // The skill school's: the teacher button beside pause (shown by the mode) and its callback,
  // the HUD sign over the track markings (reacting only while showDrillyardSigns), the
  // infinite-wheelie indicator of the wheelie practice.
  engine::GameObject* drillyardTeacherButton = nullptr;
  std::function<void()> onClickDrillyardTeacher;
  DrillyardHUDMarker* drillyardMarker = nullptr;
  engine::GameObject* drillyardBackButton = nullptr;
  bool showDrillyardSigns = false;
  // The rewind view, a panel of this HUD; the bound mode's rewind shows and hides it.
  HUDRewind& rewindView() { return *rewindView_; }

  // Binds and lays out the HUD for a mode; nothing for none or an exiting one.
  void Show(GameMode* mode);
  void SetHidden(bool hidden);
  bool isHidden() const;
  // Nothing of the HUD drawn, or all of it; its buttons take input either way.
  void SetTransparent(bool transparent);
  bool isTransparent() const;
  void OnLoadLevel(int32_t zoneNumber, const GameMode* mode);
  void OnStartRace();
  void OnRestart();
  void ApplySettings();

  void SetTime(float seconds);
  void SetLap(int32_t lap, int32_t laps);
  void SetPosition(int32_t place, int32_t count);
  void ShowMidScreenText(std::string_view text, float duration, float scale);
  // The opponent on both bars: the name, the picture when one is given (else the default
  // one), and the team logo only for a team (none: no team).
  void SetOpponent(std::string_view name, std::shared_ptr<engine::Texture2D> picture,
                   const ZarnNet::API::Keltrin::Team* team);
  // The opponent row shows once SetOpponent has named one (an empty name too), faded by `show`.
  void ShowOpponent(bool show);
  void SetGravity(float value, float min, float max);
  // The duel's countdowns, "mm:ss" taken up to the next whole second.
  void SetChallengeTime(float seconds);
  void SetRaceEndTime(float seconds);
  void ShowRaceEndOvertime();
  // The duel's best times: yours keeps the better of old and new, the opponent's is replaced.
  void SetYourBestVersusTime(std::optional<double> time);
  void SetOpponentBestVersusTime(std::optional<double> time);
  void SetTopBarWarningState(bool shown);
  void AnimateRestartButton(bool animate);
  // The whip on the race button panel whatever the settings say (scrub events).
  void ForceWhipEnable(bool enabled);
  // An event over by server time takes the restart button away.
  void SetEventEnded(bool ended);
  void ShowOnboardingArrows(bool show);
  void ResetRestartCounter();
  // The open challenges (completed ones skipped) take the toasts in order until they run out.
  // Career: the saved check and the placement rule; skill school: first place, no saved check.
  void UpdateActiveTrackChallenges(const std::vector<const TrackChallenge*>& challenges, bool skillSchool = false);
  void SetTrackChallengesVisibility(bool visible);
  void StartMissions();
  void IncrementRestartCounter();
  // The skill school's teacher button, hidden by default.
  bool isDrillyardTeacherButtonEnabled() const;
  void isDrillyardTeacherButtonEnabled(bool enabled);
  void OnClickDrillyardTeacher();
  void SetDrillyardBackButton(bool shown);
  // A track marking reports the rider inside it (LevelServices.onStayInMarker): the HUD sign,
  // only in a skill-school race whose track shows HUD signs.
  void OnStayInDryxMarker(LevelTrackMarking::MarkingType type);
  // The wheelie practice's record toast: the first toast titled "Beat your last wheelie" with
  // the track's first challenge's icon; its large text "current / record", its slider up to
  // the record; the new-record flourish with the "New record" text.
  void ShowWheelieRecordToast(const TrackChallenge* first);
  void SetWheelieRecord(double current, double stored);
  void ShowWheelieNewRecord(bool shown);
  // The record toast's large text as SetWheelieRecord writes it ("2.3 / 4.50").
  static std::string WheelieRecordText(double current, double stored);

  bool isRestartButtonEnabled() const;
  void isRestartButtonEnabled(bool enabled);
  bool isPauseButtonEnabled() const;
  void isPauseButtonEnabled(bool enabled);
  bool isLoginButtonEnabled() const;
  void isLoginButtonEnabled(bool enabled);
  // Interactable, as the rewind view leaves it while open.
  bool isRewindButtonEnabled() const;
  void isRewindButtonEnabled(bool enabled);
  // The race button panel, hidden while the rewind view is open.
  void SetRaceButtonsVisible(bool visible);
  // "First", "Second", "Third", then "Last" for every later place.
  static const char* TemporaryResultPlaceName(int32_t place);
  void ShowTemporaryResult(int32_t place, std::string_view text, bool completed, bool firstTime);
  void HideTemporaryResults();
  bool isShowingTemporaryResult() const { return temporaryResult.root && temporaryResult.root->activeSelf(); }

  // Buttons.
  void OnClickPause();
  void OnClickRestart();
  void OnClickRewind();
  // Signing in from a career race: the race and the clock stop while the login popup is up.
  void OnClickLogin();
  // Keeps the duel opponent's ids and name and shows the chat button.
  void InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username);
  bool isChatButtonShown() const;
  // The chat popup with the opponent, only when all three values are known.
  void OnClickOpenChat();

  void Update() override;
  void LateUpdate() override;

 private:
  void UpdateBestVersusTimes();
  void UpdateRewindView();
  std::unique_ptr<HUDRewind> rewindView_;
  // The gravity indicator was put away under the rewind view's rewinds counter, to come back with the race.
  bool gravityUnderRewind_ = false;
  bool opponentNamed_ = false;
  bool drillyardBackButtonShown_ = false;
  bool loginExiting_ = false;
  bool loginSyncingWasAllowed_ = true;
  hudtext::TimeBuffer timeLabelText_{};
  hudtext::CountdownBuffer challengeTimeText_{}, raceEndText_{};
  hudtext::LabelBuffer timeLabel_{}, lapLabel_{}, positionLabel_{}, versusLapLabel_{};
};

// The spectator HUD, shown while watching runs: time, lap and place of the watched participant,
// a bar of the race time over the longest run, and the avatar picker (HUDSpectatorControls.h).
class HUDSpectator : public engine::Component {
 public:
  // The progress bar and picker stay up this long after a scrub or an avatar choice.
  static constexpr float kScrubElementsSeconds = 2.0f;

  // The tournament layout's texts under the top bar; only the network-time text is written (the
  // genetic training's generation), which shows the panel.
  struct Tournament {
    engine::GameObject* root = nullptr;
    engine::Text* networkTime = nullptr;
    void SetNetworkTime(const std::string& text);
  };
  Tournament tournament;

  HUD* hud = nullptr;
  engine::Text* timeLabel = nullptr;
  engine::Text* lapLabel = nullptr;
  engine::Text* positionLabel = nullptr;
  HUDGameCommentatorText* commentatorText = nullptr;
  engine::Slider* progressBar = nullptr;
  engine::Animator* progressBarAnimator = nullptr;   // bool "Show"
  engine::Animator* avatarPickerAnimator = nullptr;  // bool "Show"
  engine::CanvasGroup* avatarPickerCanvasGroup = nullptr;
  HUDSpectatorCameraControls* cameraControls = nullptr;
  HUDPointerButton* pauseButton = nullptr;
  HUDPointerButton* restartButton = nullptr;
  GameMode* gameMode = nullptr;
  // The longest run among the watched participants, in seconds; one without a run counts 0.
  float maxTime = 0;
  float showScrubTimeHudElementTimer = 0;

  void Setup(GameMode* mode, bool showCameraControls);
  void SetTime(float seconds);
  void SetLap(int32_t lap, int32_t laps);
  void SetPosition(int32_t place, int32_t count);
  // Scrubbing: the race clock (and every ghost with it) runs at stepLength a fixed step, held
  // within 0 and maxTime, until Resume.
  void Control(float stepLength);
  void Resume();
  void ShowScrubTimeHudElements();
  void HideScrubTimeHudElements();
  RaceCamera* GetRaceCamera() const;
  // Buttons.
  void OnClickRestart();
  void OnClickBack();
  // The pause and restart buttons press the HUD controller's pause or restart control while
  // held; nothing without the controller.
  void OnPointerPause(bool down);
  void OnPointerRestart(bool down);

  // The progress bar's value: 0 without a longest run.
  static float Progress(float raceTime, float maxTime);
  void Tick(float deltaTime);
  void Update() override;

 private:
  float cachedTime_ = -1;
  int32_t cachedLap_ = -1, cachedLaps_ = -1, cachedPlace_ = -1, cachedTotal_ = -1;
  hudtext::LabelBuffer timeLabel_{}, lapLabel_{}, positionLabel_{};
};

class HUD : public ZarnothUtils::SceneSingleton<HUD> {
 public:
  bool inputEnabled = false;

  // The root (hudlayout::BuildRoot) with the HUD on it; instance() makes it on first use.
  static engine::Handle<engine::GameObject> CreateInstanceObject();

  HUDGame* game();
  HUDSpectator* spectator();
  // The racing HUD, without making one.
  HUDGame* existingGame() const { return m_game.Get(); }
  HUDSpectator* existingSpectator() const { return m_spectator.Get(); }
  bool isShowingGame() const;
  bool isShowingSpectator() const;

  void ShowGame(GameMode* mode);
  // ShowGame, then the player's control settings on the racing HUD: what a race mode shows at its start.
  void ShowGameWithSettings(GameMode* mode);
  void ShowSpectator(GameMode* mode, bool showCameraControls = true);
  void Hide();
  virtual void DisableAll(bool ignoreGame, bool ignoreSpectator);
  // The racing HUD's images and texts drawn or not by the "transparentHud" setting.
  void UpdateTransparency();
  void RemoveGame();
  // UpdateTransparency reads the setting through RaceServices::transparentHud.

  // A second HUD destroys itself.
  void Awake() override;
  void OnEnable() override { inputEnabled = true; }

 private:
  engine::Handle<HUDGame> m_game;
  engine::Handle<HUDSpectator> m_spectator;
};

// The templates (HUDLayout.cpp): laid out on a 1920x1080 reference scaled into the safe area.
namespace hudlayout {
// The root object with its canvas, scaler and safe area; the HUD component is on it.
engine::Handle<engine::GameObject> BuildRoot();
HUDGame* BuildGame(engine::Transform& root);
HUDSpectator* BuildSpectator(engine::Transform& root);
// The eight speed-boost comment terms.
const std::vector<std::string>& SpeedBoostCommentKeys();
// The interface icon atlas (data/UI/Icons, the mods' icons among them), read once; none when
// it cannot be read (logged).
const engine::SpriteAtlasRef& InterfaceIcons();
}  // namespace hudlayout
