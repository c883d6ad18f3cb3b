#include "menus/teams/TeamJamTab.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/career/CareerWidgets.h"
#include "menus/events/EventTracksRules.h"
#include "menus/garage/BikesMenu.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/teams/TeamJamPopups.h"
#include "menus/teams/TeamMenu.h"
#include "menus/teams/TeamTicketPopups.h"
#include "net/HighscoreManager.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "net/endpoints/TeamRecords.h"
#include "progression/events/RaceEventPrizes.h"
#include "progression/events/RaceEventsManager.h"
#include "race/modes/EventMode.h"
#include "race/modes/PlayLeaderboardMode.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/Popup.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Teams.h"

namespace {

namespace K = ZarnNet::API::Keltrin;
using ZarnNet::HighscoreManager;
using ZarnothUtils::DateTime;
using ZarnothUtils::RaceTimeUtil;
using ZarnothUtils::TimeUtil;
using Status = NormalizedButton::Status;
using Score = TeamJamTab::Score;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize = 28) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}), {.fontSize = fontSize});
}

engine::Button* Plain(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                      const char* term) {
  return widgets::Button(parent, {.box = {.name = name, .position = at, .size = size},
                                  .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                                  .label = {.fontSize = 24, .bold = true, .term = term}});
}

NormalizedButton* StatusButton(engine::RectTransform& parent, const char* name, const char* term, engine::Vector2 at,
                               engine::Vector2 size) {
  auto made = WidgetTemplates::BuildNormalizedButton(parent, name, T(term), Status::Proceed, size);
  engine::AsRect(made.button->transform())->SetAnchoredPosition(at);
  return made.button;
}

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

std::string WithTier(std::string text, int32_t tier) {
  const std::string marker = "{[0]}";
  if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), std::to_string(tier));
  return text;
}

auto& StatsOf(const RaceEvent& event) {
  return PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
}

}  // namespace

// ---------------------------------------------------------------- rules

TeamJamTab::Board TeamJamTab::BuildBoard(std::vector<Score> scores, const std::vector<Member>& members,
                                         const std::string& myUserId) {
  std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.time < b.time; });
  Board board;
  std::vector<bool> placed(members.size(), false);
  for (const Score& score : scores) {
    const auto it =
        std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.userId == score.user.userId; });
    if (it == members.end()) continue;
    const auto index = static_cast<size_t>(it - members.begin());
    // A second score of the same member adds no second row.
    if (placed[index]) continue;
    placed[index] = true;
    board.rows.push_back({*it, score});
    if (!myUserId.empty() && it->userId == myUserId) board.mine = score;
  }
  for (size_t i = 0; i < members.size(); ++i)
    if (!placed[i]) board.rows.push_back({members[i], std::nullopt});
  return board;
}

std::optional<int> TeamJamTab::TrendAfter(std::int64_t lastSeenRank, std::int64_t newRank) {
  if (newRank == lastSeenRank) return std::nullopt;
  if (newRank == 0) return 0;
  if (lastSeenRank == 0 || newRank < lastSeenRank) return 1;
  return -1;
}

std::string TeamJamTab::RankText(std::int64_t rank) { return rank == 0 ? "-" : "#" + std::to_string(rank); }

std::string TeamJamTab::BestTimeText(std::optional<float> time) {
  const std::string text = RaceTimeUtil::FormatTime(time, "N/A", RaceTimeUtil::defaultTimeFormat);
  return text == "N/A" ? std::string(noBestTimeText) : text;
}

bool TeamJamTab::ShowsWithoutDownload(bool entered, bool downloaded, double secondsSinceDownload) {
  return !entered && downloaded && secondsSinceDownload <= freshDownloadSeconds;
}

bool TeamJamTab::RefillsOnShow(const DateTime& lastUsedTicketUtc, const DateTime& jamStart) {
  return lastUsedTicketUtc < jamStart;
}

bool TeamJamTab::IsRewardClaimable(bool ended, bool hasScore, bool claimed, bool prizeHasReward) {
  return ended && hasScore && !claimed && prizeHasReward;
}

// ---------------------------------------------------------------- the owner's figures

