#pragma once
// Whether a game feature is open to the player yet, for every menu that asks. The answers follow
// from career progress, sled ownership and the first-run tutorial; nothing is stored for them.
// Before the player's data has loaded every gate but IsVersusUnlocked and IsBikeUnlocked is shut.
#include <cstdint>

class ContentGating {
 public:
  // The highest player level, read by the rank popup; nothing sets it.
  static int32_t maxLevel() { return kMaxLevel; }

  // Zone 1 has at least 4 won tracks, or zone 2 is unlocked.
  static bool AreModsUnlocked();
  // Zone 1 has at least 5 won tracks, or zone 2 is unlocked.
  static bool IsDailyDashUnlocked();
  // The developer switch, a won zone-1 track, or zone 2 unlocked.
  static bool AreDailyGoalsUnlocked();
  // The tutorial counts as completed (zone 2 unlocked).
  static bool AreEventsUnlocked();
  static bool IsVersusUnlocked() { return true; }
  // The sled of the tier below is owned (tiers 1 and 2 always).
  static bool IsBikeUnlocked(int32_t tier);

 private:
  static constexpr int32_t kMaxLevel = 0;
};
