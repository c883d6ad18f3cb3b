/*
 * Covers the game while a level or menu loads, with a picture, a few layouts, a start button and a
 * cancel button. Open or OpenImmediate starts the showing and an Init method picks a layout and
 * fills its labels; OnFinishedLoading then unlocks the start button, and Close begins the way out.
 * These calls mostly set state, and Update moves the fade along frame by frame. The ends of the
 * fades only raise flags, which Update turns into callbacks and a resolved promise later in the
 * same pass. Widgets and service hooks may be absent, so they are tested before use.
 */
#include "ui/framework/LoadingScreen.h"

#include <algorithm>
#include <string_view>

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/UIObjects.h"
#include "ui/UIServices.h"
#include "ui/framework/EventGraphics.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/SingularInterface.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

// Above the menus, below the popups (a start-up error shows over the screen).
constexpr int kSortingOrder = 90;

// Both anchors sit on one point, so size is the box's real size and position is the offset of its
// centre from that point. Anchor {1, 0}, position {-260, 110} and size {420, 130} leave 260 - 210
// = 50 units to the parent's right edge and 110 - 65 = 45 to the bottom.
RectTransform* Box(engine::Transform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
  RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

// Labels take no raycasts, so a pointer over the text reaches the graphic beneath it, such as the
// face of a button.
engine::Text* Label(RectTransform& rt, float size, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  auto* t = rt.gameObject().AddComponent<engine::Text>();
  t->fontSize = size;
  t->bold = true;
  t->alignment = align;
  t->outlineWidth = 3.0f;
  t->outlineColor = {0.05f, 0.08f, 0.16f, 1.0f};
  t->raycastTarget = false;
  return t;
}

// An image of the interface atlas, sliced where the sprite has borders.
engine::Image* FramedImage(RectTransform& rt, std::string_view sprite) {
  auto* image = rt.gameObject().AddComponent<engine::Image>();
  image->sprite = widgets::FrameworkSprite(sprite);
  // The sprite may be null, so it is tested before its border is read; an image without a sprite
  // or without borders keeps its default type.
  if (image->sprite && image->sprite->border != engine::Vector4{}) image->type = engine::Image::Type::Sliced;
  return image;
}

// A flat colour by design: a backdrop or a dimming scrim.
engine::Image* PlainImage(RectTransform& rt, engine::Color color) {
  auto* image = rt.gameObject().AddComponent<engine::Image>();
  image->color = color;
  rt.gameObject().AddComponent<engine::PlainColour>();
  return image;
}

// The framed image goes on the button's own object and the text on a child of the same size. The
// text starts empty; a caller that wants to fill it passes label to get the pointer back.
engine::Button* MakeButton(engine::Transform& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                           std::string_view sprite, engine::Text** label = nullptr) {
  RectTransform* rt = Box(parent, name, anchor, position, size);
  FramedImage(*rt, sprite);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  engine::Text* text = Label(*Box(*rt, "Label", {0.5f, 0.5f}, {0, 0}, size), 44);
  if (label) *label = text;
  return button;
}

std::string Translate(const std::string& term) { return LocalizationManager::GetTranslation(term); }

}  // namespace

// A template wins over the tree built in code, but only if its root object carries a LoadingScreen
// component.
engine::Handle<engine::GameObject> LoadingScreen::CreateInstanceObject() {
  if (UIResources::Has(UIResources::kLoadingScreen)) {
    engine::Handle<engine::GameObject> go = UIResources::Instantiate(UIResources::kLoadingScreen);
    if (go && go->GetComponent<LoadingScreen>()) return go;
    // Every caller needs a screen: a broken template falls back to the code one.
    engine::Log::Error("The template \"LoadingScreen\" made no loading screen");
    // The rejected object is removed, or it would stay in the scene beside the screen built below.
    if (go) engine::Destroy(go);
  }
  return BuildTemplate();
}

