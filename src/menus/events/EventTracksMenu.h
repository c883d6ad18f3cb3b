#pragma once
// Stand-in until the race event's screen comes.
// The tracks of one race event: a drawn menu with a row per track ("Track<i>", its name and its
// race widget, whose race button starts the event race on it as the track cards do: no chosen
// opponent, a new session, the player's best local time on the track's board). Opening enters
// the player into the event (the answer carries the session counts) and enters again once the
// daily free-session time passes; a failed entry is sent again at most every 5 s. Each track
// shows its best time and ranks with the rank change's arrow; a time without a rank downloads
// the ranks again 5 s later, as does a change of nation or region. The event opened last is
// remembered, so the menus come back to it after a race.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "menus/events/EventTracksRules.h"
#include "ui/framework/Menu.h"
#include "userdata/RaceEvent.h"

class EventMode;
class EventRaceButton;
namespace engine {
class Button;
class Text;
}  // namespace engine

class EventTracksMenu : public Menu<EventTracksMenu> {
 public:
  engine::Text* title = nullptr;
  std::vector<engine::Button*> trackButtons;
  std::vector<EventRaceButton*> raceButtons;
  enum class Page { Loading, Loaded, Error };
  Page page = Page::Loading;
  bool isRequestingEnterEvent = false;
  // The server-time sample of the last successful entry.
  ZarnothUtils::DateTime lastFreeSessionsTime = ZarnothUtils::DateTime::MinValue();
  EventTracksRules::EnterGate enterGate;
  // Per track, the best time's label text ("" until its load settled), and the overall time.
  std::vector<std::string> timeTexts;
  EventTracksRules::OverallTime overall;
  std::string overallTimeText = "--:--.--";
  // Per track, its best time once loaded and its ranks; the last all-tracks answer.
  std::vector<std::optional<float>> bestTimes;
  std::vector<EventTracksRules::CardRanks> cardRanks;
  std::vector<BoardRank> trackRanks;
  BoardRank overallRank;
  std::string topRankText = "-";
  EventTracksRules::RankRetry rankRetry;
  // The profile's nation and region when the ranks were last asked for.
  std::optional<std::string> currentNation, currentRegion;
  bool hasSentPlayerToPrizesMenu = false;
  // The centred card; the rows start on the first.
  int32_t selectedTrack = -1;

  static void RegisterTemplate();
  // Opens the menu on the event (remembered as the last viewed); null without a template.
  static EventTracksMenu* OpenFor(const RaceEvent& event, Action onComplete = {});
  static bool CanRestoreLastViewedEvent();
  // Shows the last viewed event again.
  void RestoreLastViewedEvent();
  static void ForgetLastViewedEvent();

  const std::shared_ptr<RaceEvent>& event() const { return event_; }
  void SendEnterRaceEvent();
  void DownloadLeaderboardRanks();
  // The all-tracks answer: each card's ranks, and the overall rank of a one-track event.
  void ApplyTrackRanks(const std::vector<BoardRank>& ranks);
  void SetOverallRank(const BoardRank& global);
  void CheckRanks();
  void BeforeEnter() override;
  void Update() override;
  // "event ID page loading|loaded|error cards N selected I time T rank R"
  std::string StatusLine() const;
  // A line a track: "track I ID sessions LABEL race shown|hidden buy shown|hidden time T rank R
  // arrow up|down|none"
  std::vector<std::string> CardLines() const;
  // The lines of the open screen; none when it is not open.
  static std::vector<std::string> StatusLines();
  static std::vector<std::string> CardStatusLines();
  // A track's race request: keeps the rank the run starts from, lets the top bar come back to it,
  // offers the sled the event needs or a better owned one, then the advert step and the race.
  void OnClickRace(int32_t trackIndex);
  // The track's full leaderboard.
  void OnClickLeaderboard(int32_t trackIndex);
  // Starts the event race on the track; rejects with the failure text.
  Tessolt::Promise<EventMode*> StartTrack(int32_t trackIndex);
  std::string localizedTitle() const override;

 private:
  void Show(const RaceEvent& event);
  void LoadBestTimes();
  std::shared_ptr<RaceEvent> event_;
  engine::Handle<engine::GameObject> list_;
};
