#pragma once
// The track library's list rules, apart from its screen: the search filter every tab uses, the
// drafts' sort orders and column clicks, when a drafts tab rebuilds and asks the server again,
// and a draft's share text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "menus/editor/drafts/DraftMeta.h"

namespace LevelEditor {

enum class DraftOrder : int32_t {
  None = 0,
  NameAsc = 1,
  NameDesc = 2,
  CreatedAsc = 3,
  CreatedDesc = 4,
  ModifiedAsc = 5,
  ModifiedDesc = 6
};

namespace MyTracksRules {

// The filter's words: the text split at " ,.:;+", empty words dropped, lower-cased.
std::vector<std::string> FilterWords(std::string_view filter);
// Every word of the filter is in the name or the creator (case ignored); a filter without words
// lets everything through.
bool FilterLevelMeta(std::string_view trackName, std::string_view creatorName, std::string_view filter);

// Stable: ties keep the given (manifest) order; a descending order is its ascending one reversed,
// so ties come out swapped. None leaves the list.
void SortDrafts(std::vector<std::shared_ptr<DraftMeta>>& drafts, DraftOrder order);

// The column headers' clicks.
DraftOrder NextOrderName(DraftOrder order);
DraftOrder NextOrderCreated(DraftOrder order);
DraftOrder NextOrderModified(DraftOrder order);

// When a drafts tab, switched on, rebuilds its list and asks the server for the manifest again.
struct DraftsTabSchedule {
  static constexpr double downloadIntervalSeconds = 30;
  std::optional<int32_t> builtAtCount;
  std::optional<ZarnothUtils::DateTime> lastDownloadTime;

  // Never built, or the store saved since (its modification count moved past the built one).
  bool NeedsPopulate(int32_t modificationCount) const;
  // Never asked, or last asked more than 30 s ago.
  bool NeedsDownload(const ZarnothUtils::DateTime& now) const;
};

// The share sheet's subject and text of a draft (seven lines, each ending in a line feed).
std::string ShareSubject(const DraftMeta& meta);
std::string ShareText(const DraftMeta& meta);

}  // namespace MyTracksRules
}  // namespace LevelEditor