// Creates the children from back to front: background, layouts, panel and buttons, with the
// spinner overlay and the question last so that they cover the rest. The button listeners capture
// the raw screen pointer; that holds because the buttons are children of the object that carries
// the screen.
engine::Handle<engine::GameObject> LoadingScreen::BuildTemplate() {
  engine::Handle<engine::GameObject> root;
  LoadingScreen* screen = nullptr;
  {
    // Init runs once the whole tree stands.
    engine::ConstructionScope scope;
    root = engine::CreateUIObject("LoadingScreen");
    // The screen has to outlive the scene change it covers.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<engine::CanvasScaler>();
    screen = root->AddComponent<LoadingScreen>();
    screen->group = root->AddComponent<engine::CanvasGroup>();
    engine::Transform& r = root->transform();

    RectTransform* background = engine::AsRect(*engine::CreateUIObject("Background", &r));
    background->Stretch();
    PlainImage(*background, {0.02f, 0.03f, 0.08f, 1});
    screen->background = &background->gameObject();
    // A child of the background, so switching that object on or off takes the picture with it.
    RectTransform* picture = engine::AsRect(*engine::CreateUIObject("BackgroundImage", background));
    picture->Stretch();
    screen->backgroundImage = picture->gameObject().AddComponent<engine::Image>();
    screen->backgroundImage->raycastTarget = false;
    // Nothing drawn until a picture has come.
    screen->backgroundImage->color = {1, 1, 1, 0};

    RectTransform* standard = engine::AsRect(*engine::CreateUIObject("StandardScreen", &r));
    standard->Stretch();
    screen->standardScreen = &standard->gameObject();
    RectTransform* shield = engine::AsRect(*engine::CreateUIObject("ShieldScreen", &r));
    shield->Stretch();
    screen->shieldScreen = &shield->gameObject();
    // Zone, the mode's two lines and the track, one under the other above the power panel's rows.
    screen->areaTitleLabel = Label(*Box(*shield, "AreaTitle", {0.5f, 1}, {0, -55}, {1400, 80}), 60);
    screen->gameModeLabel = Label(*Box(*shield, "GameMode", {0.5f, 1}, {0, -150}, {1400, 110}), 40);
    screen->trackNameLabels.push_back(Label(*Box(*shield, "TrackName", {0.5f, 1}, {0, -245}, {1400, 60}), 48));
    RectTransform* versus = engine::AsRect(*engine::CreateUIObject("PlayVersusFriend", &r));
    versus->Stretch();
    screen->playVersusFriend = &versus->gameObject();
    screen->trackNameLabels.push_back(Label(*Box(*versus, "TrackName", {0.5f, 1}, {0, -90}, {1400, 80}), 56));

    RectTransform* ended = Box(r, "EventHasEnded", {0.5f, 0}, {0, 150}, {1200, 80});
    Label(*ended, 52)->SetText(Translate("Menus/LoadingScreen/EventHasEnded"));
    screen->eventHasEndedLabel = &ended->gameObject();

    // The panel comes from a hook that may be unset. panel_ is then null, which is why its later
    // uses are guarded.
    if (const auto& build = UIServices::Get().buildSledPowerPanel) screen->panel_ = build(r);
    if (screen->panel_) {
      screen->panel_->SetMenuAction([] {
        // The services are looked up at the press, not captured at build time, so hooks installed
        // or changed later still count.
        const UIServices& services = UIServices::Get();
        if (services.raceModeExists && services.raceModeExists() && services.raceModeForceExitToMenu)
          services.raceModeForceExitToMenu();
      });
    }

    screen->startRaceButton =
        MakeButton(r, startRaceButtonName, {1, 0}, {-260, 110}, {420, 130}, "button_primary", &screen->startRaceLabel);
    screen->startRaceButton->onClick.AddListener([screen] { screen->OnClickedStartRace(); });
    screen->startRaceButton->SetInteractable(false);
    screen->versusCancelButton =
        MakeButton(r, cancelButtonName, {0, 0}, {260, 110}, {420, 130}, "button_warning", nullptr);
    screen->versusCancelButton->onClick.AddListener([screen] { screen->OnClickCancel(); });
    // Hidden until SetEnableCancelButton(true); the layouts do not touch it.
    screen->versusCancelButton->gameObject().SetActive(false);
    engine::Text* menuLabel = nullptr;
    screen->menuButton = MakeButton(r, menuButtonName, {0, 1}, {140, -80}, {220, 100}, "button_secondary", &menuLabel);
    menuLabel->SetText(Translate("Menus/LoadingScreen/Menu"));
    screen->menuButton->onClick.AddListener([screen] { screen->OnMenuClicked(); });

    RectTransform* overlay = engine::AsRect(*engine::CreateUIObject("LoadingSpinnerOverlay", &r));
    overlay->Stretch();
    PlainImage(*overlay, {0, 0, 0, 0.6f});
    screen->loadingSpinnerOverlay = &overlay->gameObject();
    screen->loadingSpinnerText = Label(*Box(*overlay, "Text", {0.5f, 0.5f}, {0, 0}, {1000, 100}), 56);

    RectTransform* question = engine::AsRect(*engine::CreateUIObject("InternalGenericPopup", &r));
    question->Stretch();
    PlainImage(*question, {0.02f, 0.03f, 0.08f, 0.7f});
    screen->internalGenericPopup = &question->gameObject();
    RectTransform* panel = Box(*question, "Panel", {0.5f, 0.5f}, {0, 0}, {1200, 640});
    FramedImage(*panel, "popup_panel");
    screen->internalPopupTitle = Label(*Box(*panel, "Title", {0.5f, 1}, {0, -80}, {1100, 100}), 60);
    screen->internalPopupMessage = Label(*Box(*panel, "Message", {0.5f, 0.5f}, {0, 30}, {1100, 300}), 40);
    engine::Text* yes = nullptr;
    engine::Text* no = nullptr;
    MakeButton(*panel, "YesButton", {0.5f, 0}, {-220, 100}, {340, 110}, "button_primary", &yes)
        ->onClick.AddListener([screen] { screen->OnClickedYesInInternalGenericPopup(); });
    MakeButton(*panel, "NoButton", {0.5f, 0}, {220, 100}, {340, 110}, "button_secondary", &no)
        ->onClick.AddListener([screen] { screen->OnClickedNoInInternalGenericPopup(); });
    yes->SetText(Translate("General/Yes"));
    no->SetText(Translate("General/No"));
    // Has to follow the creation of the start button, which fills startRaceLabel; before that only
    // the term would be stored and the label would stay blank.
    screen->SetStartRaceTerm("General/Loading");
  }
  return root;
}

