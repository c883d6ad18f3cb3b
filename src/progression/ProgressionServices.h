#pragma once
// What the meta game's rules ask of the layers above them (the screens' popups, the race modes
// the career starts, the menu background). Start-up installs it once (src/app); see core/Services.h. Every entry has an
// inert default, said beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "foundation/promise/Promise.h"
#include "progression/missions/GameModeType.h"
#include "userdata/Reward.h"

class IToastableMission;
struct CareerGameLoad;

struct ProgressionServices : engine::ServicesRecord<ProgressionServices> {
  // Loads a career race behind the open loading screen (the race's career mode); resolves once
  // it has loaded, rejects with the failure's text. Optional; empty: rejects "No career mode".
  std::function<Tessolt::Promise<>(const CareerGameLoad& load)> loadCareerGame;
  // The menus' background scene: unloaded before a race, loaded again when a start failed; each
  // resolves once done. Optional; empty: resolve at the next frame.
  std::function<Tessolt::Promise<>()> loadMenuBackground;
  std::function<Tessolt::Promise<>()> unloadMenuBackground;
  // Adds days free from adverts (a bought ad-free pack). Optional; empty: nothing.
  std::function<void(float days)> addFreeFromAdsDays;
  // A seam, empty in the game: told the product id once a money purchase's grant is written and
  // before the store hears it was applied (the store harness's crash check).
  std::function<void(const std::string& productId)> purchaseWritten;

  // --- the missions ---
  // The running race mode's type; Unknown between races. Optional; empty: Unknown.
  std::function<GameModeType()> runningGameModeType;
  // The running race is a friendly duel challenge (its missions hear nothing). Optional; empty:
  // false.
  std::function<bool()> isFriendlyDuel;
  // Shows a mission's progress in the mission toast. Optional; empty: no toast.
  std::function<void(IToastableMission& mission)> showMissionToast;
  // The duel daily goals' start: the login popup (signed out), or the asset download and duel
  // matchmaking. Optional; empty: nothing.
  std::function<void()> showLoginPopup;
  std::function<void()> startDuelMatchmaking;

  // --- the battle pass ---
  // Opens the purchase-result popup with a title and the bundle granted. Optional; empty: no
  // popup (logged).
  std::function<void(const std::string& title, const Reward& reward)> showStorePurchasePopup;
  // Opens the season popup with the banner of the asset key and loads its background; resolves
  // once the background is in and the popup's intro has started. Optional; empty: no popup
  // (logged).
  std::function<Tessolt::Promise<>(const std::string& bannerAddress)> openBattlepassPopup;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
