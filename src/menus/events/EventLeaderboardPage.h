#pragma once
// What an event's leaderboard list decides from its page alone, apart from its widgets: the tabs,
// the request, the player's local best merged into the page, the numbering, the scroll target and
// the runs chosen for watching. The track panel's board and the event's board screen share it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "net/BoardId.h"
#include "net/endpoints/ScoreRecords.h"
#include "userdata/RaceEvent.h"

struct EventLeaderboardPage {
  using Score = ZarnNet::API::LeaderboardScore;
  using Rank = BoardRank;  // the tab's rank record

  enum class Tab { Global = 0, National = 1, Regional = 2, WorldCup = 3, Friends = 4 };
  static const char* Name(Tab tab);

  // The player's time when none is known: sent as is and sorted last.
  static constexpr float noTime = std::numeric_limits<float>::max();
  static constexpr int32_t aroundPageSize = 25;
  static constexpr int32_t topPageSize = 100;
  // A tab rank up to this shows the top page, which already holds the player.
  static constexpr int64_t topRanks = 100;
  static constexpr std::size_t maxWatched = 5;

  // Global always; National with a nation; Regional with a region too; only Global for a zone
  // championship. National is selected first for a national event with more than one tab.
  struct Tabs {
    std::vector<Tab> active;
    Tab selected = Tab::Global;
  };
  static Tabs ChooseTabs(bool hasNation, bool hasRegion, bool isChampionship, bool isNationalEvent);
  // The board screen keeps the nations board last in its set: selected for a national event,
  // hidden otherwise. The rank answer is matched to the set by position.
  struct ScreenTabs {
    std::vector<Tab> set;
    Tab selected = Tab::Global;
    bool worldCupShown = false;
  };
  static ScreenTabs ChooseScreenTabs(bool hasNation, bool hasRegion, bool isChampionship, bool isNationalEvent);

  // The top is shown for a tab without a rank (or a world cup tab), except for friends.
  static bool ForcesTop(Tab tab, const Rank* tabRank);
  struct Buttons {
    bool showTop = false, showYourPosition = false, worldCupInfo = false;
  };
  static Buttons NavigationButtons(Tab tab, const Rank* tabRank, bool didDownloadRanks, bool showTopPlayers);

  // The board of the page: overall or the track's, narrowed to the player's nation (and region);
  // a world cup tab reads the event's national board.
  static ZarnNet::Glimra::BoardId Board(const RaceEvent& event, bool isOverall, int32_t trackIndex, Tab tab,
                                        const std::optional<std::string>& nation,
                                        const std::optional<std::string>& region);

  struct Request {
    bool aroundMyTime = false;
    int32_t pageSize = topPageSize;
  };
  static Request Ask(bool showTopPlayers, const Rank* tabRank);

  // The overall time: the sum of every track's local best; one missing best leaves no time.
  static float OverallTime(const std::vector<std::optional<float>>& trackBests);

  struct Rows {
    std::vector<Score> scores;
    std::vector<int64_t> ranks;  // one a row
    std::optional<std::size_t> me;
    std::optional<float> yourBestTime;  // none: the list keeps its last one
    std::optional<int64_t> tabRank;     // the tab's rank record moves to the player's row
    std::size_t scrollRow = 0;
    bool nothingFound = false;
  };
  // `me` names the player (its user id) and is the row appended when the page lacks one.
  static Rows Build(std::vector<Score> page, const Score& me, float myTime, bool showTopPlayers, bool aroundMyTime,
                    bool isOverall, const Rank* tabRank);
  // A row's shown rank: by position on the friends tab or past the numbered rows.
  static int64_t RowRank(const Rows& rows, std::size_t index, Tab tab);
  static bool IsValidTime(float time, bool isOverall);
  // Empty where a medal shows the place, and for a friend without a time.
  static std::string PositionText(int64_t rank, bool validTime, Tab tab);

  enum class Background {
    Regular,  // the even or uneven one by the row's index
    First,
    Second,
    Third,
    Player,
    PlayerFirst,
    PlayerSecond,
    PlayerThird
  };
  // Places 1-3 with a valid time get the podium backgrounds, the player's own when it is theirs.
  static Background RowBackground(int64_t rank, bool validTime, bool isMe);
  // The pinned row is always the player's.
  static Background PinnedBackground(int64_t rank, bool validTime) { return RowBackground(rank, validTime, true); }

  // A plain tap watches the tapped run with any chosen before; three or more fingers choose up
  // to five, tapping a chosen one again lets it go, and the fifth starts the watch.
  class Watching {
   public:
    std::optional<std::vector<Score>> Tap(const Score& score, int fingers);
    bool IsSelected(const Score& score) const;
    const std::vector<Score>& selected() const { return selected_; }

   private:
    std::vector<Score> selected_;
  };
};
