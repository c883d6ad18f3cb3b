#pragma once
// The loading screen's sled-power panel as the framework sees it: the player's sled power against
// the opponents', a tip, the upgrade and menu buttons. The race's panel implements it; the
// screen gets one from UIServices::buildSledPowerPanel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Player;
class Replay;

class SledPowerPanelView {
 public:
  virtual ~SledPowerPanelView();
  // Zone and track numbers are -1 when not given.
  virtual void Init(int32_t zoneNumber, const std::string& tip, bool showGarageButton, bool showPlayer,
                    int32_t opponents, bool onboarding, int32_t trackNumber) = 0;
  virtual void AddLocalPlayer() = 0;
  virtual void AddOpponentPlayers(const std::vector<Player*>& participants) = 0;
  virtual void AddFromReplay(const std::string& userName, const Replay& replay) = 0;
  virtual void FinishedLoading(bool onboarding) = 0;
  virtual void UpdateTipText(const std::string& tip) = 0;
  // For a new load: buttons reset, the menu button not clickable, rows emptied.
  virtual void Reset() = 0;
  virtual void SetUpgradeButtonShown(bool shown) = 0;
  virtual void SetMenuButtonShown(bool shown) = 0;
  // The menu button exists, is shown and can be pressed (the back key presses it then).
  virtual bool isMenuButtonInteractable() const = 0;
  // What the menu button does (the screen sets it: leave the race before it starts).
  virtual void SetMenuAction(std::function<void()> action) = 0;
  // Presses the menu button.
  virtual void OnMenuClicked() = 0;
};
