/*
 * Builds one screen object in code and drives it from outside calls and from Update. Open starts
 * the fade-in, InitStandard resets both cards for a search, OpponentFound fills in the opponent,
 * OnLevelLoaded names the track and Close arms the fade-out. Update alone moves the fade and calls
 * the two fade callbacks, so a caller can set them after Open has returned and still get the
 * notice. InitStandard has to run before OpponentFound, because the power comparison uses the
 * player's power stored there.
 */
#include "menus/duels/VersusLoadingScreen.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/SharedRandom.h"
#include "net/UserRecords.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

// Above the menus and the standard loading screen's place, below popups.
constexpr int kSortingOrder = 90;
const engine::Color kBackdrop{0.03f, 0.05f, 0.12f, 1};

engine::Text* AddLabel(engine::Transform& parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                       float fontSize) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = position, .size = size}),
                        {.fontSize = fontSize});
}

}  // namespace

engine::Handle<engine::GameObject> VersusLoadingScreen::CreateInstanceObject() {
  engine::Handle<engine::GameObject> root;
  {
    // Init runs once the whole tree stands.
    engine::ConstructionScope scope;
    root = engine::CreateUIObject("VersusLoadingScreen");
    // The screen has to outlive the scene it was opened in, as it stays up while the duel's level
    // loads.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<engine::CanvasScaler>();
    auto* screen = root->AddComponent<VersusLoadingScreen>();
    screen->group_ = root->AddComponent<engine::CanvasGroup>();
    engine::Transform& r = root->transform();
    engine::RectTransform* back = widgets::Box(r, {.name = "Background", .stretch = widgets::Insets{}});
    // Stretched over the whole screen and a raycast target, so it takes the touches that would
    // otherwise reach the menus underneath.
    screen->backdrop_ = widgets::Panel(*back, {.color = kBackdrop, .raycastTarget = true, .plain = true});

    screen->headline_ = AddLabel(r, "LookingForOpponent", {0, 430}, {1600, 90}, 56);
    screen->playerName_ = AddLabel(r, "PlayerName", {-520, 150}, {700, 80}, 48);
    screen->playerTrophies_ = AddLabel(r, "PlayerTrophies", {-520, 60}, {700, 70}, 40);
    screen->playerPower_ = AddLabel(r, "PlayerPower", {-520, -30}, {700, 70}, 40);
    AddLabel(r, "VS", {0, 100}, {200, 120}, 80)
        ->SetText(LocalizationManager::GetTranslation("Popup/VersusLoadingScreen/VS"));
    screen->opponentName_ = AddLabel(r, "OpponentName", {520, 150}, {700, 80}, 48);
    screen->opponentTrophies_ = AddLabel(r, "OpponentTrophies", {520, 60}, {700, 70}, 40);
    screen->opponentPower_ = AddLabel(r, "OpponentPower", {520, -30}, {700, 70}, 40);

    engine::RectTransform* banner = widgets::Box(r, {.name = "TrackBanner", .position = {0, 300}, .size = {1200, 80}});
    widgets::Panel(*banner, {.color = {0, 0, 0, 0.5f}, .plain = true});
    screen->track_ = widgets::Label(*banner, {.fontSize = 44});
    // The whole strip is kept, not just its label, so that panel and text come and go together:
    // InitStandard hides it and OnLevelLoaded shows it with the name.
    screen->trackBanner_ = &banner->gameObject();
    screen->tip_ = AddLabel(r, "LoadingTip", {0, -440}, {1600, 90}, 34);

    engine::RectTransform* offline = widgets::Box(r, {.name = "NoInternet", .position = {0, -300}, .size = {900, 80}});
    widgets::Panel(*offline, {.color = {0.6f, 0.1f, 0.1f, 0.8f}, .plain = true});
    widgets::Label(*offline, {.fontSize = 36, .term = "General/NoConnection"});
    screen->noInternet_ = &offline->gameObject();

    engine::Button* cancel = widgets::Button(
        r, {.box = {.name = cancelButtonName, .anchor = {0, 1}, .position = {160, -90}, .size = {260, 100}},
            .label = {.bold = true, .term = "General/Cancel"}});
    cancel->onClick.AddListener([screen] { screen->OnClickCancel(); });
    screen->cancelButton_ = &cancel->gameObject();

    engine::Button* wheel = widgets::Button(
        r, {.box = {.name = wheelButtonName, .position = {520, -200}, .size = {140, 140}},
            .panel = {.sprite = "spinner_wheel", .raycastTarget = true, .fallbackColor = engine::Color::white()}});
    wheel->onClick.AddListener([screen] { screen->OnClickWheelSpinner(); });
    screen->wheel_ = &wheel->gameObject();
  }
  return root;
}

// A new screen stays hidden until Open activates it, and the opponent's power until OpponentFound
// has a number for it.
void VersusLoadingScreen::Init() {
  gameObject().SetActive(false);
  if (opponentPower_) opponentPower_->gameObject().SetActive(false);
}

