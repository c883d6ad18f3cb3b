#pragma once
// The screen of one race event: its title (the jam's number, the event's name or its icon), the
// time left, a carousel with a card a track, the centred track's panel with its leaderboard, and
// the player's overall time and rank. Opening enters the player into the event (the answer
// carries the session counts), loads the tracks' metadata to build the cards, the best times and
// the ranks; the page shows once the cards and the session counts are both in. It enters again
// once the daily free-session time passes; a failed entry is sent again at most every 5 s. A time
// without a rank downloads the ranks again 5 s later, as does a change of nation or region. The
// event opened last is remembered, so the menus come back to it after a race.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "level/manager/LevelManager.h"
#include "menus/events/EventTracksRules.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

class EventMode;
class EventPrizesList;
class EventPrizesScroller;
class EventTrackCard;
class PositionArrow;
class EventTrackInfo;
namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class EventTracksMenu : public Menu<EventTracksMenu> {
 public:
  static constexpr const char* noTracksText = "There are no tracks in this event. Please try again later.";

  // At most one title area shows: the jam's number, the event's name, or its icon.
  engine::GameObject* jamTitle = nullptr;
  engine::Text* jamNumberLabel = nullptr;
  engine::GameObject* customTitle = nullptr;
  engine::Text* customTitleLabel = nullptr;
  engine::GameObject* customImageTitle = nullptr;
  engine::Image* customIconImage = nullptr;
  engine::Text* timeLeftLabel = nullptr;
  engine::Text* overallTimeLabel = nullptr;
  engine::Text* topRankLabel = nullptr;
  engine::GameObject* prizesRoot = nullptr;  // shown for an event with prizes
  PositionArrow* prizeArrow = nullptr;       // the move of the player's prize since last time
  EventPrizesList* prizesList = nullptr;
  EventPrizesScroller* scroller = nullptr;  // the prize table, the player's row in view
  engine::GameObject* errorPage = nullptr;
  engine::Text* errorLabel = nullptr;
  engine::GameObject* trackPage = nullptr;
  engine::RectTransform* carouselView = nullptr;
  engine::ScrollRect* carousel = nullptr;
  engine::RectTransform* content = nullptr;
  EventTrackInfo* trackInfo = nullptr;

  // The page's two flags; loaded wins over error.
  bool isLoaded = false, isError = false;
  enum class Page { Loading, Loaded, Error };
  Page page() const { return isLoaded ? Page::Loaded : isError ? Page::Error : Page::Loading; }

  std::vector<engine::Handle<EventTrackCard>> tracks;  // none until the metadata arrived
  engine::Handle<EventTrackCard> selectedTrackEntry;
  LevelManager::MetaRef overallLevelMeta;  // the only track's, in a one-track event
  bool showGlobalRanksOnly = false;
  bool isRequestingEnterEvent = false;
  // The server-time sample of the last successful entry.
  ZarnothUtils::DateTime lastFreeSessionsTime = ZarnothUtils::DateTime::MinValue();
  EventTracksRules::EnterGate enterGate;
  EventTracksRules::OverallTime overall;
  std::vector<BoardRank> trackRanks;  // the last all-tracks answer
  BoardRank overallRank;
  EventTracksRules::RankRetry rankRetry;
  // The profile's nation and region when the ranks were last asked for.
  std::optional<std::string> currentNation, currentRegion;
  bool hasSentPlayerToPrizesMenu = false;
  float timer = 1;  // the time-left label's one-second tick

  static void RegisterTemplate();
  // Opens the menu on the event (remembered as the last viewed); null without a template.
  static EventTracksMenu* OpenFor(const RaceEvent& event, Action onComplete = {});
  static bool CanRestoreLastViewedEvent();
  // Shows the last viewed event again.
  void RestoreLastViewedEvent();
  static void ForgetLastViewedEvent();

  const std::shared_ptr<RaceEvent>& event() const { return event_; }
  EventTrackCard* card(int32_t trackIndex) const;
  void LoadLevelMetas();
  // The metadata answer (by level id): a card a track, in the event's order.
  void BuildCards(const LevelManager::MetaMap& metas);
  void SendEnterRaceEvent();
  void DownloadLeaderboardRanks();
  // The all-tracks answer: each card's ranks, and the overall rank of a one-track event.
  void ApplyTrackRanks(const std::vector<BoardRank>& ranks);
  // The overall global rank: the prize panel's claim or finish, the rank label, the prize arrow,
  // and the event's endings once it is over.
  void SetOverallRank(const BoardRank& global);
  void CheckRanks();
  void TryShowTrackScreen();
  void UpdateTitle();
  void BeforeEnter() override;
  // Then the disk-full notice, once a run, when a save found the disk full.
  void OnEnter() override;
  void Update() override;
  const std::vector<std::string>& allowChildrenOfTypes() const override;
  // "event ID page loading|loaded|error cards N selected I time T rank R" (R the overall rank
  // plain, as "1/4" or "-")
  std::string StatusLine() const;
  // A line a card: "track I ID sessions LABEL race shown|hidden buy shown|hidden time T rank R
  // arrow up|down|none"
  std::vector<std::string> CardLines() const;
  // The lines of the open screen ("event none" when it is not open), and for an event with
  // prizes "eventprizes rank R rows ..." as the prize screen's rows.
  static std::vector<std::string> StatusLines();
  static std::vector<std::string> CardStatusLines();
  // A track's race request: keeps the rank the run starts from, lets the top bar come back to it,
  // offers the sled the event needs or a better owned one, then the advert step and the race.
  void OnClickRace(int32_t trackIndex);
  void OnClickTryAgain();
  // The event's prize table and the claim.
  void OnClickPrizes();
  void OnClickOverallLeaderboard();
  void OnClickPoll();
  // Starts the event race on the track; rejects with the failure text.
  Tessolt::Promise<EventMode*> StartTrack(int32_t trackIndex);
  std::string localizedTitle() const override;

 private:
  void Init(const RaceEvent& event);
  void LoadBestTimes();
  void ShowError(const std::optional<std::string>& text);
  void UpdateCarousel();
  void UpdateTimeLeft();
  engine::Component* downloader();
  std::shared_ptr<RaceEvent> event_;
  engine::Handle<engine::GameObject> downloader_;
  bool shownOnce_ = false;
};