// The screen starts inactive with both covering layers off. The tuner's start code is only logged,
// so a failed start does not stop the screen from working.
void LoadingScreen::Init() {
  if (internalGenericPopup) internalGenericPopup->SetActive(false);
  if (loadingSpinnerOverlay) loadingSpinnerOverlay->SetActive(false);
  Activate(false);
  const platform::PerformanceTuner::Result started = tuner_.Start();
  engine::Log::Info("Android Performance Tuner started with code: " +
                    std::string(platform::PerformanceTuner::ResultName(started)));
  tuner_.SetUploadCallback(
      [](const std::string& request) { engine::Log::Info("Telemetry uploaded with request name: " + request); });
}

bool LoadingScreen::IsShowing() {
  // The instance may be null here, and no instance counts as not showing.
  LoadingScreen* screen = weakInstance();
  return screen && screen->isShowing();
}

// Adds an action behind those already in the slot. Chaining A, B and C nests them as ((A, B), C),
// so they run in the order they were added. An empty action leaves the slot as it is, which keeps
// an empty function from ever being called inside the chain.
void LoadingScreen::Chain(std::function<void()>& slot, std::function<void()> action) {
  if (!action) return;
  if (!slot) {
    slot = std::move(action);
    return;
  }
  // The closure takes the old function by move before the assignment replaces the slot, so nothing
  // is lost and the slot does not refer to itself.
  slot = [first = std::move(slot), then = std::move(action)] {
    first();
    then();
  };
}

void LoadingScreen::Activate(bool active) {
  if (gameObject().activeSelf() != active) gameObject().SetActive(active);
}

// shownTicks_ is left alone, so opening in the middle of a fade-out climbs back from the alpha
// reached instead of jumping to zero. The fade-in signal only raises a flag that the next Update
// handles, so a caller can still add its callback to the returned screen.
LoadingScreen& LoadingScreen::Open() {
  LoadingScreen& screen = *instance();
  if (screen.internalGenericPopup) screen.internalGenericPopup->SetActive(false);
  screen.HideLoadingOverlay();
  screen.Activate(true);
  screen.RequestPicture(false);
  if (screen.state_ != State::Shown) screen.state_ = State::FadingIn;
  // Already shown: no fade to wait for, the signal goes out now.
  if (screen.hasFadedIn_) screen.SignalFadeIn();
  return screen;
}

// Skips the visible fade: alpha is full at once and shownTicks_ stands at its end, so the next
// Update clamps it, moves to Shown and signals. A screen already in Shown runs no fade step, so
// fadeInNextFrame_ brings the same signal there. Here the picture, not the whole screen, is what
// fades in.
LoadingScreen& LoadingScreen::OpenImmediate() {
  LoadingScreen& screen = *instance();
  if (screen.internalGenericPopup) screen.internalGenericPopup->SetActive(false);
  screen.Activate(true);
  screen.RequestPicture(true);
  screen.alpha_ = 1;
  screen.shownTicks_ = fadeTicks;
  if (screen.group) screen.group->alpha = 1;
  // At the end of the fade-in: its end is reached with the next frame.
  if (screen.state_ == State::Shown)
    screen.fadeInNextFrame_ = true;
  else
    screen.state_ = State::FadingIn;
  return screen;
}

