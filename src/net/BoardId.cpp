/*
 * Makes and reads the text ids of leaderboards in two formats, one per namespace. In the first, an
 * id is a value with a base, an optional nation and region and a nitro flag; the modifying methods
 * return changed copies, ToString joins the fields with bars and Parse takes them apart again. The
 * second works on plain strings whose parts carry no tokens, so their order alone gives their
 * meaning. In both, a region counts only together with a nation.
 */
#include "net/BoardId.h"

#include <cstdio>

#include "core/Log.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"

namespace ZarnNet::Glimra {
namespace {

constexpr std::string_view kRegionWithoutNation = "A board id can't have a region without having a nation.";

// Removes repeated prefixes as well: with the prefix "ab", "ababc" becomes "c". The check for an
// empty prefix is needed because any text starts with one and the loop would not end.
std::string TrimAll(std::string_view text, std::string_view prefix) {
  while (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}

// The check is a callback supplied through NetServices. While none is set, the id is logged and
// counts as unknown, so Parse drops the nation and any region with it.
bool KnownNation(const std::string& id) {
  const auto& known = NetServices::Get().isKnownNation;
  if (known) return known(id);
  engine::Log::Error("Unknown nation id=" + id);
  return false;
}

bool KnownRegion(const std::string& nation, const std::string& region) {
  const auto& known = NetServices::Get().isKnownRegion;
  if (known) return known(nation, region);
  engine::Log::Error("Unknown region id=" + region + " in nation " + nation);
  return false;
}

}  // namespace

BoardId BoardId::GetCareerBoardId(std::string_view levelId) {
  return BoardId(std::string(careerToken) + std::string(levelId));
}

BoardId BoardId::GetDailyDashBoardId(std::string_view dayKey) {
  return BoardId(std::string(dailyDashToken) + std::string(dayKey));
}

BoardId BoardId::GetEventBoardId(std::string_view eventBoardId) {
  return BoardId(std::string(eventToken) + std::string(eventBoardId));
}

// Zero padding makes month 3 read "03", so keys with four-digit years sort by day as plain text.
// The buffer holds even the longest int values: 42 characters and the terminator.
std::string BoardId::DailyDashDayKey(int year, int month, int day) {
  char text[48];
  std::snprintf(text, sizeof text, "dd-day-%04d-%02d-%02d", year, month, day);
  return text;
}

// Global and national boards, plus a regional one where the settings have a region.
int BoardId::numBoardsPerTrack() { return GlobalSettings::hasRegion() ? 3 : 2; }

// The mark becomes part of the base, so it survives GetGlobalBoardId; a second call adds it again.
BoardId BoardId::CreateSlowBoardId() const {
  BoardId copy = *this;
  copy.baseBoardId_ = std::string(slowPrefix) + baseBoardId_;
  return copy;
}

BoardId BoardId::CreateOverallBoardId(std::string overallId) const {
  BoardId copy = *this;
  copy.baseBoardId_ = std::move(overallId);
  return copy;
}

BoardId BoardId::WithNation(std::optional<std::string> nation) const {
  BoardId copy = *this;
  copy.nation_ = std::move(nation);
  return copy;
}

BoardId BoardId::WithRegion(std::optional<std::string> region) const {
  BoardId copy = *this;
  copy.region_ = std::move(region);
  return copy;
}

BoardId BoardId::SetNitro(bool usedNitro) const {
  BoardId copy = *this;
  copy.isNitro_ = usedNitro;
  return copy;
}

// Rebuilding from the base drops nation and region, while the nitro flag is carried over by hand.
BoardId BoardId::GetGlobalBoardId() const { return BoardId(baseBoardId_).SetNitro(isNitro_); }

std::string BoardId::ToString() const {
  std::string text = baseBoardId_;
  if (nation_) {
    text += '|';
    text += nationToken;
    text += *nation_;
    if (region_) {
      text += '|';
      text += regionToken;
      text += *region_;
    }
  } else if (region_) {
    // The region is logged and left out of the text; the id is still returned.
    engine::Log::Error(kRegionWithoutNation);
  }
  if (isNitro_) {
    text += '|';
    text += nitroToken;
  }
  return text;
}

std::vector<std::string> BoardId::ToGlobalBoardIdStringArray() const { return {GetGlobalBoardId().ToString()}; }

std::vector<std::string> BoardId::ToAllBoardIdStringArray() const {
  const BoardId global = GetGlobalBoardId();
  // Derived from the global id, so a nitro id yields nitro boards throughout. Without a nation
  // this entry has the same text as the global one.
  const BoardId national = global.WithNation(nation_);
  std::vector<std::string> all = {global.ToString(), national.ToString()};
  if (region_) all.push_back(national.WithRegion(region_).ToString());
  return all;
}

BoardId BoardId::Parse(std::string_view text) {
  std::vector<std::string_view> parts;
  // Empty pieces are kept, so "a||b" gives three parts, and even an empty text gives one.
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }

