#pragma once
// Below an event's track carousel: the centred track's name, its race button, the way to its full
// leaderboard, and a small leaderboard of the track with tabs for the worldwide, national and
// regional boards, showing the rows around the player or from the top. The panel slides aside
// while the carousel changes cards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/tween/Tween.h"
#include "engine/ui/Text.h"
#include "level/manager/LevelManager.h"
#include "menus/events/EventLeaderboardPage.h"
#include "menus/events/EventLeaderboardTab.h"
#include "userdata/RaceEvent.h"

class EventTrackCard;
namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

class EventTrackCardLeaderboard : public engine::Component {
 public:
  using Tab = EventLeaderboardPage::Tab;
  static constexpr size_t shownRows = 5;

  engine::Handle<engine::Text> trackName;
  engine::Handle<engine::Text> message;  // loading, nothing found or the failure
  engine::Handle<engine::GameObject> rowsRoot;
  engine::Handle<engine::GameObject> showTopPlayersButton, showYourPositionButton, worldCupInfoRoot;
  std::vector<engine::Handle<EventLeaderboardTab>> tabs;  // Global, National, Regional

  std::shared_ptr<const RaceEvent> raceEvent;
  int32_t trackIndex = 0;
  LevelManager::MetaRef levelMeta;
  bool isOverall = false;
  std::vector<Tab> activeTabs;
  std::vector<std::optional<BoardRank>> tabRanks;  // by the active tab's position
  Tab selectedTab = Tab::Global;
  bool showTopPlayers = false;
  bool shouldDownloadRanks = false;
  bool didDownloadRanks = false;
  std::optional<std::string> currentNation, currentRegion;
  EventLeaderboardPage::Rows rows;
  bool isPlayerPinned = false;  // the player's row is out of view and pinned below

  static EventTrackCardLeaderboard* Make(engine::RectTransform& parent);

  void InitTrack(std::shared_ptr<const RaceEvent> event, int32_t track, LevelManager::MetaRef meta);
  void InitOverall(std::shared_ptr<const RaceEvent> event, int32_t track, LevelManager::MetaRef meta);
  void OnClickTab(Tab tab);
  void OnClickFindMe();
  void OnClickShowTopOfLeaderboard();
  const BoardRank* SelectedRank() const;
  // The rows of `rows` around the scroll target, and the player's pinned below when out of view.
  void ShowRows();

 protected:
  void Update() override;

 private:
  void Init();
  void DownloadRanks();
  void LoadList();
  void UpdateTabRanks();
  void ShowMessage(const std::string& text);
  void UpdateButtons();
};

class EventTrackInfo : public engine::Component {
 public:
  static constexpr float moveSeconds = 0.3f;

  engine::Handle<engine::RectTransform> tweenRoot;
  engine::Handle<engine::Text> trackTitle;
  EventTrackCardLeaderboard* leaderboard = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  bool isVisible = true;
  engine::Vector3 visiblePosition{0, 0, 0};
  engine::Vector3 hiddenPosition{2000, 0, 0};

  // The panel "EventTrackInfo" under `parent`, with its "RaceButton" and "LeaderboardButton";
  // visible and not taking input.
  static EventTrackInfo* Make(engine::RectTransform& parent);

  void ToggleTrackInfo(EventTrackCard* card, bool instant);
  void Show(std::function<void()> onComplete = {}, bool instant = false);
  void Hide(std::function<void()> onComplete = {}, bool instant = false);
  void SetInteractable(bool interactable);
  void OnClickRace();
  void OnClickLeaderboard();

  EventTrackCard* currentEventTrackCard() const { return current_.Get(); }
  bool moving() const { return tween_.IsActive(); }

 protected:
  void OnDestroy() override;

 private:
  void UpdateContent();
  void MoveTo(const engine::Vector3& to, std::function<void()> onComplete, bool instant);

  engine::Handle<EventTrackCard> current_;
  int64_t currentEventId_ = -1;
  engine::Tween tween_;
};
