#pragma once
// Leaderboard board ids: a base board (a career track, a daily dash day, an event board or a
// slow form of one of them), optionally narrowed to a nation and a region, split by nitro use.
// Values never change once made: every "with" operation returns a new one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZarnNet::Glimra {

class BoardId {
 public:
  static constexpr std::string_view careerToken = "career-";
  static constexpr std::string_view dailyDashToken = "dailydash-";
  static constexpr std::string_view eventToken = "event-";
  static constexpr std::string_view nationToken = "nat-";
  static constexpr std::string_view regionToken = "reg-";
  static constexpr std::string_view nitroToken = "nitro";
  static constexpr std::string_view slowPrefix = "slow|";

  explicit BoardId(std::string baseBoardId) : baseBoardId_(std::move(baseBoardId)) {}

  static BoardId Create(std::string base) { return BoardId(std::move(base)); }
  static BoardId GetCareerBoardId(std::string_view levelId);
  // dayKey: the daily dash day's key ("dd-day-2025-03-03").
  static BoardId GetDailyDashBoardId(std::string_view dayKey);
  static BoardId GetEventBoardId(std::string_view eventBoardId);
  // "dd-day-YYYY-MM-DD".
  static std::string DailyDashDayKey(int year, int month, int day);

  // 3 when the player's profile holds a region, else 2.
  static int numBoardsPerTrack();

  const std::string& baseBoardId() const { return baseBoardId_; }
  const std::optional<std::string>& nation() const { return nation_; }
  const std::optional<std::string>& region() const { return region_; }
  bool isNitro() const { return isNitro_; }
  bool isCareer() const { return StartsWith(careerToken); }
  bool isDailyDash() const { return StartsWith(dailyDashToken); }
  bool isEvent() const { return StartsWith(eventToken); }

  BoardId CreateSlowBoardId() const;
  BoardId CreateOverallBoardId(std::string overallId) const;
  BoardId WithNation(std::optional<std::string> nation) const;
  BoardId WithRegion(std::optional<std::string> region) const;
  BoardId SetNitro(bool usedNitro) const;
  BoardId GetGlobalBoardId() const;

  // The parts joined by '|': base, "nat-" nation, "reg-" region, "nitro". A region without a
  // nation is logged and left out.
  std::string ToString() const;
  std::vector<std::string> ToGlobalBoardIdStringArray() const;
  // The global board, the national board (the global one again without a nation) and, with a
  // region, the regional board.
  std::vector<std::string> ToAllBoardIdStringArray() const;

  // Never fails: parts after the base may come in any order; unknown nations and regions are
  // logged by the nation table and dropped. A text of only "slow" parts keeps them as its base.
  static BoardId Parse(std::string_view text);

  bool operator==(const BoardId&) const = default;

 private:
  bool StartsWith(std::string_view token) const { return std::string_view(baseBoardId_).starts_with(token); }

  std::string baseBoardId_;
  std::optional<std::string> nation_;
  std::optional<std::string> region_;
  bool isNitro_ = false;
};

}  // namespace ZarnNet::Glimra

namespace ZarnNet::Keltrin {

// The sibling game's older scheme: plain texts, national and regional boards append
// "|" + nation id and "|" + region id.
struct BoardId {
  static std::string GetCareerBoardId(std::string_view levelId);
  static std::string GetNationAndRegionBoardId(std::string_view boardId, const std::optional<std::string>& nation,
                                               const std::optional<std::string>& region);
  static std::vector<std::string> GetGlobalBoardId(std::string_view boardId);
  static int numBoardsPerTrack();
  // With the profile's nation and region.
  static std::vector<std::string> GetAllBoardIds(std::string_view globalBoardId);
  // numBoardsPerTrack entries; an entry not filled stays empty, and a regional entry that has
  // no room (the profile holds no region) is left out.
  static std::vector<std::string> GetAllBoardIds(std::string_view globalBoardId,
                                                 const std::optional<std::string>& nation,
                                                 const std::optional<std::string>& region);
};

}  // namespace ZarnNet::Keltrin