const RaceEvent* TeamJamTab::currentEvent() const {
  return teamMenu && teamMenu->currentJam ? &*teamMenu->currentJam : nullptr;
}
const RaceEvent* TeamJamTab::nextEvent() const { return teamMenu && teamMenu->nextJam ? &*teamMenu->nextJam : nullptr; }
std::string TeamJamTab::boardId() const {
  const RaceEvent* e = currentEvent();
  return e && !e->tracks.empty() ? e->GetTrackBoardId(0).ToString() : std::string();
}
bool TeamJamTab::hasEventEnded() const {
  const RaceEvent* e = currentEvent();
  return !e || e->HasEnded(TimeUtil::serverTime());
}
const std::vector<TeamJamTab::Member>* TeamJamTab::members() const {
  return teamMenu && teamMenu->members ? &*teamMenu->members : nullptr;
}
const TeamRows::Team* TeamJamTab::GetCurrentTeam() const {
  return teamMenu && teamMenu->team ? &*teamMenu->team : nullptr;
}

// ---------------------------------------------------------------- screens and entry

void TeamJamTab::ShowScreen(Screen shown) {
  screen = shown;
  SetActive(loadingScreen, shown == Screen::Loading);
  if (shown == Screen::Loading) {
    SetActive(retryScreen, false);
    return;
  }
  SetActive(eventScreen, shown == Screen::Event);
  SetActive(retryScreen, shown == Screen::Retry);
}

void TeamJamTab::OnEnter() {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  const bool downloaded = lastDownloadEventDataTime.has_value();
  if (ShowsWithoutDownload(didEnter, downloaded, downloaded ? now - *lastDownloadEventDataTime : 0)) {
    ShowScreen(Screen::Event);
  } else {
    ShowScreen(Screen::Loading);
    if (teamMenu) teamMenu->DownloadTeamEvents();
  }
  didEnter = true;
}

void TeamJamTab::DownloadEventData() {
  lastDownloadEventDataTime = engine::Time::realtimeSinceStartupAsDouble();
  levelMeta.reset();
  globalRank = {};
  ShowScreen(Screen::Loading);
  const RaceEvent* event = currentEvent();
  if (!event) {
    ShowNextEvent();
    return;
  }
  if (!members()) return;
  DownloadJamData(*event);
}

void TeamJamTab::DownloadJamData(const RaceEvent& event) {
  engine::Handle<TeamJamTab> self(this);
  const engine::Handle<engine::Component> host(teamMenu ? static_cast<engine::Component*>(teamMenu) : this);
  // The ranks are not waited for.
  RaceEventRanks::DownloadAllTrackLeaderboardRanks(host, event, false)
      .Then([self](const std::vector<BoardRank>& ranks) {
        if (auto* tab = self.Get(); tab && !ranks.empty()) tab->globalRank = ranks.front();
      })
      .Fail([](const Tessolt::Value&) {});
  auto pending = std::make_shared<int>(2);
  auto failed = std::make_shared<bool>(false);
  LevelManager::LoadLevelMetas(engine::Handle<engine::Component>(this), event.tracks)
      .Then([self, pending, failed,
             first = event.tracks.empty() ? std::string() : event.tracks.front()](const LevelManager::MetaMap& metas) {
        auto* tab = self.Get();
        if (!tab) return;
        if (!first.empty())
          if (const auto it = metas.find(first); it != metas.end() && it->second) tab->levelMeta = it->second;
        tab->JamDataStepDone(pending, failed, true);
      })
      .Fail([self, pending, failed](const Tessolt::Value&) {
        if (auto* tab = self.Get()) tab->JamDataStepDone(pending, failed, false);
      });
  DownloadMemberBoard(event, pending, failed);
  if (reloadYourBestTime && !event.tracks.empty()) {
    reloadYourBestTime = false;
    HighscoreManager::LoadLocalHighscore(engine::Handle<engine::Component>(this), event.GetTrackBoardId(0).ToString())
        .Then([self](const HighscoreManager::LocalHighscore& best) {
          if (auto* tab = self.Get()) {
            tab->yourBestTime = best.highscore.time;
            tab->RedrawBestTime();
          }
        })
        .Fail([](const Tessolt::Value&) {});
  }
}

void TeamJamTab::JamDataStepDone(const std::shared_ptr<int>& pending, const std::shared_ptr<bool>& failed, bool ok) {
  if (!ok) *failed = true;
  if (--*pending > 0) return;
  if (*failed) {
    ShowScreen(Screen::Retry);
    return;
  }
  wasEventEnded = hasEventEnded();
  ShowCurrentEvent();
}

