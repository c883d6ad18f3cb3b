#pragma once
// The full-screen list of race events: a tab of active and upcoming events and one of past
// events, each a row of cards scrolling sideways; the centred card's details in the information
// panel. It downloads the list itself each time it is shown (at most every 250 seconds of the
// device clock), and an ended event holding a prize not yet claimed moves to the front of the
// first tab and opens its own screen so the player can claim.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "engine/ui/Text.h"
#include "foundation/time/DateTime.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

class EventCard;
class EventContentDownloader;
class EventMenuEventInfo;
namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

class EventsMenu : public Menu<EventsMenu> {
 public:
  enum class EventTabs { Jam = 0, Flash = 1, Duel = 2, History = 3 };
  static constexpr double downloadEverySeconds = 250;
  static constexpr float tabSlideSeconds = 0.65f;
  // How far right of `animationRight` a tab waits before sliding in.
  static constexpr float offscreenOffset = 2000;

  engine::RectTransform* jamContent = nullptr;
  engine::RectTransform* flashContent = nullptr;
  engine::Handle<engine::GameObject> loadingScreen;
  engine::Handle<engine::GameObject> errorScreen;
  engine::Handle<engine::Text> errorLabel;
  EventMenuEventInfo* eventInfo = nullptr;
  engine::Handle<engine::GameObject> noJamsAvailableObject;
  engine::RectTransform* trackJamScrollRectTransform = nullptr;
  engine::ScrollRect* trackJamScrollRect = nullptr;
  engine::RectTransform* trackHistoryScrollRectTransform = nullptr;
  engine::ScrollRect* trackHistoryScrollRect = nullptr;
  engine::Handle<engine::GameObject> eventsTab;
  engine::Handle<engine::GameObject> historyTab;
  // Markers whose x the tabs slide between.
  engine::Handle<engine::GameObject> animationLeft, animationCenter, animationRight;
  engine::Handle<engine::Text> eventTypeText;
  engine::Handle<engine::Text> eventTypeTextSmall;

  engine::Handle<engine::GameObject> currentActiveTab;
  int currentActiveTabIndex = 0;
  std::vector<engine::Handle<EventCard>> eventCardActiveEntries;
  std::vector<engine::Handle<EventCard>> eventCardHistoryEntries;
  std::map<int64_t, engine::Handle<EventCard>> eventCardsByEventId;
  std::map<std::string, std::shared_ptr<RaceEvent>> raceEventsWithPrizesByBoardId;
  engine::Handle<EventCard> selectedEventCard;
  ZarnothUtils::DateTime lastEventDownloadTime = ZarnothUtils::DateTime::MinValue();
  bool downloadingEvents = false;
  engine::Handle<engine::GameObject> eventContentDownloader;

  static void RegisterTemplate();

  void Init(EventTabs tab);
  std::string localizedTitle() const override;
  const std::vector<std::string>& allowChildrenOfTypes() const override;
  void BeforeEnter() override;
  void Awake() override;
  void Update() override;

  bool isTimeToDownloadEvents() const;
  void DownloadEvents();
  void OnClickEventsTab();
  void OnClickHistoryTab();
  void OnClickDuelTab();
  void OnClickTryAgain() { DownloadEvents(); }
  void OnClickPopUp();

  // Builds both tabs' cards from a listed answer as of `now` (the download's success step).
  void BuildCards(std::vector<std::shared_ptr<RaceEvent>> events, const ZarnothUtils::DateTime& now);
  // The prize-board ranks of ended events with unclaimed prizes: moves each card that earns a
  // prize to the front of the first tab; opens the first such event's screen when `mayOpen`.
  void ApplyPastEventRanks(const std::vector<BoardRank>& ranks, bool mayOpen);
  // True for the active-and-upcoming tab, false for the past one.
  static bool BelongsToFirstTab(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  int eventScreensOpened() const { return eventScreensOpened_; }
  int downloadsStarted() const { return downloadsStarted_; }

  // The lines of "T print events": the menu's tab and cards, each card, and the panel.
  static std::vector<std::string> StatusLines();

 private:
  void ChangeTab(const engine::Handle<engine::GameObject>& tab, int index);
  // x of a marker (0 without one), and a tab moved or slid there (y kept, z 0).
  static float MarkerX(const engine::Handle<engine::GameObject>& marker);
  static void PlaceTab(const engine::Handle<engine::GameObject>& tab, float x);
  static void SlideTab(const engine::Handle<engine::GameObject>& tab, float x);
  void NewDownloadHost();
  void DownloadRanksForPastEvents();
  void ClearCards();
  bool openedForPrize_ = false;
  // Ranks answered during a menu transition, applied once it has ended.
  std::optional<std::vector<BoardRank>> pendingPastRanks_;
  int eventScreensOpened_ = 0;
  int downloadsStarted_ = 0;
};
