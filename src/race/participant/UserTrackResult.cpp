/*
 * Ranks rows by time; NaN is compared separately because plain < on it would break the sort's
 * ordering.
 */
#include "race/participant/UserTrackResult.h"

#include <algorithm>
#include <cmath>

void UserTrackResult::Sort() {
  std::stable_sort(players.begin(), players.end(), [](const Player& a, const Player& b) {
    const bool aNan = std::isnan(a.time), bNan = std::isnan(b.time);
    if (aNan || bNan) return !aNan && bNan;
    return a.time < b.time;
  });
}