void TeamJamTab::DownloadMemberBoard(const RaceEvent& event, std::shared_ptr<int> pending,
                                     std::shared_ptr<bool> failed) {
  engine::Handle<TeamJamTab> self(this);
  if (event.tracks.empty()) {
    Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); }).Then([self, pending, failed] {
      if (auto* tab = self.Get()) tab->JamDataStepDone(pending, failed, true);
    });
    return;
  }
  std::vector<std::string> ids;
  for (const Member& m : *members()) ids.push_back(m.userId);
  const std::string board = event.GetTrackBoardId(0).ToString();
  const std::string team = PlayerData().teams.data.teamId.str();
  K::GetUsersLeaderboard::SendRequest(ZarnNet::Listener(this), true,
                                      [board, ids, team](ZarnNet::API::GetUsersLeaderboardRequest& r) {
                                        r.boardId = board;
                                        r.userIds = ids;
                                        r.includeTeamPoints = true;
                                        r.teamId = team;
                                      })
      .Fail([self, pending, failed](const Tessolt::Value&) {
        if (auto* tab = self.Get()) tab->JamDataStepDone(pending, failed, false);
      })
      .Done([self, pending, failed](const std::shared_ptr<ZarnNet::API::GetUsersLeaderboardResponse>& answer) {
        auto* tab = self.Get();
        if (!tab) return;
        if (!answer || !tab->members()) {
          tab->JamDataStepDone(pending, failed, false);
          return;
        }
        std::string me;
        for (const Member& m : *tab->members())
          if (TeamRows::IsSignedInPlayer(m.userId)) me = m.userId;
        Board board = BuildBoard(answer->highscores, *tab->members(), me);
        tab->leaderboard = std::move(board.rows);
        tab->localPlayerPoints = 0;
        tab->myScore = board.mine;
        if (board.mine) {
          tab->yourBestTime = board.mine->time;
          tab->localPlayerPoints = board.mine->points;
        }
        tab->localTeamsPoints = answer->teamPoints;
        SetText(tab->totalPointsText, K::Versus::TeamPoints::PointsToString(answer->teamPoints));
        tab->ApplyTrend(answer->teamRank);
        tab->teamRank = answer->teamRank;
        tab->teamsCount = answer->teamsCount;
        SetText(tab->rankText, RankText(answer->teamRank));
        const int direction = PlayerData().teams.data.teamRankDirection;
        SetActive(tab->upArrow, direction > 0);
        SetActive(tab->downArrow, direction < 0);
        if (tab->teamMenu) tab->teamMenu->UpdateTeamRank(answer->teamRank);
        tab->JamDataStepDone(pending, failed, true);
      });
}

void TeamJamTab::ApplyTrend(std::int64_t newRank) {
  auto& section = PlayerData().teams;
  const std::optional<int> direction = TrendAfter(section.data.lastSeenTeamRank, newRank);
  if (!direction) return;
  section.data.lastSeenTeamRank = newRank;
  section.data.teamRankDirection = *direction;
  section.Save();
}

void TeamJamTab::RedrawBestTime() { SetText(bestTimeText, BestTimeText(yourBestTime)); }

void TeamJamTab::ShowCurrentEvent() {
  const RaceEvent* event = currentEvent();
  if (!event) return;
  ShowScreen(Screen::Event);
  const bool ended = hasEventEnded();
  SetText(jamNameText, event->name());
  const std::string name = levelMeta ? levelMeta->GetDisplayName() : std::string();
  SetText(trackNameText,
          T("Teams/Teams_teamMenu_track") + " " + (levelMeta ? name : T("Teams/Teams_teamMenu_noNameFound")));
  if (memberList) memberList->Init(this, leaderboard);
  UpdateTimeLeft();
  if (raceButton) raceButton->gameObject().SetActive(true);
  if (levelMeta) ShowBackground(*levelMeta);
  if (ended && nextEvent()) {
    SetActive(endTimePanel, true);
    SetText(timeLeftDescription, T("Teams/Teams_teamMenu_nextJamStartsIn"));
  } else if (ended) {
    SetActive(endTimePanel, false);
  } else {
    SetActive(endTimePanel, true);
    SetText(timeLeftDescription, T("Teams/Teams_teamMenu_endsIn"));
  }
  RedrawBestTime();
  UpdateRewardStatus(event);
  const bool previous = PlayerData().teams.data.lastTeamEventId == event->id;
  SetActive(previousResultsPanel, ended && previous);
  SetActive(notAvailablePanel, ended && !previous);
  if (openBoardWhenShown) {
    openBoardWhenShown = false;
    OnClickLeaderboard();
  }
  auto& section = PlayerData().teams;
  if (RefillsOnShow(section.data.timeAtLastUsedTicket, event->startDateTime) &&
      section.data.ticketCount != ZarnNet::Glimra::UserData::Teams::maxTickets) {
    section.data.ticketCount = ZarnNet::Glimra::UserData::Teams::maxTickets;
    section.Save();
    if (teamMenu) teamMenu->RefreshCurrentlyShownTeam();
  }
}

