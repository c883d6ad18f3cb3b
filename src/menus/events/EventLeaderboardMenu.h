#pragma once
// One event track's leaderboard screen: tabs for the worldwide, national and regional boards
// (and the nations board of a national event), the player's rank on each, and a page of rows
// from the top or around the player's time with the local best merged in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/events/EventLeaderboardPage.h"
#include "ui/framework/Menu.h"

class CancelableRequest;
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
  engine::Text* message = nullptr;              // loading, nothing found or the failure
  std::vector<engine::GameObject*> tabButtons;  // Global, National, Regional, WorldCup

  static void RegisterTemplate();
  std::string localizedTitle() const override;

  void InitTrack(std::shared_ptr<const RaceEvent> event, int32_t trackIndex);
  void OnClickTab(Tab tab);
  void OnClickFindMe();
  void OnClickShowTopOfLeaderboard();

  // "T print board": "board tab T rank R page top|around rows N", then a line a row
  // "P NAME TIME me|other" ("board closed" without the screen).
  static std::vector<std::string> StatusLines();

 protected:
  void Update() override;

 private:
  void DownloadRanks();
  void ShowBoard();
  void ShowRows();
  void ShowMessage(const std::string& text);
  void UpdateButtons();
  BoardRank* SelectedRank();

  std::shared_ptr<const RaceEvent> event_;
  int32_t trackIndex_ = 0;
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
};