bool VersusLoadingScreen::isShowing() {
  const VersusLoadingScreen* screen = weakInstance();
  return screen && screen->gameObject().activeSelf();
}

std::string VersusLoadingScreen::randomTip() {
  const int32_t n = ZarnothUtils::SharedRandom::Range(1, maxHints + 1);
  return LocalizationManager::GetTranslation("Menus/LoadingScreen/Tip_" + std::to_string(n));
}

// Null when there is no instance, so callers check the result. The alpha goes to 0 here, as the
// first fade step comes only with a later Update and the screen could flash at its old alpha
// before that.
VersusLoadingScreen* VersusLoadingScreen::Open() {
  VersusLoadingScreen* screen = instance();
  if (!screen) return nullptr;
  screen->gameObject().SetActive(true);
  if (screen->hasFadedIn_) {
    screen->callFadeInComplete_ = true;
    return screen;
  }
  screen->fade_ = Fade::In;
  screen->fadeTime_ = 0;
  if (screen->group_) screen->group_->alpha = 0;
  return screen;
}

VersusLoadingScreen* VersusLoadingScreen::OpenImmediate() {
  VersusLoadingScreen* screen = Open();
  if (screen && !screen->hasFadedIn_) {
    // Puts the fade at its end: the next Update takes the alpha to 1 and raises the notice by the
    // usual way. Until then the alpha is still the 0 that Open set.
    screen->fadeTime_ = fadeSeconds;
  }
  return screen;
}

// Wipes what the last duel left, since the one screen is reused. The callbacks and the cancel
// button are not touched; the matchmaker sets those itself after this call.
VersusLoadingScreen& VersusLoadingScreen::InitStandard() {
  auto& v = PlayerData().versus.data;
  if (backdrop_) backdrop_->color = {kBackdrop.r, kBackdrop.g, kBackdrop.b, 0.9f};
  if (trackBanner_) trackBanner_->SetActive(false);
  SetText(tip_, randomTip());
  EnableNoInternetGraphics(false);

  SetText(playerName_, ZarnNet::API::CreateMe().username);
  // `placementRace()` counts from 0, so its 0 reads "1/6".
  if (v.willHavePlacementRace())
    SetText(playerTrophies_, std::to_string(v.placementRace() + 1) + "/" + std::to_string(placementRaces));
  else
    SetText(playerTrophies_, std::to_string(v.trophies));
  playerBikePower_ = PlayerData().equipment.data.currentBike().totalStats();
  SetText(playerPower_, std::to_string(playerBikePower_));
  powerLook_ = PowerLook::Neutral;
  opponentBikePower_ = 0;

  const std::string looking = LocalizationManager::GetTranslation(lookingForOpponentTerm);
  SetText(opponentTrophies_, "???");
  SetText(headline_, looking);
  SetText(opponentName_, looking);
  if (opponentPower_) opponentPower_->gameObject().SetActive(false);

  if (wheel_) wheel_->SetActive(true);
  isRolling_ = false;
  wheelForce_ = 0;
  return *this;
}

// Both comparisons are strict, so a gap of exactly 10 is still Neutral. For a player at 120, an
// opponent at 109 gives Better (119 < 120), 110 to 130 gives Neutral and 131 gives Warning (120 <
// 121).
VersusLoadingScreen::PowerLook VersusLoadingScreen::PowerLookFor(int32_t playerPower, int32_t opponentPower) {
  if (opponentPower + powerMargin < playerPower) return PowerLook::Better;
  if (playerPower < opponentPower - powerMargin) return PowerLook::Warning;
  return PowerLook::Neutral;
}

// The opponent comes by reference because a missing power and tier are written back into it: the
// matchmaker passes the same record on to the race, which then shows the same numbers as this
// screen.
void VersusLoadingScreen::OpponentFound(VersusOpponent& opponent) {
  if (backdrop_) backdrop_->color = kBackdrop;
  SetText(headline_, LocalizationManager::GetTranslation(opponentFoundTerm));
  SetText(opponentName_, opponent.username);
  if (opponent.bikePower == 0) {
    // A default sled's power at tier 1 for an opponent who did not say.
    opponent.bikePower = ZarnNet::Glimra::UserData::Equipment().currentBike().totalStats();
    opponent.bikeTier = 1;
  }
  opponentBikePower_ = opponent.bikePower;
  SetText(opponentPower_, std::to_string(opponent.bikePower));
  if (opponentPower_) opponentPower_->gameObject().SetActive(true);
  powerLook_ = PowerLookFor(playerBikePower_, opponent.bikePower);
  if (wheel_) wheel_->SetActive(false);
}

void VersusLoadingScreen::OnLevelLoaded(const std::string& levelName) {
  if (trackBanner_) trackBanner_->SetActive(true);
  SetText(track_, levelName);
}