void TeamJamTab::ShowNextEvent() {
  LoadNextTrackBackground(nextEvent());
  ShowScreen(Screen::Event);
  SetText(jamNameText, "");
  SetText(rankText, "-");
  SetText(totalPointsText, K::Versus::TeamPoints::PointsToString(0));
  SetActive(upArrow, false);
  SetActive(downArrow, false);
  SetText(bestTimeText, noBestTimeText);
  SetActive(notAvailablePanel, true);
  SetActive(previousResultsPanel, false);
  SetText(timeLeftDescription, T("Teams/Teams_teamMenu_nextJamStartsIn"));
  if (raceButton) raceButton->gameObject().SetActive(false);
  leaderboard.clear();
  if (const auto* all = members())
    for (const Member& m : *all) leaderboard.push_back({m, std::nullopt});
  if (memberList) memberList->Init(this, leaderboard);
  UpdateTimeLeft();
}

void TeamJamTab::ShowBackground(const LevelMeta& meta) {
  if (!backgroundImage) return;
  backgroundImage->sprite = EnvironmentImages::Shipped().GetSpriteForEnvironment(meta.environmentAsEnum());
  backgroundImage->gameObject().SetActive(backgroundImage->sprite != nullptr);
}

void TeamJamTab::LoadNextTrackBackground(const RaceEvent* event) {
  SetText(trackNameText, T("Teams/Teams_teamMenu_nextTrack") + " ???");
  if (!event || event->tracks.empty()) return;
  SetActive(nextTrackLoading, true);
  engine::Handle<TeamJamTab> self(this);
  const std::vector<std::string> tracks = event->tracks;
  LevelManager::LoadLevelMetas(engine::Handle<engine::Component>(this), tracks)
      .Then([self, tracks](const LevelManager::MetaMap& metas) {
        auto* tab = self.Get();
        if (!tab) return;
        for (const std::string& id : tracks) {
          const auto it = metas.find(id);
          if (it != metas.end() && it->second) {
            tab->ShowBackground(*it->second);
            SetText(tab->trackNameText, T("Teams/Teams_teamMenu_nextTrack") + " " + it->second->GetDisplayName());
            break;
          }
          SetText(tab->trackNameText, T("Teams/Teams_teamMenu_noNameFound"));
          engine::Log::Warning("No Level Meta Found");
        }
        SetActive(tab->nextTrackLoading, false);
      })
      .Fail([](const Tessolt::Value&) {});
}

void TeamJamTab::UpdateTimeLeft() {
  lastUpdateTimeLeft = engine::Time::time();
  const DateTime now = TimeUtil::serverTime();
  const RaceEvent* current = currentEvent();
  const bool running = current && !current->HasEnded(now);
  if (running) SetText(timeLeftText, TimeUtil::ToUIString(current->endDateTime - now, -10, true));
  if (raceButton) raceButton->SetStatus(running ? Status::Proceed : Status::Disabled);
  const RaceEvent* next = nextEvent();
  if (next && !(current && current->IsActive(now)))
    SetText(timeLeftText, TimeUtil::ToUIString(next->startDateTime - now, -10, true));
  if (teamMenu) teamMenu->RefreshTicketsDisplay();
}

void TeamJamTab::Update() {
  if (!teamMenu || (loadingScreen && loadingScreen->activeSelf())) return;
  secondTimer_ += engine::Time::deltaTime();
  if (secondTimer_ < 1) return;
  secondTimer_ = 0;
  UpdateTimeLeft();
  const DateTime now = TimeUtil::serverTime();
  if (const RaceEvent* current = currentEvent(); current && !wasEventEnded && current->HasEnded(now)) {
    wasEventEnded = true;
    teamMenu->DownloadTeamEvents();
  }
  if (const RaceEvent* next = nextEvent()) {
    const bool started = !next->HasNotStarted(now);
    if (started && !hadNextStarted_) teamMenu->DownloadTeamEvents();
    hadNextStarted_ = started;
    wasNextEventStarted = started;
  }
}

void TeamJamTab::UpdateRewardStatus(const RaceEvent* event) {
  if (!event) return;
  const MergedEventPrize prize = RaceEventPrizes::GetMergedEventPrizesForRank(*event, teamRank, teamsCount);
  const bool claimable = IsRewardClaimable(event->HasEnded(TimeUtil::serverTime()), myScore.has_value(),
                                           event->hasClaimedPrize(), prize.hasReward());
  SetActive(rewardIcon, claimable);
  if (continueButton) continueButton->SetStatus(claimable ? Status::Disabled : Status::Proceed);
}

// ---------------------------------------------------------------- racing and watching