// Each request takes a new number, and an answer counts only while its number is the latest. If
// requests 4 and 5 are both open and the answer to 4 comes last, it finds pictureRequest_ at 5 and
// is dropped. The screen is held through a handle because it may be destroyed before the answer
// comes.
void LoadingScreen::RequestPicture(bool tint) {
  const uint64_t request = ++pictureRequest_;
  engine::Handle<LoadingScreen> self(this);
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  EventGraphicsManager::GetLoadingScreen(host).Done([self, request, tint](const engine::SpriteRef& sprite) {
    LoadingScreen* screen = self.Get();
    // A later request wins; nothing to show keeps the picture there is.
    if (!screen || request != screen->pictureRequest_ || !sprite) return;
    screen->ShowPicture(sprite, tint);
  });
}

// With tint the picture starts transparent and Update raises its alpha, counting tintSeconds_ up
// from 0. A negative tintSeconds_ means no tint is running, so showing a picture without tint also
// stops one under way.
void LoadingScreen::ShowPicture(const engine::SpriteRef& sprite, bool tint) {
  if (!sprite) return;
  picture_ = sprite;
  if (!backgroundImage) return;
  backgroundImage->sprite = sprite;
  if (tint) {
    backgroundImage->color = {1, 1, 1, 0};
    tintSeconds_ = 0;
  } else {
    backgroundImage->color = {1, 1, 1, 1};
    tintSeconds_ = -1;
  }
}

// Only raises the flag; the callbacks wait for Update. hasFadedIn_ stays set until a fade-out has
// ended, which lets a repeated Open signal without another fade.
void LoadingScreen::SignalFadeIn() {
  Analytics::UpdateAllUserProperties();
  hasFadedIn_ = true;
  callFadeInComplete_ = true;
}

void LoadingScreen::OnFadeInComplete() { SignalFadeIn(); }

void LoadingScreen::OnFadeOutComplete() {
  hasFadedIn_ = false;
  callFadeOutComplete_ = true;
  // Close has already emptied this slot, but a handler set during the fade-out would otherwise
  // survive into the next showing.
  onClickCancel = nullptr;
}

// ---------------------------------------------------------------- layouts

void LoadingScreen::ShowScreen(Layout layout, engine::GameObject* screen) {
  // The common reset behind the Init layouts. It switches the start button and the upgrade button
  // back on and resets the panel, so a layout that wants something hidden must do that after this
  // call. Of the three layout objects only the one passed stays active; null hides them all.
  layout_ = layout;
  if (internalGenericPopup) internalGenericPopup->SetActive(false);
  if (eventHasEndedLabel) eventHasEndedLabel->SetActive(false);
  if (startRaceButton) startRaceButton->gameObject().SetActive(true);
  for (engine::GameObject* candidate : {standardScreen, shieldScreen, playVersusFriend})
    if (candidate) candidate->SetActive(candidate == screen);
  if (background) background->SetActive(true);
  if (panel_) {
    panel_->SetUpgradeButtonShown(true);
    panel_->Reset();
  }
  // Locked until OnFinishedLoading, so a race cannot be entered while it is still loading.
  if (startRaceButton) startRaceButton->SetInteractable(false);
  SetStartRaceTerm("General/Loading");
}

void LoadingScreen::FadeMusicToZero() {
  if (const auto& fade = UIServices::Get().musicFadeToVolume) fade(0, musicFadeSeconds);
}

LoadingScreen& LoadingScreen::InitStandard(bool fadeMusicToZero) {
  fadeMusicToZero_ = fadeMusicToZero;
  sledPowerCalls_.clear();
  raceEvent_.reset();
  if (fadeMusicToZero) FadeMusicToZero();
  using State = platform::PerformanceTuner::LoadingState;
  // The flag is read before it is set on the next line: with firstLoadDone still false the load is
  // reported as ColdStart, and the following ones as InterLevel.
  TunerLog(UI().firstLoadDone ? State::InterLevel : State::ColdStart);
  UI().firstLoadDone = true;
  ShowScreen(Layout::Standard, standardScreen);
  return *this;
}

