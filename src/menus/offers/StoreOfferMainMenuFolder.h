#pragma once
// The main menu's offer folder rules: a pile of at most two shuffled offers with a running banner
// in front, and each tile's countdown under 48 hours. The countdown reads the store's server-local
// clock both when shown and on every update, so a device clock set off never moves or ends a tile.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace storefolder {

constexpr int64_t kCountdownLimitSeconds = 48 * 3600;

// "<sprite name=timer><color=#FFD02E>H:MM:SS</color>", hours cut toward zero.
std::string CountdownText(int64_t remainingSeconds);

// Candidates shuffled, the first two kept; a banner takes the first place.
std::vector<std::string> Pile(std::vector<std::string> candidates, const std::optional<std::string>& banner,
                              std::mt19937& rng);

struct Countdown {
  int64_t endOffer = 0;
  float timer = 0;
  bool shouldUpdate = false;
  bool visible = false;
  bool expired = false;
  std::string text;

  // First display: runs only for a timed offer outside the daily deals with 0 < left < 48 h.
  void Start(int64_t endTime, bool hasDuration, bool dailyDeal, int64_t serverLocalNow);
  // One frame; once a second the text follows serverLocalNow, and a passed end expires the tile.
  // Without a server time, or for a banner or freebie, the countdown is hidden instead.
  void Step(float dt, bool hasServerTime, bool updatable, int64_t serverLocalNow);
};

}  // namespace storefolder