void TeamJamTab::OfferMoreTickets(std::optional<Score> opponent) {
  const RaceEvent* event = currentEvent();
  if (!event) return;
  engine::Handle<TeamJamTab> self(this);
  if (auto* popup = TeamGetMoreTicketsPopup::Open())
    popup->Init(*event, [self, opponent](bool restart) {
      auto* tab = self.Get();
      if (!tab) return;
      if (restart)
        tab->Race(opponent, true);
      else if (tab->teamMenu)
        tab->teamMenu->RefreshTicketsDisplay();
    });
}

void TeamJamTab::OnClickRace() {
  if (PlayerData().teams.data.ticketCount >= 1) {
    Race(std::nullopt, true);
    return;
  }
  OfferMoreTickets(std::nullopt);
}

void TeamJamTab::Race(std::optional<Score> opponent, bool spendTicket) {
  if (!levelMeta) return;
  if (PlayerData().teams.data.ticketCount < 1) {
    OfferMoreTickets(opponent);
    return;
  }
  if (!teamMenu || !teamMenu->currentJam) return;
  RaceEvent& event = *teamMenu->currentJam;
  ShowScreen(Screen::Loading);
  if (!event.userStats) {
    engine::Handle<TeamJamTab> self(this);
    const int64_t id = event.id, start = TimeUtil::DateTimeToServerMillis(event.startDateTime);
    const std::string group = event.groupId.value_or(std::string());
    K::Events::EnterRaceEvent::SendRequest(ZarnNet::Listener(this), true,
                                           [id, start, group](ZarnNet::API::Events::EnterRaceEventRequest& r) {
                                             r.eventId = id;
                                             r.groupId = group;
                                             r.startDate = start;
                                           })
        .Fail([self](const Tessolt::Value&) {
          if (auto* tab = self.Get()) tab->ShowScreen(Screen::Retry);
        })
        .Done([self, opponent, spendTicket](const std::shared_ptr<ZarnNet::API::Events::EnterRaceEventResponse>& a) {
          auto* tab = self.Get();
          if (!tab || !a || !tab->teamMenu || !tab->teamMenu->currentJam) return;
          const auto& s = a->userStats;
          tab->teamMenu->currentJam->userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions,
                                                                      s.boughtSessions, s.usedSessions, s.didFinish};
          tab->Race(opponent, spendTicket);
        });
    return;
  }
  StatsOf(event).SetLastRankForLeaderBoard(0, globalRank.rank);
  engine::Handle<TeamJamTab> self(this);
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar())
      view->SetReturnToRace([self] {
        if (auto* tab = self.Get()) tab->OnClickRace();
      });
  ChooseSledAndStart(event, opponent, spendTicket);
}

void TeamJamTab::ChooseSledAndStart(const RaceEvent& event, std::optional<Score> opponent, bool spendTicket) {
  auto& equipment = PlayerData().equipment;
  const EventTracksRules::SledOffer offer =
      EventTracksRules::OfferSled(event.requiredBike, equipment.data.bikeTier, BikeUpgrades().GetBestOwnedBikeTier());
  if (offer.kind == EventTracksRules::SledOffer::Kind::None) {
    Start(event, opponent, spendTicket);
    return;
  }
  engine::Handle<TeamJamTab> self(this);
  const bool required = offer.kind == EventTracksRules::SledOffer::Kind::Required;
  const RaceEvent copy = event;
  auto answer = [self, offer, copy, opponent, spendTicket](bool yes) {
    const EventTracksRules::SledAnswer a =
        EventTracksRules::AnswerSled(offer, yes, BikeUpgrades().OwnsBike(offer.tier));
    if (a.equip) {
      auto& eq = PlayerData().equipment;
      eq.data.storedEquippedBikeTier = eq.data.bikeTier = *a.equip;
      eq.Save();
    }
    auto* tab = self.Get();
    if (a.race && tab) tab->Start(copy, opponent, spendTicket);
    if (!a.openSledList || !tab) return;
    const int32_t tier = offer.tier;
    DownloadAssets::FinishStartedDownload(self, AssetBundleGroup::main).Finally([tier] {
      if (!DownloadableAssetManager::hasDownloadedMainAssets()) return;
      if (BikesMenu* list = Menu<BikesMenu>::Open()) list->ViewBike(tier, false);
    });
  };
  const std::string message =
      required ? WithTier(T("Popup/GenericInfo/YouNeedBike"), offer.tier) : T("Popup/GenericInfo/YouHaveBetterBike");
  GenericPopup::ShowNonLocalized(DialogType::YesNo, event.name(), message,
                                 WithTier(T("Popup/GenericInfo/EquipBike"), offer.tier),
                                 T(required ? "General/Cancel" : "Teams/Teams_teamMenu_noThanks"))
      .Then([answer](int32_t result) { answer(result == static_cast<int32_t>(DialogResult::Yes)); })
      .Fail([answer](const Tessolt::Value&) { answer(false); });
}

