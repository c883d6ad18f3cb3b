#pragma once
// One event track's leaderboard screen: tabs for the worldwide, national and regional boards
// (and the nations board of a national event), the player's rank on each, and a page of rows
// from the top or around the player's time with the local best merged in. A row of a track's
// board can be raced (versus) while the event runs and the player has sessions or time, or
// watched; three fingers on the screen choose up to five runs to watch together.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "menus/events/EventLeaderboardPage.h"
#include "ui/framework/Menu.h"

class CancelableRequest;
class EventLeaderboardTab;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class EventLeaderboardMenu : public Menu<EventLeaderboardMenu> {
 public:
  static constexpr const char* menuName = "EventLeaderboardMenu";
  using Tab = EventLeaderboardPage::Tab;

  engine::Text* eventName = nullptr;
  engine::Text* trackName = nullptr;
  engine::GameObject* rowsRoot = nullptr;
  engine::GameObject* showTopPlayersButton = nullptr;
  engine::GameObject* showYourPositionButton = nullptr;
  engine::Text* message = nullptr;         // loading, nothing found or the failure
  std::vector<EventLeaderboardTab*> tabs;  // Global, National, Regional, WorldCup

  static void RegisterTemplate();
  std::string localizedTitle() const override;

  void InitTrack(std::shared_ptr<const RaceEvent> event, int32_t trackIndex);
  // The event's overall board; a one-track event's is that track's board, shown as such.
  void InitOverall(std::shared_ptr<const RaceEvent> event, int32_t trackIndex);
  void OnClickTab(Tab tab);
  void OnClickFindMe();
  void OnClickShowTopOfLeaderboard();
  // Races the row's run on the track; once the event is over only an alert.
  void OnClickVS(const EventLeaderboardPage::Score& score);
  // Watches the row's run with any chosen before.
  void OnClickWatch(const EventLeaderboardPage::Score& score);
  // The rows offer versus and watch: a track's board, not the nations board.
  bool showsRowButtons() const;
  bool mayRaceFrom(size_t row) const;

  // A race was started from the screen: the ranks and rows load again when it shows again.
  bool isAwayOnVersus = false;

  // "T print board": "board tab T rank R page top|around rows N", then a line a row
  // "P NAME TIME me|other" ("board closed" without the screen).
  static std::vector<std::string> StatusLines();

 protected:
  void BeforeEnter() override;
  void Update() override;

 private:
  void Init();
  void DownloadRanks();
  void ShowBoard();
  void ShowRows();
  void ShowMessage(const std::string& text);
  void UpdateButtons();
  BoardRank* SelectedRank();
  std::optional<BoardRank> FirstRankOf(Tab tab) const;
  void UpdateTabRanks();
  void StartVersus(const EventLeaderboardPage::Score& score, bool markAway);

  std::shared_ptr<const RaceEvent> event_;
  int32_t trackIndex_ = 0;
  bool isOverall_ = false;
  std::vector<Tab> set_;
  std::vector<std::optional<BoardRank>> ranks_;  // by the set's position
  Tab selected_ = Tab::Global;
  bool showTopPlayers_ = false;
  bool shouldDownloadRanks_ = false;
  bool didDownloadRanks_ = false;
  bool aroundMyTime_ = false;
  std::optional<std::string> currentNation_, currentRegion_;
  std::optional<float> yourBestTime_;
  EventLeaderboardPage::Rows rows_;
  // The shown rows' name labels by row, for the prints.
  std::vector<std::pair<size_t, engine::Handle<engine::Component>>> shownNames_;
  EventLeaderboardPage::Watching watching_;
};