LoadingScreen& LoadingScreen::InitCareer(const std::string& zoneName, const std::string& trackName, bool isFirstTrack,
                                         const std::string& gameModeText, bool fadeMusicToZero, bool isOnboarding) {
  isFirstTrack_ = isFirstTrack;
  isOnboarding_ = isOnboarding;
  fadeMusicToZero_ = fadeMusicToZero;
  sledPowerCalls_.clear();
  // Without a race event Update stops checking whether one has ended, so an earlier event cannot
  // take the start button away from this race.
  raceEvent_.reset();
  if (fadeMusicToZero) FadeMusicToZero();
  ShowScreen(Layout::Career, shieldScreen);
  SetTrackName(trackName);
  if (areaTitleLabel) areaTitleLabel->SetText(zoneName);
  if (gameModeLabel) gameModeLabel->SetText(gameModeText);
  // These two follow ShowScreen because it resets the panel and shows the start button again; set
  // earlier, the onboarding choice would be overwritten.
  if (panel_) panel_->SetMenuButtonShown(!isOnboarding);
  if (startRaceButton) startRaceButton->gameObject().SetActive(!isOnboarding);
  TunerLog(platform::PerformanceTuner::LoadingState::InterLevel);
  return *this;
}

// Shares the shield layout with the career races, with the track number in the place of the zone
// name. isOnboarding changes no widget here; it is kept and makes OnMenuClicked do nothing.
LoadingScreen& LoadingScreen::InitDailyDash(const std::string& trackName, const std::string& trackNumberText,
                                            const std::string& gameModeText, bool fadeMusicToZero, bool isOnboarding) {
  isFirstTrack_ = false;
  isOnboarding_ = isOnboarding;
  fadeMusicToZero_ = fadeMusicToZero;
  sledPowerCalls_.clear();
  raceEvent_.reset();
  if (fadeMusicToZero) FadeMusicToZero();
  ShowScreen(Layout::DailyDash, shieldScreen);
  SetTrackName(trackName);
  if (areaTitleLabel) areaTitleLabel->SetText(trackNumberText);
  if (gameModeLabel) gameModeLabel->SetText(gameModeText);
  TunerLog(platform::PerformanceTuner::LoadingState::InterLevel);
  return *this;
}

LoadingScreen& LoadingScreen::InitEvent(const RaceEvent& raceEvent, const std::string& levelName) {
  isFirstTrack_ = false;
  isOnboarding_ = false;
  fadeMusicToZero_ = true;
  sledPowerCalls_.clear();
  // Kept beyond the call: Update asks with it whether the event has ended, and OnFinishedLoading
  // looks for a team event only when it is set.
  raceEvent_ = raceEvent;
  FadeMusicToZero();
  ShowScreen(Layout::Event, shieldScreen);
  if (areaTitleLabel) areaTitleLabel->SetText(raceEvent.name());
  SetTrackName(levelName);
  TunerLog(platform::PerformanceTuner::LoadingState::InterLevel);
  return *this;
}

LoadingScreen& LoadingScreen::InitPlayVersusFriend(const std::string& trackName) {
  isFirstTrack_ = false;
  isOnboarding_ = false;
  fadeMusicToZero_ = true;
  sledPowerCalls_.clear();
  raceEvent_.reset();
  FadeMusicToZero();
  ShowScreen(Layout::PlayVersusFriend, playVersusFriend);
  SetTrackName(trackName);
  TunerLog(platform::PerformanceTuner::LoadingState::InterLevel);
  return *this;
}

// Writes to the track labels of both layouts that have one, so the name is right whichever of them
// is showing.
void LoadingScreen::SetTrackName(const std::string& name) {
  trackName_ = name;
  for (engine::Text* label : trackNameLabels)
    if (label) label->SetText(name);
}

void LoadingScreen::SetEnableCancelButton(bool enabled) {
  if (versusCancelButton) versusCancelButton->gameObject().SetActive(enabled);
}

void LoadingScreen::SetStartRaceTerm(const std::string& term) {
  startRaceTerm_ = term;
  if (startRaceLabel) startRaceLabel->SetText(Translate(term));
}

// ---------------------------------------------------------------- the sled-power panel

void LoadingScreen::InitOpponentBikePowerWarning(int32_t zoneNumber, bool displayGarageButton, bool showLocalPlayer,
                                                 int32_t opponentCount) {
  InitOpponentBikePowerWarning(zoneNumber, -1, displayGarageButton, showLocalPlayer, opponentCount);
}

void LoadingScreen::InitOpponentBikePowerWarning(bool displayGarageButton, bool showLocalPlayer,
                                                 int32_t opponentCount) {
  InitOpponentBikePowerWarning(-1, -1, displayGarageButton, showLocalPlayer, opponentCount);
}