void TeamJamTab::Start(const RaceEvent& event, std::optional<Score> opponent, bool spendTicket) {
  auto& teams = PlayerData().teams;
  if (spendTicket) {
    if (teams.data.ticketCount < 1) {
      engine::Log::Warning("0 tickets Left, but accessing StartRace()");
    } else {
      teams.data.SetPendingTicketSpend(true);
      teams.Save();
    }
  }
  auto& stats = StatsOf(event);
  for (size_t t = 0; t < event.tracks.size(); ++t)
    stats.SetFreeSeconds(static_cast<int32_t>(t), static_cast<float>(event.sessionSeconds));
  stats.SetUsedSeconds(0, 0);
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
  EventMode::StartArgs args;
  args.raceEvent = event;
  args.trackIndex = 0;
  args.levelMeta = levelMeta;
  args.yourBestTime = yourBestTime;
  args.globalRank = globalRank;
  args.opponentScore = opponent;
  args.isNewSession = true;
  args.onFadeInComplete = [] {
    if (auto* popup = Popup<>::current()) popup->Close();
  };
  EventMode::StartRace(std::move(args)).Fail([](const Tessolt::Value&) {});
  reloadYourBestTime = true;
}

void TeamJamTab::Watch(const std::vector<Score>& scores) {
  const RaceEvent* event = currentEvent();
  if (!event || event->tracks.empty()) return;
  PlayLeaderboardMode::WatchRace(boardId(), levelMeta, yourBestTime, scores, [] {
    if (auto* popup = Popup<>::current()) popup->gameObject().SetActive(false);
  }).Fail([](const Tessolt::Value&) {});
}

void TeamJamTab::ClearYourBestTime(bool removeFromHighscoreManager) {
  yourBestTime.reset();
  myScore.reset();
  if (removeFromHighscoreManager && currentEvent() && !currentEvent()->tracks.empty())
    HighscoreManager::RemoveHighscore(boardId());
}

// ---------------------------------------------------------------- buttons

void TeamJamTab::OnClickLeaderboard() {
  const RaceEvent* event = currentEvent();
  if (!event || event->tracks.empty()) return;
  if (auto* popup = TeamLeaderboardPopup::Open()) popup->Init(this);
}

void TeamJamTab::OnClickRewards() {
  const RaceEvent* event = currentEvent();
  const TeamRows::Team* team = GetCurrentTeam();
  if (!event || !team || !PlayerData().IsUserInATeam()) return;
  bool didPlay = false;
  for (const TeamJamMember& row : leaderboard)
    if (TeamRows::IsSignedInPlayer(row.member.userId)) didPlay = row.score.has_value();
  if (auto* popup = TeamRewardsPopup::Open()) popup->Init(this, *team, *event, teamRank, teamsCount, didPlay);
}

void TeamJamTab::OnClickRetry() {
  ShowScreen(Screen::Loading);
  if (teamMenu) teamMenu->DownloadTeamEvents();
}

void TeamJamTab::OnClickContinue() {
  ClearYourBestTime(false);
  PlayerData().teams.data.lastTeamEventId = 0;
  PlayerData().teams.Save();
  ShowScreen(Screen::Loading);
  if (teamMenu) teamMenu->DownloadTeamEvents();
}

std::vector<std::string> TeamJamTab::StatusLines() const {
  const char* shown = screen == Screen::Event ? "event" : screen == Screen::Retry ? "retry" : "loading";
  const char* arrow = upArrow && upArrow->activeSelf() ? "up" : downArrow && downArrow->activeSelf() ? "down" : "none";
  std::vector<std::string> lines{std::string("jam ") + shown + " points " +
                                 (totalPointsText ? totalPointsText->text() : std::string()) + " rank " +
                                 (rankText ? rankText->text() : std::string()) + " arrow " + arrow};
  for (const TeamJamMember& row : leaderboard)
    lines.push_back("member " + row.member.username + " " +
                    RaceTimeUtil::FormatTime(row.time(), "N/A", RaceTimeUtil::defaultTimeFormat));
  const bool pictured = backgroundImage && backgroundImage->gameObject().activeSelf() && backgroundImage->sprite;
  lines.push_back("jambackground " + (pictured ? backgroundImage->sprite->name : std::string("none")));
  return lines;
}

// ---------------------------------------------------------------- the layout

