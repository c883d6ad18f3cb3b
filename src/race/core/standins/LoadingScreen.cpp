/*
 * Runs the loading screen as a small state machine: Open and Close only pick the direction of a
 * fade, and Update moves shownTicks_ between 0 and fadeTicks, derives alpha_ from it and fires the
 * fade events at either end. Loading steps are recorded as text and passed to the power panel when
 * there is one. OnFinishedLoading enables the race button, without which EnterRace does nothing.
 */
#include "race/core/standins/LoadingScreen.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/hud/SledPowerPanel.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"

engine::Handle<engine::GameObject> LoadingScreen::CreateInstanceObject() {
  auto go = engine::GameObject::Create("LoadingScreen");
  engine::DontDestroyOnLoad(go);
  go->AddComponent<LoadingScreen>()->panel_ = sledpower::BuildPanel(go->transform());
  return go;
}

LoadingScreen& LoadingScreen::Open() {
  LoadingScreen& screen = *instance();
  // Only a hidden screen starts with a reset panel; reopening during a fade-out keeps its
  // contents.
  if (screen.state_ == State::Hidden && screen.panel_) screen.panel_->Reset();
  if (screen.state_ != State::Shown) screen.state_ = State::FadingIn;
  screen.raceButtonEnabled_ = false;
  return screen;
}

LoadingScreen& LoadingScreen::OpenImmediate() {
  LoadingScreen& screen = Open();
  screen.alpha_ = 1;
  // With the ticks already full, the next Update takes the FadingIn branch straight to
  // FinishFadeIn.
  screen.shownTicks_ = fadeTicks;
  return screen;
}

void LoadingScreen::InitStandard(bool fadeMusicToZero) {
  fadeMusicToZero_ = fadeMusicToZero;
  sledPowerCalls_.clear();
}

void LoadingScreen::InitOpponentBikePowerWarning(bool showGarageButton, bool showLocalPlayer, bool showOpponents) {
  // Each layout call starts a new record, so the texts cover one load, beginning here with for
  // example "InitOpponentBikePowerWarning 1 1 0".
  sledPowerCalls_.clear();
  Record(std::string("InitOpponentBikePowerWarning ") + (showGarageButton ? "1" : "0") + " " +
         (showLocalPlayer ? "1" : "0") + " " + (showOpponents ? "1" : "0"));
  if (panel_)
    panel_->Init(LocalizationManager::GetTranslation(randomTipTerm()), showGarageButton, showLocalPlayer,
                 showOpponents ? static_cast<int32_t>(panel_->opponentsBikePower.size()) : 0, false);
}

std::string LoadingScreen::randomTipTerm() {
  // A small generator of its own: the race's shared random stays untouched by the screens.
  tipState_ = tipState_ * 1103515245u + 12345u;
  // The higher bits choose the tip. From the initial state 1 the next state is 1103527590; shifted
  // by 16 that is 16838, and 16838 % 8 + 1 gives tip 7.
  return "LoadingScreen/Tip/" + std::to_string(1 + static_cast<int>((tipState_ >> 16) % tipCount));
}

void LoadingScreen::OnPlayerLoaded() {
  Record("OnPlayerLoaded");
  if (panel_) panel_->AddLocalPlayer();
}

void LoadingScreen::AddOpponentsToPanel(const std::vector<Player*>& players) {
  if (panel_) panel_->AddOpponentPlayers(players);
}

void LoadingScreen::OnAllPlayersLoaded(bool isOnboarding) {
  Record(std::string("OnAllPlayersLoaded ") + (isOnboarding ? "1" : "0"));
  if (panel_) panel_->FinishedLoading(isOnboarding);
}

void LoadingScreen::OnFinishedLoading() {
  Record("OnFinishedLoading");
  raceButtonEnabled_ = true;
}

void LoadingScreen::EnterRace() {
  if (!raceButtonEnabled_ || !isShowing()) return;
  // Cleared before the actions run, so a second press or a call from inside an action returns at
  // the check above.
  raceButtonEnabled_ = false;
  // The race's sleds are composed by now: the atlas rig goes until the next garage needs it.
  SledPartAtlasBuilder::Destroy();
  RunAll(onRaceEntered_);
  Close();
}

void LoadingScreen::Close() {
  if (state_ == State::Hidden) return;
  state_ = State::FadingOut;
}

void LoadingScreen::RunAll(std::vector<std::function<void()>>& actions) {
  // The list is moved out first: an action may add another to the same list, which then waits for
  // the next run instead of disturbing this loop.
  auto run = std::move(actions);
  actions.clear();
  for (auto& action : run)
    if (action) action();
}

void LoadingScreen::FinishFadeIn() {
  state_ = State::Shown;
  auto action = std::move(onFadeInComplete);
  onFadeInComplete = nullptr;
  if (action) action();
}

void LoadingScreen::Update() {
  // Whole ticks, so a fade takes exactly its frames.
  const int64_t dt = engine::Time::ToTicks(engine::Time::unscaledDeltaTime());
  switch (state_) {
    case State::FadingIn:
      shownTicks_ = std::min(fadeTicks, shownTicks_ + dt);
      alpha_ = static_cast<float>(static_cast<double>(shownTicks_) / static_cast<double>(fadeTicks));
      if (shownTicks_ >= fadeTicks) FinishFadeIn();
      break;
    case State::FadingOut:
      // Counts down from wherever the fade-in got to: closed after 0.3 s, at alpha 0.6, the screen
      // needs 0.3 s to vanish.
      shownTicks_ = std::max<int64_t>(0, shownTicks_ - dt);
      alpha_ = static_cast<float>(static_cast<double>(shownTicks_) / static_cast<double>(fadeTicks));
      if (shownTicks_ <= 0) {
        // Set before the actions, so one that calls Open again starts a new fade-in that is not
        // overwritten here.
        state_ = State::Hidden;
        RunAll(onFadeOutComplete_);
      }
      break;
    case State::Hidden:
    case State::Shown:
      break;
  }
}
