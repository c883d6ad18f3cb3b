#pragma once
// The panel an event's end-of-race screen opens when a finished race improved the player's rank
// on the track's board: the board around the player's time in a recycling list of the old rank
// plus a hundred rows, the list scrolling from the old place to the new one while the player's
// own row counts the rank and the places gained along.
//
// The board's last rank is its size and shows: rows from 1 to the number of players are drawn,
// those outside are transparent.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "net/endpoints/ScoreRecords.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

// One row of the list, and the player's own row over it.
class EndRaceLeaderboardScore : public engine::Component {
 public:
  engine::Text* rankText = nullptr;
  engine::Text* userNameText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* timeDifferenceText = nullptr;
  engine::Text* rankDifferenceText = nullptr;
  engine::Image* barImage = nullptr;
  engine::CanvasGroup* masker = nullptr;
  engine::GameObject* raceButton = nullptr;
  int64_t rankDifference = 0;
  int64_t lastRank = -1;
  int64_t startingRank = 0;
  bool lightBar = false;
  std::optional<ZarnNet::API::LeaderboardScore> score;
  // What the race button does (the event screen's race against this row's score).
  std::function<void(const ZarnNet::API::LeaderboardScore&)> onRace;

  static EndRaceLeaderboardScore* Build(engine::Transform& parent, const std::string& name);
  void Init(int64_t rank, const std::string& name, const std::string& time, const std::string& difference, bool masked,
            const std::optional<ZarnNet::API::LeaderboardScore>& rowScore, bool showRaceButton);
  void InitPlayer(const std::string& name, const std::string& time, int64_t startRank);
  void ChangeRank(int64_t rank, bool noRank);
  void Race();
};

class EndRaceLeaderboard : public engine::Component {
 public:
  struct Rank {
    std::string name = "-", time = "-", timeDifference = "-";
    std::optional<ZarnNet::API::LeaderboardScore> score;
  };
  static constexpr int32_t pageSize = 100;
  static constexpr int64_t extraCells = 100;
  static constexpr float scrollSeconds = 1.0f;
  static constexpr float rowHeight = 80;
  static constexpr float viewHeight = 560;

  std::string boardId;
  int64_t startingRank = 0;
  int64_t finishRankIndex = 0;
  int64_t totalCells = 0;
  int64_t totalPlayers = 0;
  bool hasEventEnded = false;
  // Closed, then loading, then open (list at the old rank), scrolling, ended.
  enum class State { Closed, Loading, Open, Scrolling, Ended };
  State state = State::Closed;
  std::map<int64_t, Rank> playerRanks;
  engine::CanvasGroup* group = nullptr;
  engine::ScrollRect* scroller = nullptr;
  engine::RecyclingList* list = nullptr;
  EndRaceLeaderboardScore* playerScore = nullptr;
  float halfRectSize = viewHeight / 2;
  std::function<void(const ZarnNet::API::LeaderboardScore&)> onRace;

  // The panel's look under parent, closed.
  static EndRaceLeaderboard* Build(engine::Transform& parent);
  // Starts closed.
  void Init();
  // Loads the player's best on the board (nation and region), then the board around it; a failed
  // load leaves the panel closed.
  void Open(const std::string& board, int64_t playerRank, int64_t lastRank, int64_t players, bool eventEnded);
  void Close();
  bool isOpen() const { return state != State::Closed && state != State::Loading; }

  // The page's rows by rank: sorted slowest first, the player's own row on playerRank and each
  // faster row one rank above the one before (without an own row the slowest lands just above).
  static std::map<int64_t, Rank> PlaceRanks(std::vector<ZarnNet::API::LeaderboardScore> rows, int64_t playerRank,
                                            float myTime);
  void InitPlayer(const std::string& username, float time, int64_t players, int64_t startRank);
  // The list from startRank (centred) with the ranks, then the scroll.
  void LaunchAnimation(int64_t startRank, int64_t finishRank, std::map<int64_t, Rank> ranks);
  void LaunchScroll();
  // The rank at the view's middle.
  int64_t GetRankAtMiddleScreen() const;
  // The list's scroll offset that centres a rank.
  float OffsetOfRank(int64_t rank) const;

  // The panel open now, or null.
  static EndRaceLeaderboard* live();
  // "T print leaderboard": "leaderboard closed", or "leaderboard from S to F cells C" and one
  // "RANK<TAB>NAME<TAB>TIME<TAB>DIFF" line per filled rank.
  static std::vector<std::string> StatusLines();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void BindCell(engine::RectTransform& item, int index);
  void SetOffset(float offset);
  float scrollFrom_ = 0, scrollTo_ = 0, scrollTime_ = 0;
};