  // Leading "slow" parts belong to the base together with the part after them: "slow|x" has the
  // base "slow|x", not "slow".
  std::string base;
  std::size_t i = 0;
  while (i < parts.size() && parts[i] == "slow") base += std::string(parts[i++]) + '|';
  if (i < parts.size()) {
    base += parts[i++];
  } else if (!base.empty()) {
    base.pop_back();  // only "slow" parts: they are the base
  }

  bool nitro = false;
  std::optional<std::string> nationId, regionId;
  // The tagged parts may come in any order, and of repeated nations or regions the last one wins.
  // An unrecognised part joins the base, so ToString writes it ahead of the nation.
  for (; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.starts_with(nitroToken)) {
      nitro = true;
    } else if (part.starts_with(nationToken)) {
      nationId = TrimAll(part, nationToken);
    } else if (part.starts_with(regionToken)) {
      regionId = TrimAll(part, regionToken);
    } else {
      base += '|';
      base += part;
    }
  }

  BoardId id(std::move(base));
  id.isNitro_ = nitro;
  // The region is checked against its nation, so it is looked at only once the nation is accepted.
  // A rejected nation leaves the id without both.
  if (nationId && KnownNation(*nationId)) {
    id.nation_ = nationId;
    if (regionId && KnownRegion(*nationId, *regionId)) id.region_ = regionId;
  }
  return id;
}

}  // namespace ZarnNet::Glimra

namespace ZarnNet::Keltrin {

std::string BoardId::GetCareerBoardId(std::string_view levelId) { return "career-" + std::string(levelId); }

// Nation "N" and region "R" turn "b" into "b|N|R". A region alone is logged and the board id comes
// back unchanged.
std::string BoardId::GetNationAndRegionBoardId(std::string_view boardId, const std::optional<std::string>& nation,
                                               const std::optional<std::string>& region) {
  std::string text(boardId);
  if (nation) {
    text += '|' + *nation;
    if (region) text += '|' + *region;
  } else if (region) {
    engine::Log::Error("A board id can't have a region without having a nation.");
  }
  return text;
}

std::vector<std::string> BoardId::GetGlobalBoardId(std::string_view boardId) { return {std::string(boardId)}; }

int BoardId::numBoardsPerTrack() { return GlobalSettings::hasRegion() ? 3 : 2; }

std::vector<std::string> BoardId::GetAllBoardIds(std::string_view globalBoardId) {
  return GetAllBoardIds(globalBoardId, GlobalSettings::nation(), GlobalSettings::region());
}

std::vector<std::string> BoardId::GetAllBoardIds(std::string_view globalBoardId,
                                                 const std::optional<std::string>& nation,
                                                 const std::optional<std::string>& region) {
  // The size follows the global settings, not the arguments, and the slots are fixed: global,
  // national, regional. A missing nation therefore leaves an empty string in slot 1 rather than
  // shifting the rest, and a region passed in is ignored when there are just two slots.
  std::vector<std::string> all(static_cast<std::size_t>(numBoardsPerTrack()));
  all[0] = std::string(globalBoardId);
  if (nation) all[1] = GetNationAndRegionBoardId(globalBoardId, nation, std::nullopt);
  if (region && all.size() > 2) all[2] = GetNationAndRegionBoardId(globalBoardId, nation, region);
  return all;
}

}  // namespace ZarnNet::Keltrin