void VersusLoadingScreen::EnableNoInternetGraphics(bool enable) {
  if (noInternet_ && noInternet_->activeSelf() != enable) noInternet_->SetActive(enable);
}

void VersusLoadingScreen::setEnableCancelButton(bool enable) {
  if (cancelButton_) cancelButton_->SetActive(enable);
}

// Apart from OpponentFound because the count comes with the match answer, before a human
// opponent's user record has been fetched.
void VersusLoadingScreen::setOpponentTrophyCount(int32_t trophies) {
  SetText(opponentTrophies_, std::to_string(trophies));
}

void VersusLoadingScreen::Close() {
  onClickCancel = nullptr;
  // Update runs the fade-out, so a hidden screen is made active again; that way
  // `onFadeOutComplete` is reached from either state.
  gameObject().SetActive(true);
  closeNextFrame_ = true;
}

void VersusLoadingScreen::OnFadeInComplete() {
  hasFadedIn_ = true;
  callFadeInComplete_ = true;
}

void VersusLoadingScreen::OnFadeOutComplete() {
  // The flag falls only when the fade-out has ended, and from then on Open fades in afresh.
  hasFadedIn_ = false;
  callFadeOutComplete_ = true;
  onClickCancel = nullptr;
}

void VersusLoadingScreen::OnClickCancel() {
  if (onClickCancel) onClickCancel();
}

// A tap adds 0.1 while Update takes off 0.1 a second, so one tap a second gets nowhere; five a
// second gain about 0.4 a second and fill the wheel in some 2.5 seconds. Once full, further taps
// do nothing until InitStandard resets it.
void VersusLoadingScreen::OnClickWheelSpinner() {
  if (isRolling_) return;
  wheelForce_ = std::clamp(wheelForce_ + wheelTapForce, 0.0f, 1.0f);
  // Ten quick taps reach 1 despite the float sums.
  if (wheelForce_ >= 1.0f - 1e-4f) {
    wheelForce_ = 1.0f;
    isRolling_ = true;
  }
}

void VersusLoadingScreen::Update() {
  // Unscaled time keeps the fades and the wheel at their pace when the game's time scale is
  // changed or 0.
  const float dt = engine::Time::unscaledDeltaTime();
  // This frame only arms the fade-out, also in place of a fade-in under way; the alpha first moves
  // in the next one.
  if (closeNextFrame_) {
    closeNextFrame_ = false;
    fade_ = Fade::Out;
    fadeTime_ = 0;
  } else if (fade_ != Fade::None) {
    fadeTime_ = std::min(fadeSeconds, fadeTime_ + dt);
    const float t = fadeTime_ / fadeSeconds;
    if (group_) group_->alpha = fade_ == Fade::In ? t : 1 - t;
    if (fadeTime_ >= fadeSeconds) {
      const Fade ended = fade_;
      fade_ = Fade::None;
      if (ended == Fade::In)
        OnFadeInComplete();
      else
        OnFadeOutComplete();
    }
  }
  // A fade that ended just above delivers its notice in this same pass.
  if (callFadeInComplete_) {
    callFadeInComplete_ = false;
    // Moved out and cleared before the call, so a callback fires once and a new one set from
    // inside it is not wiped afterwards.
    if (auto action = std::move(onFadeInComplete)) {
      onFadeInComplete = nullptr;
      action();
    }
  }
  if (callFadeOutComplete_) {
    callFadeOutComplete_ = false;
    // Hidden before the callback runs, so code called from it finds `isShowing()` false.
    gameObject().SetActive(false);
    if (auto action = std::move(onFadeOutComplete)) {
      onFadeOutComplete = nullptr;
      action();
    }
  }
  // A full wheel runs down to 0 in ten seconds, but `isRolling_` stays set.
  wheelForce_ = std::clamp(wheelForce_ - wheelForceDecayPerSecond * dt, 0.0f, 1.0f);
}

bool VersusLoadingScreen::noInternetShown() const { return noInternet_ && noInternet_->activeSelf(); }
bool VersusLoadingScreen::cancelButtonShown() const { return cancelButton_ && cancelButton_->activeSelf(); }

void VersusLoadingScreen::SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string VersusLoadingScreen::TextOf(const engine::Text* label) { return label ? label->text() : std::string(); }

std::string VersusLoadingScreen::playerTrophyText() const { return TextOf(playerTrophies_); }
std::string VersusLoadingScreen::opponentTrophyText() const { return TextOf(opponentTrophies_); }
std::string VersusLoadingScreen::opponentNameText() const { return TextOf(opponentName_); }
std::string VersusLoadingScreen::headlineText() const { return TextOf(headline_); }
std::string VersusLoadingScreen::trackText() const { return TextOf(track_); }

std::string VersusLoadingScreen::StatusLine() const {
  const bool shown = gameObject().activeSelf();
  return std::string(shown ? "shown" : "hidden") + " trophies " + playerTrophyText() + " opponent " +
         opponentNameText() + " power " + std::to_string(opponentBikePower_);
}