// The other overloads end here, with -1 for a number not given. The record leaves such a number
// out, while the panel still receives the -1. Zone 3, no track, garage button on, local player off
// and 5 opponents are recorded as "InitOpponentBikePowerWarning 3 1 0 5".
void LoadingScreen::InitOpponentBikePowerWarning(int32_t zoneNumber, int32_t trackNumber, bool displayGarageButton,
                                                 bool showLocalPlayer, int32_t opponentCount) {
  sledPowerCalls_.clear();
  std::string call = "InitOpponentBikePowerWarning ";
  if (zoneNumber != -1) call += std::to_string(zoneNumber) + " ";
  if (trackNumber != -1) call += std::to_string(trackNumber) + " ";
  Record(call + (displayGarageButton ? "1" : "0") + " " + (showLocalPlayer ? "1" : "0") + " " +
         std::to_string(opponentCount));
  if (panel_)
    panel_->Init(zoneNumber, randomTip(), displayGarageButton, showLocalPlayer, opponentCount, false, trackNumber);
}

// The distribution includes both ends, so every number from 1 to maxHints needs a translation.
// Draws are independent, and the same tip may come twice running.
std::string LoadingScreen::randomTipTerm() {
  // A generator of its own: the race's shared random stays untouched by the screens.
  return tipTermPrefix + std::to_string(std::uniform_int_distribution<int>(1, maxHints)(tipRandom_));
}

std::string LoadingScreen::randomTip() { return Translate(randomTipTerm()); }

void LoadingScreen::UpdateTipTex() {
  if (panel_) panel_->UpdateTipText(randomTip());
}

// Like the other loading steps, it is recorded before the panel is tested, so the sequence of
// calls is kept even without a panel.
void LoadingScreen::OnPlayerLoaded() {
  Record("OnPlayerLoaded");
  if (panel_) panel_->AddLocalPlayer();
}

void LoadingScreen::OnDailyDashLocalReplayWasLoaded(const std::string& userName, const Replay& replay) {
  Record("OnDailyDashLocalReplayWasLoaded " + userName);
  if (panel_) panel_->AddFromReplay(userName, replay);
}

void LoadingScreen::OnAllPlayersLoaded(bool isOnboarding) {
  Record(std::string("OnAllPlayersLoaded ") + (isOnboarding ? "1" : "0"));
  if (panel_) panel_->FinishedLoading(isOnboarding);
}

void LoadingScreen::OnFinishedLoading() {
  Record("OnFinishedLoading");
  // The measured loading time ends when the race is ready, not when the player presses start. The
  // call in Close then finds the group already closed.
  CloseGroup();
  if (startRaceButton) {
    startRaceButton->SetInteractable(true);
    // Enter and pad A go to the race, not to the first control of the screen.
    if (engine::EventSystem* events = engine::EventSystem::current())
      events->SetSelectedGameObject(&startRaceButton->gameObject());
  }
  const auto& teamEvent = UIServices::Get().teamEventRace;
  // The team hook is asked only for a race event; otherwise the default value stands in and the
  // plain label is used. The team label needs both a team event and a ticket still to be spent.
  const TeamEventRace team = raceEvent_ && teamEvent ? teamEvent() : TeamEventRace{};
  SetStartRaceTerm(team.isTeamEvent && team.ticketSpendPending ? "Teams/Teams_loadingScreen_goToRace"
                                                               : "Menus/LoadingScreen/GoToRace");
  spinnerTrigger_ = Race;
  engine::Assets::UnloadUnusedAssets();
}

bool LoadingScreen::isRaceButtonEnabled() const { return startRaceButton && startRaceButton->interactable(); }

// ---------------------------------------------------------------- buttons

void LoadingScreen::OnClickedStartRace() {
  // Ignores the call while the screen is not showing, while the race still loads, and when the
  // button has been hidden, as for onboarding or an ended event.
  if (!isShowing() || !startRaceButton || !startRaceButton->interactable() ||
      !startRaceButton->gameObject().activeInHierarchy())
    return;
  // Locked first, so a second press during the fade-out stops at the test above.
  startRaceButton->SetInteractable(false);
  // A copy is called, because the callback may close the screen, and Close empties onRaceEntered
  // while the function would still be running.
  if (auto entered = onRaceEntered) entered();
  // The race's sleds are composed by now: the atlas rig goes until the next garage needs it.
  if (const auto& destroy = UIServices::Get().destroySledPartAtlas) destroy();
  const auto& raceId = UIServices::Get().raceId;
  std::string id = raceId ? raceId() : std::string();
  Analytics::EventOnClick("loading", "race", id.empty() ? "Unknown Game Mode" : id);
  Close();
}

