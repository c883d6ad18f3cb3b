/*
 * Orders and picks the tracks offered for a sled tier and tests which cell shows a stored choice.
 * PickTracks starts from the order SortForTier gives, and both place a track through Band, so they
 * agree on what is own, below or above. The functions keep no state; chance enters through the
 * draw callback.
 */
#include "menus/duels/PlayVersusFriendRules.h"

#include <algorithm>

namespace PlayVersusFriendRules {

namespace {
// 0 the tier's own, 1 below, 2 above.
int Band(const Track& t, int32_t tier) {
  if (t.minBikeSuggestion == tier) return 0;
  return t.minBikeSuggestion < tier ? 1 : 2;
}
}  // namespace

std::vector<Track> SortForTier(std::vector<Track> tracks, int32_t tier) {
  std::stable_sort(tracks.begin(), tracks.end(), [tier](const Track& a, const Track& b) {
    const int ba = Band(a, tier), bb = Band(b, tier);
    if (ba != bb) return ba < bb;
    if (ba == 1) return a.minBikeSuggestion > b.minBikeSuggestion;
    if (ba == 2) return a.minBikeSuggestion < b.minBikeSuggestion;
    return false;
  });
  return tracks;
}

std::vector<Track> PickTracks(std::vector<Track> tracks, int32_t tier, const std::function<int32_t(int32_t)>& draw) {
  const std::vector<Track> sorted = SortForTier(std::move(tracks), tier);
  std::vector<Track> own, below;
  for (const Track& t : sorted) {
    if (Band(t, tier) == 0)
      own.push_back(t);
    else if (Band(t, tier) == 1)
      below.push_back(t);
  }
  // A Fisher-Yates shuffle from the back. The clamp keeps a draw outside the range from indexing
  // past the vector: with i = 3, a draw of 5 becomes 2.
  for (size_t i = own.size(); i > 1; --i) {
    const auto j = static_cast<size_t>(std::clamp(draw(static_cast<int32_t>(i)), 0, static_cast<int32_t>(i) - 1));
    std::swap(own[i - 1], own[j]);
  }
  std::vector<Track> picked;
  for (const Track& t : own) {
    if (static_cast<int32_t>(picked.size()) >= maxTracks) break;
    picked.push_back(t);
  }
  // Already closest first, so at tier 4 the tier 3 tracks fill the free places before tier 2.
  // Tracks above the tier are never picked, so the result can be empty.
  for (const Track& t : below) {
    if (static_cast<int32_t>(picked.size()) >= maxTracks) break;
    picked.push_back(t);
  }
  std::stable_sort(picked.begin(), picked.end(), [](const Track& a, const Track& b) { return a.name < b.name; });
  return picked;
}

bool IsTrackSelected(const std::string& choice, const std::string& cellId, bool isRandomCell) {
  if (isRandomCell) return !choice.empty() && choice.rfind(randomId, 0) == 0;
  return choice == cellId;
}

std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
  if (placeholder.empty()) return text;
  // The search resumes behind the inserted value, so a value that contains the placeholder cannot
  // loop forever.
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace PlayVersusFriendRules