TeamJamTab* TeamJamTab::Make(engine::RectTransform& group, TeamMenu* owner) {
  auto* tab = group.gameObject().AddComponent<TeamJamTab>();
  tab->teamMenu = owner;
  engine::Handle<TeamJamTab> self(tab);
  const auto on = [self](void (TeamJamTab::*action)()) {
    return [self, action] {
      if (auto* t = self.Get()) (t->*action)();
    };
  };
  engine::RectTransform* loading = widgets::Box(group, {.name = "JamLoading", .size = {600, 60}});
  widgets::Label(*loading, {.fontSize = 30, .term = "General/Loading"});
  tab->loadingScreen = &loading->gameObject();
  engine::RectTransform* retry = widgets::Box(group, {.name = "JamRetry", .size = {700, 240}, .active = false});
  widgets::Label(*widgets::Box(*retry, {.name = "RetryText", .position = {0, 60}, .size = {680, 70}}),
                 {.fontSize = 30, .term = "Teams/Teams_teamFinder_failedToLoad"});
  Plain(*retry, "JamRetryButton", {0, -50}, {300, 90}, "General/Retry")
      ->onClick.AddListener(on(&TeamJamTab::OnClickRetry));
  tab->retryScreen = &retry->gameObject();
  engine::RectTransform* screen =
      widgets::Box(group, {.name = "JamEvent", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  tab->eventScreen = &screen->gameObject();
  engine::RectTransform* background =
      widgets::Box(*screen, {.name = "JamBackground", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  tab->backgroundImage = widgets::Panel(*background, {.sprite = nullptr, .color = {1, 1, 1, 0.35f}, .plain = true});
  tab->jamNameText = Text(*screen, "JamName", {-450, 260}, {460, 50}, 34);
  tab->trackNameText = Text(*screen, "TrackName", {-450, 210}, {460, 40});
  engine::RectTransform* endTime =
      widgets::Box(*screen, {.name = "EndTimePanel", .position = {-450, 140}, .size = {460, 90}});
  tab->endTimePanel = &endTime->gameObject();
  tab->timeLeftDescription = Text(*endTime, "TimeLeftDescription", {0, 22}, {460, 40}, 24);
  tab->timeLeftText = Text(*endTime, "TimeLeft", {0, -22}, {460, 40}, 30);
  tab->rankText = Text(*screen, "JamRank", {-520, 60}, {200, 50}, 34);
  const auto arrow = [&](const char* name, engine::Color color) {
    engine::RectTransform* box =
        widgets::Box(*screen, {.name = name, .position = {-400, 60}, .size = {36, 36}, .active = false});
    widgets::Panel(*box, {.sprite = "dot", .color = color});
    return &box->gameObject();
  };
  tab->upArrow = arrow("UpArrow", {0.2f, 0.9f, 0.3f, 1});
  tab->downArrow = arrow("DownArrow", {0.95f, 0.3f, 0.3f, 1});
  tab->totalPointsText = Text(*screen, "TotalPoints", {-300, 60}, {240, 50}, 30);
  tab->bestTimeText = Text(*screen, "BestTime", {-450, 0}, {460, 44}, 28);
  tab->raceButton = StatusButton(*screen, "RaceButton", "Teams/Teams_teamMenu_race", {-450, -100}, {320, 90});
  tab->raceButton->onClick.AddListener(on(&TeamJamTab::OnClickRace));
  Plain(*screen, "LeaderboardButton", {-560, -210}, {220, 70}, "Teams/Teams_teamMenu_leaderboard")
      ->onClick.AddListener(on(&TeamJamTab::OnClickLeaderboard));
  engine::Button* rewards = Plain(*screen, "RewardsButton", {-330, -210}, {220, 70}, "Teams/Teams_teamMenu_rewards");
  rewards->onClick.AddListener(on(&TeamJamTab::OnClickRewards));
  engine::RectTransform* icon =
      widgets::Box(*engine::AsRect(rewards->transform()),
                   {.name = "RewardIcon", .anchor = {1, 1}, .position = {-8, -8}, .size = {24, 24}, .active = false});
  widgets::Panel(*icon, {.sprite = "dot", .color = {1, 0.2f, 0.2f, 1}});
  tab->rewardIcon = &icon->gameObject();
  engine::RectTransform* na = widgets::Box(
      *screen, {.name = "NotAvailablePanel", .position = {-450, -260}, .size = {460, 40}, .active = false});
  widgets::Label(*na, {.fontSize = 24, .term = "Teams/Teams_teamMenu_notAvailable"});
  tab->notAvailablePanel = &na->gameObject();
  engine::RectTransform* previous = widgets::Box(
      *screen, {.name = "PreviousResultsPanel", .position = {230, 0}, .size = {900, 300}, .active = false});
  widgets::Panel(*previous, {.color = {0.1f, 0.12f, 0.18f, 0.95f}, .plain = true});
  tab->continueButton = StatusButton(*previous, "ContinueButton", "General/Continue", {0, -90}, {300, 90});
  tab->continueButton->onClick.AddListener(on(&TeamJamTab::OnClickContinue));
  tab->previousResultsPanel = &previous->gameObject();
  engine::RectTransform* next =
      widgets::Box(*screen, {.name = "NextTrackLoading", .position = {-450, 170}, .size = {200, 30}, .active = false});
  widgets::Label(*next, {.fontSize = 20, .term = "General/Loading"});
  tab->nextTrackLoading = &next->gameObject();
  tab->memberList =
      TeamJamMemberList::Make(*screen, {.name = "JamMemberList", .position = {230, 0}, .size = {1140, 580}});
  previous->SetAsLastSibling();
  return tab;
}

// ---------------------------------------------------------------- the standings

void TeamJamMemberItem::Init(TeamJamTab* owner, int position, const TeamJamMember& shown) {
  tab = owner;
  row = shown;
  SetText(positionText, std::to_string(position));
  SetText(nameText, row.member.username);
  SetText(timeText, RaceTimeUtil::FormatTime(row.time(), "N/A", RaceTimeUtil::defaultTimeFormat));
  SetText(pointsText, K::Versus::TeamPoints::PointsToString(row.points()));
  const bool valid = RaceTimeUtil::IsValid(row.time());
  SetActive(watchButton, valid);
  SetActive(raceButton, valid && tab && !tab->hasEventEnded());
}

void TeamJamMemberItem::OnClickWatch() {
  if (tab && row.score) tab->Watch({*row.score});
}

void TeamJamMemberItem::OnClickRace() {
  if (tab && row.score) tab->Race(row.score, true);
}

void TeamJamMemberItem::OnClickInspect() {
  if (row.member.userId.empty()) return;
  const TeamRows::Team* team = tab ? tab->GetCurrentTeam() : nullptr;
  if (auto* popup = Popup<ProfilePopup>::Open())
    popup->InitOtherUserWithID(row.member.userId, row.member.username, 1,
                               team ? std::make_shared<TeamRows::Team>(*team) : nullptr);
}

engine::RectTransform* TeamJamMemberItem::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamJamMemberItem", .size = {1120, height - 6}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .raycastTarget = true, .plain = true});
  auto* item = cell->gameObject().AddComponent<TeamJamMemberItem>();
  item->positionText = Text(*cell, "Position", {-500, 0}, {80, 44});
  item->nameText = Text(*cell, "Name", {-280, 0}, {340, 44});
  item->timeText = Text(*cell, "Time", {20, 0}, {220, 44});
  item->pointsText = Text(*cell, "Points", {200, 0}, {140, 44});
  engine::Handle<TeamJamMemberItem> self(item);
  engine::Button* watch = Plain(*cell, "WatchButton", {350, 0}, {140, 60}, "Teams/Teams_leaderboard_watch");
  watch->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickWatch();
  });
  item->watchButton = &watch->gameObject();
  engine::Button* race = Plain(*cell, "VersusButton", {490, 0}, {120, 60}, "Teams/Teams_leaderboard_vs");
  race->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickRace();
  });
  item->raceButton = &race->gameObject();
  return cell;
}

void TeamJamMemberList::Init(TeamJamTab* owner, const std::vector<TeamJamMember>& records) {
  tab = owner;
  rows = &records;
  if (!list) return;
  const float at = list->scrollPosition();
  list->SetItemCount(GetNumberOfCells());
  list->SetScrollPosition(at);
}

TeamJamMemberList* TeamJamMemberList::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* box = widgets::Box(parent, at);
  auto* jamList = box->gameObject().AddComponent<TeamJamMemberList>();
  jamList->list = TeamRows::MakeList(*box, jamList->rowHeight);
  jamList->list->createItem = [jamList](engine::RectTransform& content) {
    return TeamJamMemberItem::Make(content, jamList->rowHeight);
  };
  jamList->list->bindItem = [jamList](engine::RectTransform& cell, int index) {
    if (!jamList->rows || index >= jamList->GetNumberOfCells()) return;
    if (auto* row = cell.gameObject().GetComponent<TeamJamMemberItem>())
      row->Init(jamList->tab, index + 1, (*jamList->rows)[static_cast<size_t>(index)]);
  };
  return jamList;
}