void LoadingScreen::OnClickCancel() {
  // Called through a copy for the same reason: cancelling may close the screen, which clears
  // onClickCancel.
  if (auto cancel = onClickCancel) cancel();
}

void LoadingScreen::OnMenuClicked() {
  const UIServices& services = UIServices::Get();
  if (isOnboarding_ || !services.raceModeExists || !services.raceModeExists()) return;
  const TeamEventRace team = services.teamEventRace ? services.teamEventRace() : TeamEventRace{};
  // A pending ticket means the player leaves at once without a question. Otherwise the used time,
  // with its fraction cut off, is compared with the session: 59.6 used of 60 counts as 59 and
  // asks, while 60 of 60 falls through to the plain exit below.
  if (team.isTeamEvent) {
    if (team.ticketSpendPending) {
      if (services.raceModeForceExitToMenu) services.raceModeForceExitToMenu();
      return;
    }
    // Time left in the session: leaving would waste it, so ask first.
    if (static_cast<float>(static_cast<int64_t>(team.usedSeconds)) < team.sessionSeconds) {
      ShowInternalQuestion(Translate("Teams/Teams_endScreen_discardRemainingTime"),
                           Translate("Teams/Teams_endScreen_doYouWantToLeave"));
      return;
    }
  }
  if (services.raceModeForceExitToMenu) services.raceModeForceExitToMenu();
  AddOnFadeInComplete([] {
    if (const auto& play = UIServices::Get().playSound) play("UI_interaction_general");
  });
}

void LoadingScreen::ShowInternalQuestion(const std::string& title, const std::string& message) {
  if (!internalGenericPopup) return;
  if (internalPopupTitle) internalPopupTitle->SetText(title);
  if (internalPopupMessage) internalPopupMessage->SetText(message);
  internalGenericPopup->SetActive(true);
}

void LoadingScreen::OnClickedYesInInternalGenericPopup() {
  if (internalGenericPopup) internalGenericPopup->SetActive(false);
  if (const auto& exit = UIServices::Get().raceModeForceExitToMenu) exit();
}

void LoadingScreen::OnClickedNoInInternalGenericPopup() {
  if (internalGenericPopup) internalGenericPopup->SetActive(false);
}

// ---------------------------------------------------------------- overlay, promise

void LoadingScreen::ShowLoadingOverlay() {
  if (loadingSpinnerOverlay) loadingSpinnerOverlay->SetActive(true);
  if (loadingSpinnerText) loadingSpinnerText->SetText(Translate("General/Loading"));
}

// Expects a percentage already worked out. The number is printed as given, with no clamping: 42
// shows the translated word followed by "42%".
void LoadingScreen::ShowLoadingOverlay(int progress) {
  if (loadingSpinnerOverlay) loadingSpinnerOverlay->SetActive(true);
  if (loadingSpinnerText)
    loadingSpinnerText->SetText(Translate("General/Downloading") + " " + std::to_string(progress) + "%");
}

void LoadingScreen::HideLoadingOverlay() {
  if (loadingSpinnerOverlay) loadingSpinnerOverlay->SetActive(false);
}

// Callers asking before the signal share one deferred, and Update discards it when it resolves. A
// call made after the signal has been handled therefore waits for the next one.
Tessolt::Promise<LoadingScreen*> LoadingScreen::fadeInCompletePromise() {
  if (!deferredFadeInComplete_) deferredFadeInComplete_.emplace();
  return deferredFadeInComplete_->Promise();
}

// ---------------------------------------------------------------- loading times

void LoadingScreen::TunerLog(platform::PerformanceTuner::LoadingState state) {
  // Marks a group as open, so that CloseGroup stops it once although both OnFinishedLoading and
  // Close call it.
  loading_ = true;
  tuner_.StartLoadingGroup(state, platform::PerformanceTuner::Storage::DeviceStorage);
}

void LoadingScreen::CloseGroup() {
  if (!loading_) return;
  loading_ = false;
  tuner_.StopLoadingGroup();
}

// ---------------------------------------------------------------- closing and the frame

void LoadingScreen::Close() {
  CloseGroup();
  onClickCancel = nullptr;
  onRaceEntered = nullptr;
  // A screen already hidden only has its loading group and its two handlers cleared; no fade runs,
  // so onFadeOutComplete is not called. That slot is left alone here because the end of the fade
  // still needs it.
  if (state_ == State::Hidden) return;
  Activate(true);
  // The sweep runs at this frame's end, long before the fade has uncovered anything.
  engine::Assets::UnloadUnusedAssets();
  state_ = State::FadingOut;
}

