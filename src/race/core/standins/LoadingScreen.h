#pragma once
// The single loading screen, until the UI's own comes: it fades in and out on the unscaled clock
// (a paused race, time scale 0, still fades), runs its events when a fade ends, feeds its
// sled-power panel (hud/SledPowerPanel.h) with a random loading tip, and keeps the calls that feed
// it, as texts, for tests and the developer harness. It draws nothing else.
//
// onFadeInComplete is one action, replaced by assignment; onRaceEntered and onFadeOutComplete
// combine every action added. Each runs once, when its moment comes, and is then dropped.
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Time.h"
#include "foundation/singleton/SceneSingleton.h"

class OpponentBikePowerWarning;
class Player;

class LoadingScreen : public ZarnothUtils::SceneSingleton<LoadingScreen> {
 public:
  // Both fades take this long; a fade started midway runs from where the other stopped.
  static constexpr float fadeSeconds = 0.5f;
  static constexpr int64_t fadeTicks = engine::Time::kTicksPerSecond / 2;
  enum class State { Hidden, FadingIn, Shown, FadingOut };

  // The single screen, created on first use; fades in from where it is.
  static LoadingScreen& Open();
  // Shown at once; the fade-in event runs on the next frame.
  static LoadingScreen& OpenImmediate();
  // The screen on its own object kept across scene loads, with its panel (what Open makes).
  static engine::Handle<engine::GameObject> CreateInstanceObject();

  bool isShowing() const { return state_ != State::Hidden; }
  State state() const { return state_; }
  float alpha() const { return alpha_; }

  // Layouts.
  void InitStandard(bool fadeMusicToZero);
  bool fadesMusicToZero() const { return fadeMusicToZero_; }

  // The sled-power panel's feed, recorded.
  void InitOpponentBikePowerWarning(bool showGarageButton, bool showLocalPlayer, bool showOpponents);
  void OnPlayerLoaded();
  template <class Players>
  void OnOpponentsLoaded(const Players& players) {
    Record("OnOpponentsLoaded " + std::to_string(std::size(players)));
    if constexpr (std::is_convertible_v<decltype(*std::begin(players)), Player*>)
      AddOpponentsToPanel(std::vector<Player*>(std::begin(players), std::end(players)));
  }
  void OnAllPlayersLoaded(bool isOnboarding);
  // Loading is done: the go-to-race button works.
  void OnFinishedLoading();
  bool isRaceButtonEnabled() const { return raceButtonEnabled_; }
  const std::vector<std::string>& sledPowerCalls() const { return sledPowerCalls_; }
  // The sled-power panel, made with the screen.
  OpponentBikePowerWarning* sledPowerPanel() const { return panel_; }
  // The term of a loading tip, "LoadingScreen/Tip/1" to "LoadingScreen/Tip/<tipCount>".
  static constexpr int tipCount = 8;
  std::string randomTipTerm();

  // The go-to-race button: runs onRaceEntered and closes. Nothing before loading is done.
  void EnterRace();
  // Fades out; hidden when done.
  void Close();

  std::function<void()> onFadeInComplete;
  void AddOnRaceEntered(std::function<void()> action) { onRaceEntered_.push_back(std::move(action)); }
  void AddOnFadeOutComplete(std::function<void()> action) { onFadeOutComplete_.push_back(std::move(action)); }

 protected:
  void Update() override;

 private:
  static void RunAll(std::vector<std::function<void()>>& actions);
  void Record(std::string call) { sledPowerCalls_.push_back(std::move(call)); }
  void FinishFadeIn();
  void AddOpponentsToPanel(const std::vector<Player*>& players);
  OpponentBikePowerWarning* panel_ = nullptr;
  uint32_t tipState_ = 1;

  State state_ = State::Hidden;
  float alpha_ = 0;
  int64_t shownTicks_ = 0;
  bool fadeMusicToZero_ = false;
  bool raceButtonEnabled_ = false;
  std::vector<std::string> sledPowerCalls_;
  std::vector<std::function<void()>> onRaceEntered_;
  std::vector<std::function<void()>> onFadeOutComplete_;
};
