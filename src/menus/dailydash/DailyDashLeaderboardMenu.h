#pragma once
// The daily dash leaderboard: the best times on one day's board, from the top or around the
// player's own, a page of 15 in a recycling list. The player's row is made locally when the
// answer lacks it (around the player, or from the top while the page is not full), placed before
// the first row not faster; the view starts three rows above the player's.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "net/endpoints/ScoreRecords.h"
#include "ui/framework/Menu.h"

class CancelableRequest;
class DailyDashMenu;
class DailyDashLeaderboardScroller;
namespace engine {
class Button;
class GameObject;
class RecyclingList;
class ScrollRect;
class Text;
}  // namespace engine

// One row: position (the score's points, empty at 0), name, time, the replay button on others'.
class DailyDashLeaderboardScore : public engine::Component {
 public:
  engine::Text* position = nullptr;
  engine::Text* time = nullptr;
  engine::Text* userName = nullptr;
  engine::GameObject* backgroundLight = nullptr;
  engine::GameObject* backgroundDark = nullptr;
  engine::GameObject* backgroundPlayer = nullptr;
  engine::GameObject* replayButton = nullptr;
  engine::GameObject* vsButton = nullptr;
  ZarnNet::API::LeaderboardScore score;
  std::string boardID;
  DailyDashLeaderboardScroller* scroller = nullptr;
  bool isMe = false;

  static DailyDashLeaderboardScore* Build(engine::RectTransform& parent);
  void Init(int32_t index, const std::string& boardId, DailyDashLeaderboardScroller* list,
            const ZarnNet::API::LeaderboardScore& rowScore);
  // The other player's profile.
  void OnClickInfo();
  void OnClickWatchReplay();
};

class DailyDashLeaderboardScroller : public engine::Component {
 public:
  static constexpr int32_t pageSize = 15;
  static constexpr float rowHeight = 90;
  // The target without the player among the answer's rows: past any page, so the view ends up at
  // the list's end.
  static constexpr int32_t noPlayerTarget = 996;

  engine::ScrollRect* scrollRect = nullptr;
  engine::RecyclingList* scroller = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  engine::GameObject* nothingFound = nullptr;
  DailyDashMenu* dailyDashMenu = nullptr;
  std::vector<ZarnNet::API::LeaderboardScore> scores;
  engine::Handle<CancelableRequest> cancelGetLeaderboard;
  std::string currBoardID;
  bool currAroundMe = false;
  float currMyTime = 0;
  int32_t scrollTarget = 0;
  // A row's replay button; empty: it does nothing.
  std::function<void(const ZarnNet::API::LeaderboardScore&)> onWatch;

  // The rows shown for an answer and the row the view starts at.
  struct Page {
    std::vector<ZarnNet::API::LeaderboardScore> scores;
    int32_t target = 0;
  };
  // `me` tells the player's rows; `local` is the player's own row, made when it is missing.
  static Page PlaceRows(const std::vector<ZarnNet::API::LeaderboardScore>& answer, bool aroundMe, float myTime,
                        const std::function<bool(const ZarnNet::API::LeaderboardScore&)>& me,
                        const ZarnNet::API::LeaderboardScore& local);

  static DailyDashLeaderboardScroller* Build(engine::RectTransform& parent);
  void Refresh(DailyDashMenu* menu, const std::string& boardId, bool aroundMe, float myTime);
  // An answer shown as Refresh shows it (also the tests' way in).
  void Show(const std::vector<ZarnNet::API::LeaderboardScore>& answer);
  void ShowFailure(const std::any& failure);

 private:
  void BindCell(engine::RectTransform& item, int index);
};

class DailyDashLeaderboardMenu : public Menu<DailyDashLeaderboardMenu> {
 public:
  static constexpr const char* menuName = "DailyDashLeaderboardMenu";

  DailyDashLeaderboardScroller* scroller = nullptr;
  engine::GameObject* showTopPlayersButton = nullptr;
  engine::GameObject* showYourPositionButton = nullptr;
  DailyDashMenu* dailyDashMenu = nullptr;
  std::string boardId;
  float myTime = 0;

  static void RegisterTemplate();
  std::string localizedTitle() const override;
  // Stores them and shows the board around the player.
  void Init(DailyDashMenu* menu, const std::string& board, float time);
  void UpdateLeaderboard(bool aroundMe);
  void OnClickFindMe() { UpdateLeaderboard(true); }
  void OnClickShowTopOfLeaderboard() { UpdateLeaderboard(false); }

  // "T print ddboard": "ddboard around|top target I", then a line a row "P NAME TIME me|other"
  // ("ddboard closed" without the screen).
  static std::vector<std::string> StatusLines();
};
