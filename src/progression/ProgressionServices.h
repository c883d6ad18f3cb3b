#pragma once
// What the meta game's rules ask of the layers above them (the screens' popups, the career until
// it lands here). Start-up installs it once (src/app); see core/Services.h. Every entry has an
// inert default, said beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "progression/missions/GameModeType.h"

class IToastableMission;

struct ProgressionServices : engine::ServicesRecord<ProgressionServices> {
  // The highest career zone the player has unlocked, counted from 1. Optional; empty: 1.
  std::function<int32_t()> highestUnlockedZone;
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
  std::function<void(const IToastableMission& mission)> showMissionToast;
  // The duel daily goals' start: the login popup (signed out), or the asset download and duel
  // matchmaking. Optional; empty: nothing.
  std::function<void()> showLoginPopup;
  std::function<void()> startDuelMatchmaking;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