// The order matters: the fade step comes first, then the alpha, then the signals it raised, so a
// fade's last frame also runs its callbacks. Unscaled time keeps the fade moving when game time is
// slowed or stopped.
void LoadingScreen::Update() {
  // Whole ticks, so a fade takes exactly its frames.
  const int64_t dt = engine::Time::ToTicks(engine::Time::unscaledDeltaTime());
  if (fadeInNextFrame_) {
    fadeInNextFrame_ = false;
    if (hasFadedIn_) SignalFadeIn();
  }
  switch (state_) {
    case State::FadingIn:
      // Clamped at the end: with 90% shown and a step worth 20%, the result is exactly fadeTicks,
      // alpha is 1 and the state turns to Shown in the same frame.
      shownTicks_ = std::min(fadeTicks, shownTicks_ + dt);
      alpha_ = static_cast<float>(static_cast<double>(shownTicks_) / static_cast<double>(fadeTicks));
      if (shownTicks_ >= fadeTicks) {
        state_ = State::Shown;
        OnFadeInComplete();
      }
      break;
    case State::FadingOut:
      // Counts the same ticks back down, so closing halfway through a fade-in takes only half a
      // fade.
      shownTicks_ = std::max<int64_t>(0, shownTicks_ - dt);
      alpha_ = static_cast<float>(static_cast<double>(shownTicks_) / static_cast<double>(fadeTicks));
      if (shownTicks_ <= 0) OnFadeOutComplete();
      break;
    case State::Hidden:
    case State::Shown:
      break;
  }
  if (group) group->alpha = alpha_;
  if (tintSeconds_ >= 0 && backgroundImage) {
    // Raises the picture's own alpha, apart from the group's. Halfway through pictureTintSeconds
    // it is 0.5; at 1 the timer goes back to -1 and this block rests.
    tintSeconds_ += engine::Time::unscaledDeltaTime();
    const float t = std::min(1.0f, tintSeconds_ / pictureTintSeconds);
    backgroundImage->color = {1, 1, 1, t};
    if (t >= 1) tintSeconds_ = -1;
  }

  // An event that ended while its race loaded cannot be started; the menu button still leads back.
  if (raceEvent_ && eventHasEndedLabel && !eventHasEndedLabel->activeSelf()) {
    // The hook is asked each frame until it says yes. The active label then serves as the mark
    // that this is done, and ShowScreen hides it again for the next layout.
    const auto& ended = UIServices::Get().raceEventHasEnded;
    if (ended && ended(*raceEvent_)) {
      if (panel_) panel_->SetUpgradeButtonShown(false);
      if (startRaceButton) startRaceButton->gameObject().SetActive(false);
      eventHasEndedLabel->SetActive(true);
    }
  }

  // The fade signals: raised by the fades' ends above, handled here.
  if (callFadeInComplete_) {
    // The flag is lowered and the callback taken out before it runs, so whatever the callback
    // registers or signals is kept for the next time.
    callFadeInComplete_ = false;
    auto action = std::move(onFadeInComplete);
    // A moved-from std::function is not guaranteed to be empty, so the slot is cleared explicitly.
    onFadeInComplete = nullptr;
    if (action) action();
    if (deferredFadeInComplete_) {
      // Moved out and reset before resolving, so a continuation that asks for the promise again
      // gets a fresh one.
      auto deferred = std::move(*deferredFadeInComplete_);
      deferredFadeInComplete_.reset();
      deferred.Resolve(this);
    }
  }
  if (callFadeOutComplete_) {
    callFadeOutComplete_ = false;
    // Hidden and inactive are set before the callback runs; afterwards they would undo a callback
    // that opens the screen again.
    state_ = State::Hidden;
    Activate(false);
    auto action = onFadeOutComplete;
    if (action) action();
    onFadeOutComplete = nullptr;
    return;
  }
  // Reached on every Update that does not finish a fade-out, so the call has to bear being
  // repeated.
  SingularInterface::InitializeOnceConsentIsResolved();
  if (menuButton) {
    const auto& firstStartup = UIServices::Get().isFirstStartup;
    // The startup hook is asked only for a first track, and without it the button stays visible.
    // The next line acts only on a mismatch: a visible button with hide true compares equal and is
    // switched off, while one already hidden is left alone.
    const bool hide = isFirstTrack_ && firstStartup && firstStartup();
    if (menuButton->gameObject().activeSelf() == hide) menuButton->gameObject().SetActive(!hide);
  }
}
