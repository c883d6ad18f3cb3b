/*
 * Plain functions over what the caller passes in. Filtering breaks the query into folded words and
 * looks for them in folded names; sorting makes one ascending pass and flips it for the descending
 * orders. The schedule compares its two stored marks with the present count and time, and nothing
 * here writes those marks: the caller sets them after building or asking, or both answers stay
 * yes.
 */
#include "menus/editor/drafts/MyTracksRules.h"

#include <algorithm>
#include <cstdio>

namespace LevelEditor::MyTracksRules {

namespace {

// Works on bytes without a locale, so multi-byte UTF-8 characters pass through unharmed, but an
// accented capital does not match its small form.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '.' || c == ':' || c == ';' || c == '+'; }

// Case-blind name order; ASCII letters fold, other bytes compare as they are.
bool NameLess(const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }

// "{ticks} (MM-dd-yy H:mm:ss zzz)"; the manifest's dates are UTC.
std::string DateWithTicks(const ZarnothUtils::DateTime& date) {
  // Month, day, year, minutes and seconds are padded to two digits while the hour is not: hour 7,
  // minute 4, second 9 prints 7:04:09.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%lld (%02d-%02d-%02d %d:%02d:%02d +00:00)", static_cast<long long>(date.Ticks()),
                date.Month(), date.Day(), date.Year() % 100, date.Hour(), date.Minute(), date.Second());
  return buf;
}

}  // namespace

std::vector<std::string> FilterWords(std::string_view filter) {
  std::vector<std::string> words;
  std::string word;
  for (char c : filter) {
    // With "Ice, Hill" the comma stores "ice" and the space after it finds an empty word, so runs
    // of separators add nothing.
    if (IsSeparator(c)) {
      if (!word.empty()) words.push_back(Lower(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  // The last word has no separator behind it to store it.
  if (!word.empty()) words.push_back(Lower(word));
  return words;
}

bool FilterLevelMeta(std::string_view trackName, std::string_view creatorName, std::string_view filter) {
  const std::vector<std::string> words = FilterWords(filter);
  if (words.empty()) return true;
  const std::string name = Lower(trackName);
  const std::string creator = Lower(creatorName);
  // Words match as substrings, each in either field: "ice bob" finds the track "Nice Hill" by
  // "Bobby".
  return std::all_of(words.begin(), words.end(), [&](const std::string& p) {
    return name.find(p) != std::string::npos || creator.find(p) != std::string::npos;
  });
}

void SortDrafts(std::vector<std::shared_ptr<DraftMeta>>& drafts, DraftOrder order) {
  using Ref = std::shared_ptr<DraftMeta>;
  // The comparators take the drafts themselves, so the list must hold no null pointers.
  auto by = [&drafts](auto less) {
    std::stable_sort(drafts.begin(), drafts.end(), [&less](const Ref& a, const Ref& b) { return less(*a, *b); });
  };
  switch (order) {
    case DraftOrder::None:
      return;
    case DraftOrder::NameAsc:
    case DraftOrder::NameDesc:
      by([](const DraftMeta& a, const DraftMeta& b) { return NameLess(a.name, b.name); });
      break;
    case DraftOrder::CreatedAsc:
    case DraftOrder::CreatedDesc:
      by([](const DraftMeta& a, const DraftMeta& b) { return a.created < b.created; });
      break;
    case DraftOrder::ModifiedAsc:
    case DraftOrder::ModifiedDesc:
      by([](const DraftMeta& a, const DraftMeta& b) { return a.modified < b.modified; });
      break;
  }
  if (order == DraftOrder::NameDesc || order == DraftOrder::CreatedDesc || order == DraftOrder::ModifiedDesc)
    std::reverse(drafts.begin(), drafts.end());
}

// A click coming from another column's order, or from None, starts at A to Z; the date columns
// start with the newest instead.
DraftOrder NextOrderName(DraftOrder order) {
  return order == DraftOrder::NameAsc ? DraftOrder::NameDesc : DraftOrder::NameAsc;
}
DraftOrder NextOrderCreated(DraftOrder order) {
  return order == DraftOrder::CreatedDesc ? DraftOrder::CreatedAsc : DraftOrder::CreatedDesc;
}
DraftOrder NextOrderModified(DraftOrder order) {
  return order == DraftOrder::ModifiedDesc ? DraftOrder::ModifiedAsc : DraftOrder::ModifiedDesc;
}

// A count equal to or below the built one asks for no rebuild.
bool DraftsTabSchedule::NeedsPopulate(int32_t modificationCount) const {
  return !builtAtCount || modificationCount > *builtAtCount;
}

bool DraftsTabSchedule::NeedsDownload(const ZarnothUtils::DateTime& now) const {
  return !lastDownloadTime || (now - *lastDownloadTime).TotalSeconds() > downloadIntervalSeconds;
}

std::string ShareSubject(const DraftMeta& meta) { return "Glimra track: " + meta.name; }

std::string ShareText(const DraftMeta& meta) {
  std::string text;
  text += "Track: " + meta.name + "\n";
  text += "Id: " + meta.id + "\n";
  text += "Tier: " + std::to_string(meta.targetSnowmobileTier) + "\n";
  // An unset environment or variation leaves its value blank but keeps its line.
  text += "Environment: " + meta.environment.value_or("") + "\n";
  text += "Variation: " + meta.environmentVariation.value_or("") + "\n";
  text += "Created: " + DateWithTicks(meta.created) + "\n";
  text += "Modified: " + DateWithTicks(meta.modified) + "\n";
  return text;
}

}  // namespace LevelEditor::MyTracksRules
