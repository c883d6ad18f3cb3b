/*
 * Runs the duel tab: rank and trophies, season countdown, placement pips, recent duels, and a race
 * button that follows one duel from search to settlement. The player's saved duel section is the
 * shared state; the tab and the button read it afresh and redraw from it, so code that changes it
 * must also call Activate, InitState or Refresh. Activate shows the saved figures first and then
 * asks the backend, whose answer corrects them. The race button's InitState picks a state from the
 * section, and Update then polls the opponent, asks for the duel to be finished and waits for
 * deletions. A settled duel goes through GiveRewards to the tab and is then deleted, which leads
 * back to InitState. Callbacks hold handles rather than pointers, because the widgets can be gone
 * before an answer arrives.
 */
#include "menus/duels/VersusTab.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/remote/SettingDate.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/duels/DuelScrollList.h"
#include "menus/duels/DuelPopups.h"
#include "menus/duels/VersusDeleter.h"
#include "menus/duels/VersusLeaderboard.h"
#include "menus/duels/VersusMatchmaker.h"
#include "menus/duels/VersusTabOfferDisplay.h"
#include "net/Json.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/duels/VersusRanking.h"
#include "progression/duels/VersusRewards.h"
#include "progression/missions/MissionManager.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/Popup.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Versus.h"

namespace Duel = ZarnNet::API::Keltrin::Versus;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {
// Null objects are skipped, so callers can pass widgets that were not built.
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}
std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(term); }

// A duel record as the duel section stores it; none when absent or unreadable.
template <typename T>
std::optional<T> ReadSaved(const ZarnothUtils::Json& stored) {
  if (stored.is_null()) return std::nullopt;
  try {
    return ZarnNet::Json::FromJson<T>(nlohmann::json::parse(stored.dump()));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Versus: a saved duel record cannot be read: ") + e.what());
    return std::nullopt;
  }
}

ZarnothUtils::Json ToJson(const Duel::Challenge& challenge) {
  ZarnothUtils::Json j = ZarnothUtils::Json::object();
  challenge.WriteJson(j);
  return j;
}

// The pointer form of any_cast gives null when the reason holds another type, so callers must test
// the result before reading it.
const ZarnNet::RequestFailure* AsFailure(const Tessolt::Value& reason) {
  return std::any_cast<ZarnNet::RequestFailure>(&reason);
}

// The last of a bot's runs' times; none without runs or for a run that did not finish.
std::optional<double> LastBotTime(const std::optional<Duel::BotChallenge>& bot) {
  if (!bot || bot->finishTimes.empty()) return std::nullopt;
  return bot->finishTimes.back();
}

// Measured on the server clock against the start date in the section. UpdateTimeLeft asks for it
// only once the server time is known.
double SecondsSinceTimerStarted() {
  return (TimeUtil::serverTime() - PlayerData().versus.data.timerStartedDate).TotalSeconds();
}

using FinishAnswered =
    std::function<void(const Duel::Challenge& mine, const Duel::Challenge& theirs, int32_t raceCount)>;

// One finish request for the duel the section holds: against the server's bot by its id, else
// against the opponent's challenge. The answer's two sides and race count go to `answered`.
void SendFinishRequest(const ZarnNet::Listener& listener, bool againstBot,
                       std::function<void(const Tessolt::Value&)> failed, FinishAnswered answered) {
  const auto& section = PlayerData().versus.data;
  // The ids are copied out here so the lambdas carry their own strings; clearing or replacing the
  // section's duel later cannot change what they hold.
  const std::string mine = section.currentChallengeId.str();
  if (againstBot) {
    const int64_t botId = section.currentBotChallengeId;
    Duel::FinishBotChallenge::SendRequest(listener, true,
                                          [mine, botId](Duel::FinishBotChallengeRequest& r) {
                                            r.challengeId = mine;
                                            r.botId = botId;
                                          })
        .Fail(std::move(failed))
        .Done([answered](const std::shared_ptr<Duel::FinishBotChallengeResponse>& answer) {
          if (answer) answered(answer->myChallenge, answer->opponentChallenge, answer->raceCount);
        });
    return;
  }
  const std::string theirs = section.currentOpponentChallengeId.str();
  Duel::FinishChallenge::SendRequest(listener, true,
                                     [mine, theirs](Duel::FinishChallengeRequest& r) {
                                       r.challengeId = mine;
                                       r.opponentChallengeId = theirs;
                                     })
      .Fail(std::move(failed))
      .Done([answered](const std::shared_ptr<Duel::FinishChallengeResponse>& answer) {
        if (answer) answered(answer->myChallenge, answer->opponentChallenge, answer->raceCount);
      });
}
}  // namespace

// ---------------------------------------------------------------- the progress bar

float VersusProgressBar::ValueFor(int32_t trophies, const std::vector<int32_t>& floors) {
  // The share of the highest floor reached: 150 trophies with floors 0, 100 and 300 give 0.5, and
  // 400 is clamped to 1. The early return also keeps the division away from a zero top floor.
  if (floors.empty() || floors.back() <= 0) return 0;
  return std::clamp(static_cast<float>(trophies) / static_cast<float>(floors.back()), 0.0f, 1.0f);
}

// Moves the arrow and the fill on each call, but builds the floor markers just once, on the first
// call with floors. Later floors change the scale of arrow and fill, while the markers stay where
// they were placed. An empty floor list changes nothing, so the bar keeps its last figures.
void VersusProgressBar::SetTrophyCount(int32_t count, const std::vector<int32_t>& floors) {
  if (floors.empty()) return;
  trophies = count;
  tierTrophiesFloor = floors;
  // At least 1, so the divisions for the arrow and the markers hold even when the last floor is 0.
  const float top = static_cast<float>(std::max(1, floors.back()));
  SetText(trophyCount, fmt::format("<sprite name=trophy>{}", count));
  const float width = bar ? bar->rect().width : 0;
  if (progressArrow) {
    auto at = progressArrow->anchoredPosition();
    // With a width of 1400 and a top floor of 700, 350 trophies put the arrow at 700. Counts
    // beyond the last floor leave it at the right end.
    at.x = std::min(width, width * static_cast<float>(count) / top);
    progressArrow->SetAnchoredPosition(at);
  }
  value_ = ValueFor(count, floors);
  if (fill) fill->SetSizeDelta({width * value_, fill->sizeDelta().y});
  if (!isInitialized && rewardTemplate) {
    for (size_t i = 0; i < floors.size(); ++i) {
      engine::RectTransform* marker =
          widgets::Box(*rewardTemplate->parent(), {.name = fmt::format("Reward {}", i),
                                                   .anchor = {0, 0.5f},
                                                   .position = {width * static_cast<float>(floors[i]) / top, 40},
                                                   .size = rewardTemplate->sizeDelta()});
      widgets::Label(*marker, {.fontSize = 24, .text = std::to_string(floors[i])});
    }
    // The template has lent its parent and size to the markers and is no longer needed. The bar
    // itself is built switched off and appears here, once there are floors to show.
    rewardTemplate->gameObject().SetActive(false);
    gameObject().SetActive(true);
    isInitialized = true;
  }
}

// ---------------------------------------------------------------- the recent duels

VersusWinStreakScroller::Row VersusWinStreakScroller::RowFor(bool won, int32_t change) {
  // The sign of the trophy change outweighs the won flag, which decides only when the change is 0.
  // So -12 is a red lost row even with won set, +8 is a green won row, and 0 gives an empty text,
  // for which Init hides the count and its icon.
  Row row;
  row.lost = change < 0 || (change <= 0 && !won);
  if (change != 0)
    row.trophies = row.lost ? fmt::format("<color=#ff0000>{}", change) : fmt::format("<color=#00ff00>+{}", change);
  return row;
}

VersusWinStreakScroller* VersusWinStreakScroller::Build(engine::RectTransform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "WinStreak", .position = {-560, -200}, .size = {640, 360}});
  auto* list = root->gameObject().AddComponent<VersusWinStreakScroller>();
  list->winStreak = widgets::Label(
      *widgets::Box(*root, {.name = "WinStreakCount", .anchor = {0.5f, 1}, .position = {0, 25}, .size = {600, 50}}),
      {.fontSize = 30});
  list->scroller = BuildDuelScrollList(*root, false);
  list->scroller->itemHeight = rowHeight;
  // A row is created empty and filled separately by bindItem, so everything that depends on the
  // duel belongs in VersusWinStreakMatch::Init and not in its Build.
  list->scroller->createItem = [](engine::RectTransform& at) {
    return engine::AsRect(VersusWinStreakMatch::Build(at, rowHeight)->transform());
  };
  list->scroller->bindItem = [](engine::RectTransform& item, int index) {
    if (auto* match = item.gameObject().GetComponent<VersusWinStreakMatch>()) match->Init(index);
  };
  engine::RectTransform* nothing = widgets::Box(*root, {.name = "NothingFound", .size = {600, 80}});
  widgets::Label(*nothing, {.fontSize = 32, .term = "Menus/VersusTab/NoDuelsYet"});
  list->nothingFound = &nothing->gameObject();
  return list;
}

// Capped at maxMatchResults even if the section holds more results. Init still checks the index
// against the stored list itself.
int VersusWinStreakScroller::GetNumberOfCells() const {
  return std::min(static_cast<int>(PlayerData().versus.data.matchResults.size()),
                  ZarnNet::Glimra::UserData::Versus::maxMatchResults);
}

// Call this after the match results change: the rows read the section when they are bound and keep
// their texts until then. The list returns to the top, and the streak number is the section's own
// counter, not a count of the rows.
void VersusWinStreakScroller::Refresh() {
  const auto& section = PlayerData().versus.data;
  SetShown(nothingFound, section.matchResults.empty());
  scroller->SetItemCount(GetNumberOfCells());
  scroller->SetScrollPosition(0);
  SetText(winStreak, std::to_string(section.winStreak));
}

VersusWinStreakMatch* VersusWinStreakMatch::Build(engine::RectTransform& parent, float height) {
  engine::RectTransform* row = widgets::Box(parent, {.name = "Match", .anchor = {0.5f, 1}, .size = {620, height - 6}});
  // Both backgrounds are created for every row, and Init shows one of them, so a row can be bound
  // again to a duel with the other outcome.
  auto* match = row->gameObject().AddComponent<VersusWinStreakMatch>();
  auto background = [&](const char* name, engine::Color colour) {
    engine::RectTransform* box = widgets::Box(*row, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*box, {.color = colour, .plain = true});
    return &box->gameObject();
  };
  match->backgroundWon = background("BackgroundWon", {0.15f, 0.45f, 0.2f, 0.9f});
  match->backgroundLost = background("BackgroundLost", {0.5f, 0.15f, 0.15f, 0.9f});
  auto text = [&](const char* name, float x, float w, engine::TextAnchor align) {
    return widgets::Label(*widgets::Box(*row, {.name = name, .position = {x, 0}, .size = {w, 60}}),
                          {.fontSize = 28, .alignment = align});
  };
  match->username = text("Username", -190, 220, engine::TextAnchor::MiddleLeft);
  match->opponentName = text("OpponentName", 50, 260, engine::TextAnchor::MiddleLeft);
  match->trophyCount = text("TrophyCount", 230, 120, engine::TextAnchor::MiddleRight);
  engine::RectTransform* icon = widgets::Box(*row, {.name = "TrophyIcon", .position = {290, 0}, .size = {40, 40}});
  widgets::Label(*icon, {.fontSize = 28, .text = "<sprite name=trophy>"});
  match->trophyIcon = &icon->gameObject();
  return match;
}

void VersusWinStreakMatch::Init(int dataIndex) {
  const auto& results = PlayerData().versus.data.matchResults;
  // An index outside the stored results leaves the row as it was rather than reading past the
  // list.
  if (dataIndex < 0 || dataIndex >= static_cast<int>(results.size())) return;
  const auto& result = results[static_cast<size_t>(dataIndex)];
  const VersusWinStreakScroller::Row row = VersusWinStreakScroller::RowFor(result.won, result.wonOrLostTrophies);
  SetShown(backgroundWon, !row.lost);
  SetShown(backgroundLost, row.lost);
  SetText(username, ZarnNet::GlobalSettings::playerUsername());
  SetText(opponentName, "VS " + result.opponentUsername.str());
  SetText(trophyCount, row.trophies);
  if (trophyCount) trophyCount->gameObject().SetActive(!row.trophies.empty());
  SetShown(trophyIcon, !row.trophies.empty());
}

// ---------------------------------------------------------------- the race button

std::optional<int32_t> VersusRaceButton::SecondsLeft(bool hasServerTime, bool hasChallenge, int32_t challengeSeconds,
                                                     double secondsSinceStart) {
  // No value means that nothing can be counted yet, which differs from 0 or a negative number,
  // where the window has run out.
  if (!hasServerTime || !hasChallenge) return std::nullopt;
  // Elapsed time is rounded up, so a started second counts as used: a window of 300 with 10.2
  // seconds gone leaves 289. The result goes negative after the end, and UpdateTimeLeft turns that
  // into 0.
  return challengeSeconds - static_cast<int32_t>(std::ceil(static_cast<float>(secondsSinceStart)));
}

// These words end up in VersusTab::StatusLine.
const char* VersusRaceButton::StateName(State s) {
  switch (s) {
    case State::Loading:
      return "loading";
    case State::PlayNew:
      return "playnew";
    case State::Waiting:
      return "waiting";
    case State::NoConnection:
      return "noconnection";
    case State::Finished:
      return "finished";
    default:
      return "none";
  }
}

// At most one of the four roots stays visible; Finished and the initial state have no root here,
// so they hide them all. The switch to Waiting refreshes the label at once, so it does not show an
// old time until the next frame.
void VersusRaceButton::Show(State s) {
  state_ = s;
  SetShown(loadingRoot, s == State::Loading);
  SetShown(playNewRoot, s == State::PlayNew);
  SetShown(waitingRoot, s == State::Waiting);
  SetShown(noConnectionRoot, s == State::NoConnection);
  if (s == State::Waiting) UpdateTimeLeft();
}

// Negative means the player was faster: 41.2 against 43.0 gives -1, which ColourFor turns green.
// Equal times give 0 and white.
int VersusRaceButton::CompareFinishTimes(std::optional<double> mine, std::optional<double> theirs) {
  if (!mine && !theirs) return 0;
  if (!mine) return -1;
  if (!theirs) return 1;
  return *mine < *theirs ? -1 : *mine > *theirs ? 1 : 0;
}

const char* VersusRaceButton::ColourFor(int comparison) {
  return comparison > 0 ? "#ff0000" : comparison < 0 ? "#00ff00" : "#ffffff";
}

// Clears the polling flag alone. A request already sent still gets its answer, and the finishing
// flag is dropped where a duel settles, in Forfeit or when polling starts again.
void VersusRaceButton::StopPolling() { isPollingChallenge = false; }

// Asks for the duel to be cancelled but leaves it in the section. The id is remembered so that
// Update can tell, once the deleter is done, whether the duel really went away. With a bot id the
// opponent's challenge id is sent empty.
void VersusRaceButton::CancelThroughDeleter(std::optional<int64_t> botId) {
  const auto& section = PlayerData().versus.data;
  VersusDeleter* deleter = VersusDeleter::CancelChallenge(
      section.currentChallengeId.str(), botId ? std::string() : section.currentOpponentChallengeId.str(), botId);
  versusDeleter_ = engine::Handle<engine::Component>(deleter);
  waitsForDeleter_ = true;
  cancelledChallengeId_ = section.currentChallengeId.str();
  Show(State::Loading);
}

// Chooses the button's state from the section, and is called again after each step that may change
// it. The order of tests matters: a running deleter comes first, then records that must be
// fetched, then no duel at all, then a rewarded one, then a bundled bot, and what remains is a
// duel in progress. The status can be judged only after the fetch test, since before it the saved
// record may be missing or out of date.
void VersusRaceButton::InitState() {
  StopPolling();
  // While a deleter works the duel's ids may be about to change, so nothing is decided yet. Update
  // calls InitState again when it is done.
  if (waitsForDeleter_ && versusDeleter_ && !static_cast<VersusDeleter*>(versusDeleter_.Get())->isDone()) {
    Show(State::Loading);
    return;
  }
  waitsForDeleter_ = false;
  versusDeleter_ = {};
  auto& section = PlayerData().versus.data;
  // An id without an up-to-date record means the challenge has to be fetched before its status can
  // be read. An empty id needs no fetch.
  const bool mineMissing = !section.currentChallengeId.empty() && !section.isCurrentChallengeUpdated();
  const bool theirsMissing =
      !section.currentOpponentChallengeId.empty() && !section.isCurrentOpponentChallengeUpdated();
  if (mineMissing || theirsMissing) {
    Show(State::Loading);
    // The tab can be activated again while a fetch is out; this keeps a second one from starting,
    // and the first one's answer goes on with the work.
    if (isFetching_) return;
    isFetching_ = true;
    engine::Handle<engine::Component> self(this);
    auto fetch = section.FetchChallenges(self);
    fetch.Done([self] {
      if (!self) return;
      auto* button = static_cast<VersusRaceButton*>(self.Get());
      // Cleared before InitState runs again. Otherwise a record that still needs fetching would
      // stop at the guard above, with the button left on Loading.
      button->isFetching_ = false;
      button->InitState();
    });
    fetch.Fail([self](const Tessolt::Value& reason) {
      if (!self) return;
      auto* button = static_cast<VersusRaceButton*>(self.Get());
      button->isFetching_ = false;
      const ZarnNet::RequestFailure* failure = AsFailure(reason);
      // Other failures say nothing about the duel itself, so it is kept and the button offers a
      // retry.
      if (!failure || !failure->doesNotExist) {
        button->Show(State::NoConnection);
        return;
      }
      // The backend no longer knows the duel: cancel it rather than wait for it.
      const int64_t botId = PlayerData().versus.data.currentBotChallengeId;
      button->CancelThroughDeleter(botId != 0 ? std::optional<int64_t>(botId) : std::nullopt);
    });
    return;
  }
  // Reached with no fetch outstanding, so an empty id here means that the player has no duel and
  // can start a new one.
  if (section.currentChallengeId.empty()) {
    Show(State::PlayNew);
    return;
  }
  // Through the record: an answer's challenge keeps its status by name.
  const std::optional<Duel::Challenge> mine = ReadSaved<Duel::Challenge>(section.currentChallenge());
  // The backend has settled this duel. SetFinishedState books the result and removes the duel,
  // which brings control back here.
  if (mine && mine->status == Duel::Challenge::Status::Rewarded) {
    SetFinishedState();
    return;
  }
  if (isPlayingAgainstBundledBot()) {
    // A duel against the level's own runs left running cannot be resumed against the backend.
    CancelThroughDeleter(std::nullopt);
    return;
  }
  isPollingChallenge = true;
  isFinishingChallenge = false;
  // Zero lets the first poll go out on the next Update instead of after a whole interval.
  pollChallengeTimer = 0;
  Show(State::Waiting);
  // Needed after Show, which draws the label with the colour from before; this one recolours it if
  // the saved times now compare differently.
  UpdateTimeLeftBackground();
}

// Rewrites the countdown label and switches the resume button. Runs each frame while the state is
// Waiting, so the text is set only where it can have changed.
void VersusRaceButton::UpdateTimeLeft() {
  auto& section = PlayerData().versus.data;
  const auto window = static_cast<int32_t>(section.CurrentChallengeNumber("challengeSeconds").value_or(0));
  const bool known = TimeUtil::hasServerTime();
  const double since = known ? SecondsSinceTimerStarted() : 0;
  const std::optional<int32_t> left = SecondsLeft(known, !section.currentChallengeId.empty(), window, since);
  // An unknown, used up or negative time is stored as 0, which selects the waiting text and
  // disables resuming. With 289 left the countdown text is used.
  if (!left || *left != lastSecondsLeft) lastSecondsLeft = left && *left > 0 ? *left : 0;
  const std::string term = lastSecondsLeft > 0 ? timeLeftTerm : waitTerm;
  std::string text = Tr(term);
  // The countdown text has two slots: "0" takes the colour chosen by UpdateTimeLeftBackground and
  // "1" the remaining time as words.
  if (lastSecondsLeft > 0)
    text = LocalizationUtil::Translate(
        term, std::map<std::string, std::string>{
                  {"0", timeLeftColour},
                  {"1", TimeUtil::ToUIString(ZarnothUtils::TimeSpan::FromSeconds(static_cast<double>(lastSecondsLeft)),
                                             -10, true)}});
  // The waiting text has no number in it, so it is written once, when it replaces the countdown.
  // The countdown is written on each call.
  if (term != timeLeftTermShown || lastSecondsLeft > 0) SetText(timeLeftLabel, text);
  timeLeftTermShown = term;
  if (resumeButton) resumeButton->SetInteractable(lastSecondsLeft > 0);
}

// Colours the countdown by who is ahead. A bot's time is that of its last saved run, a human's is
// the finish time in the opponent record. If a needed record is missing, the last colour stays.
void VersusRaceButton::UpdateTimeLeftBackground() {
  const auto& section = PlayerData().versus.data;
  const std::optional<Duel::Challenge> mine = ReadSaved<Duel::Challenge>(section.currentChallenge());
  if (!mine) return;
  std::optional<double> theirs;
  if (isPlayingAgainstBot()) {
    const auto bot = ReadSaved<Duel::BotChallenge>(section.currentBotChallenge());
    if (!bot) return;
    theirs = LastBotTime(bot);
  } else {
    const auto opponent = ReadSaved<Duel::Challenge>(section.currentOpponentChallenge());
    if (!opponent) return;
    theirs = opponent->finishTime;
  }
  const int comparison = CompareFinishTimes(mine->finishTime, theirs);
  // An unchanged comparison needs no redraw. When it did change, the label is rewritten at once so
  // the new colour does not wait for the next frame.
  if (comparison == myTimeComparedToOpponent) return;
  myTimeComparedToOpponent = comparison;
  timeLeftColour = ColourFor(comparison);
  UpdateTimeLeft();
}

// Called by Update while polling. It either asks how the opponent is doing or, once the window is
// over, hands the duel to the finishing step, whose request goes out on a later Update.
void VersusRaceButton::SendPollChallenge() {
  auto& section = PlayerData().versus.data;
  // A missing window reads as 0, so 0 or more elapsed seconds already count as run out.
  const auto window = section.CurrentChallengeNumber("challengeSeconds").value_or(0);
  if (SecondsSinceTimerStarted() >= static_cast<double>(window)) {
    isPollingChallenge = false;
    isFinishingChallenge = true;
    return;
  }
  // A bot's times are in the saved record from the start, so there is nothing to ask for. Such a
  // duel simply waits until its window ends.
  if (isPlayingAgainstBot()) return;
  // Update sends nothing further while this is set, so a slow answer does not pile up requests.
  isWaitingForChallengeResponse = true;
  const std::string opponentId = section.currentOpponentChallengeId.str();
  engine::Handle<engine::Component> self(this);
  Duel::PollChallenge::SendRequest(ZarnNet::Listener(this), true,
                                   [opponentId](Duel::PollChallengeRequest& r) { r.challengeId = opponentId; })
      .Fail([self](const Tessolt::Value&) {
        if (self) static_cast<VersusRaceButton*>(self.Get())->isWaitingForChallengeResponse = false;
      })
      .Done([self](const std::shared_ptr<Duel::PollChallengeResponse>& answer) {
        if (!self || !answer) return;
        auto* button = static_cast<VersusRaceButton*>(self.Get());
        auto& versus = PlayerData().versus;
        const auto stored = ReadSaved<Duel::Challenge>(versus.data.currentOpponentChallenge());
        const Duel::Challenge& polled = answer->challenge;
        // Polls mostly repeat what is known, and writing the section each time would be wasteful.
        // A new time or distance is stored, and a completed challenge is stored even when both are
        // equal, because its status matters below.
        if (!stored || stored->finishTime != polled.finishTime || stored->distance != polled.distance ||
            polled.isCompleted()) {
          versus.data.setCurrentOpponentChallenge(ToJson(polled));
          versus.Save();
        }
        // Read back from the section, so the test also holds for a record that was already
        // complete before this poll.
        const auto now = ReadSaved<Duel::Challenge>(versus.data.currentOpponentChallenge());
        if (now && now->isCompleted()) {
          // With the opponent done there is no reason to wait for the window: the next due request
          // asks for the finish.
          button->isPollingChallenge = false;
          button->isFinishingChallenge = true;
        }
        button->UpdateTimeLeftBackground();
        button->isWaitingForChallengeResponse = false;
      });
}

void VersusRaceButton::SetRaceCount(int32_t raceCount) {
  auto& stats = PlayerData().stats;
  // The backend's total replaces the local one, so handling two answers for the same duel cannot
  // count it twice.
  stats.data.versusMatchesPlayed = raceCount;
  stats.Save();
}

// Asks the backend to settle the duel, with a different request for a bundled bot than for a
// server bot or a human; all three answers meet in `settled`. Unless the answer says Rewarded,
// isFinishingChallenge stays set and Update asks again after the interval.
void VersusRaceButton::SendFinishChallenge() {
  auto& section = PlayerData().versus.data;
  isWaitingForChallengeResponse = true;
  engine::Handle<engine::Component> self(this);
  // A failure only releases the waiting flag. The finishing flag is untouched, so Update tries
  // again when the timer is due.
  const auto cleared = [self](const Tessolt::Value&) {
    if (self) static_cast<VersusRaceButton*>(self.Get())->isWaitingForChallengeResponse = false;
  };
  // The settled duel: the player's side, the opponent's as the answer gives it, the race count.
  const auto settled = [self](const Duel::Challenge& mine, const Duel::Challenge& theirs, int32_t raceCount,
                              bool againstBot, bool serverBot) {
    if (!self) return;
    auto* button = static_cast<VersusRaceButton*>(self.Get());
    button->isWaitingForChallengeResponse = false;
    auto& versus = PlayerData().versus;
    versus.data.setCurrentChallenge(ToJson(mine));
    if (!againstBot) {
      versus.data.setCurrentOpponentChallenge(ToJson(theirs));
    } else {
      // Against a bot the answer's opponent side is not stored whole. The saved opponent record is
      // kept, or an empty one used, and the trophy and tier figures of the settlement are copied
      // into it. The blob key is taken over for a server bot alone, and the id is emptied.
      Duel::Challenge opponent =
          ReadSaved<Duel::Challenge>(versus.data.currentOpponentChallenge()).value_or(Duel::Challenge{});
      opponent.trophiesBeforeChallenge = theirs.trophiesBeforeChallenge;
      opponent.trophiesWonOrLost = theirs.trophiesWonOrLost;
      opponent.tierAfterChallenge = theirs.tierAfterChallenge;
      if (serverBot) opponent.blobKey = theirs.blobKey;
      opponent.id.clear();
      versus.data.setCurrentOpponentChallenge(ToJson(opponent));
    }
    if (mine.status == Duel::Challenge::Status::Rewarded) {
      // Dropped before InitState so that Update does not ask to finish a duel that is already
      // settled.
      button->isFinishingChallenge = false;
      button->InitState();
    } else {
      versus.Save();
      if (!againstBot) button->UpdateTimeLeftBackground();
    }
    button->SetRaceCount(raceCount);
  };
  const std::string mine = section.currentChallengeId.str();
  if (isPlayingAgainstBundledBot()) {
    // This request carries the opponent's time itself, while the other two send ids. The time is
    // empty when the bot has no runs or its last run did not finish.
    const std::optional<double> botTime = LastBotTime(ReadSaved<Duel::BotChallenge>(section.currentBotChallenge()));
    Duel::FinishBundledChallenge::SendRequest(ZarnNet::Listener(this), true,
                                              [mine, botTime](Duel::FinishBundledChallengeRequest& r) {
                                                r.challengeId = mine;
                                                r.opponentFinishTime = botTime;
                                              })
        .Fail(cleared)
        .Done([settled](const std::shared_ptr<Duel::FinishBundledChallengeResponse>& answer) {
          if (answer) settled(answer->myChallenge, answer->opponentChallenge, answer->raceCount, true, false);
        });
  } else {
    // The bundled bot was handled above, so a bot here is a server bot, and one flag serves as
    // both of the last two arguments.
    const bool bot = isPlayingAgainstBot();
    SendFinishRequest(ZarnNet::Listener(this), bot, cleared,
                      [settled, bot](const Duel::Challenge& mine, const Duel::Challenge& theirs, int32_t raceCount) {
                        settled(mine, theirs, raceCount, bot, bot);
                      });
  }
}

void VersusRaceButton::Update() {
  if (isPollingChallenge || isFinishingChallenge) {
    // The timer runs on below zero while an answer is awaited. An answer slower than the interval
    // is therefore followed by the next request on the next Update, a faster one after the rest of
    // the interval.
    pollChallengeTimer -= engine::Time::deltaTime();
    if (pollChallengeTimer <= 0 && !isWaitingForChallengeResponse) {
      pollChallengeTimer = pollChallengeInterval;
      // Polling goes first if both flags are set. SendPollChallenge swaps them itself, so the
      // finish request waits for the next time the timer is due.
      if (isPollingChallenge)
        SendPollChallenge();
      else
        SendFinishChallenge();
      UpdateTimeLeft();
    }
  }
  if (state_ == State::Waiting) UpdateTimeLeft();
  // A handle that has become empty counts as done too: the deleter object may be gone before this
  // looks at it.
  if (waitsForDeleter_ && (!versusDeleter_ || static_cast<VersusDeleter*>(versusDeleter_.Get())->isDone())) {
    // Taken and emptied in one step, so the comparison applies to one cancel. DeleteAndClear sets
    // no such id, and its deletions go on to InitState.
    const std::string cancelled = std::exchange(cancelledChallengeId_, std::string());
    if (!cancelled.empty() && PlayerData().versus.data.currentChallengeId.str() == cancelled) {
      // A refused cancel leaves the duel in place: cancelling again at once would never end.
      waitsForDeleter_ = false;
      versusDeleter_ = {};
      Show(State::NoConnection);
      return;
    }
    InitState();
  }
}

// Either sign is enough: a server bot has an id of 1 or more, a bundled bot has just a saved
// record.
bool VersusRaceButton::isPlayingAgainstBot() const {
  const auto& section = PlayerData().versus.data;
  return section.currentBotChallengeId >= 1 || !section.currentBotChallenge().is_null();
}

// Id 7 is a server bot, id 0 with a bot record is a bundled one, and id 0 without a record is a
// human opponent.
bool VersusRaceButton::isPlayingAgainstBundledBot() const {
  return isPlayingAgainstBot() && PlayerData().versus.data.currentBotChallengeId == 0;
}

// Books a settled duel: label, recent results, trophies and missions. The finishing path and a
// forfeit can both arrive here for the same duel, so the last booked id is remembered and a repeat
// does nothing. A challenge with an empty id is not covered by that check.
void VersusRaceButton::GiveRewards(const Duel::Challenge& mine, const std::optional<Duel::Challenge>& opponent) {
  // Any other status means that the outcome is still open, and nothing may be booked yet.
  if (mine.status != Duel::Challenge::Status::Rewarded && mine.status != Duel::Challenge::Status::ToBeDeleted) return;
  if (!mine.id.empty() && mine.id == rewardedChallengeId_) return;
  rewardedChallengeId_ = mine.id;
  const int32_t change = mine.trophiesWonOrLost;
  // A negative number brings its own minus sign, so just the gain needs a plus. Without a change
  // the label keeps its text.
  if (change != 0) SetText(trophiesLabel, change > 0 ? fmt::format("+{}", change) : std::to_string(change));
  const bool won = mine.won || change > 0;
  auto& section = PlayerData().versus;
  // Must come before the call to the tab: WonOrLostTrophies refreshes the list of recent duels,
  // which reads these results.
  section.data.AddMatchResult(ToJson(mine), won);
  section.Save();
  if (versusTab) versusTab->WonOrLostTrophies(change);
  // The only report of this duel's missions: the claim that may follow tells them nothing.
  auto& missions = MissionManager::instance();
  // A side without a finish time is reported to the missions as 0.
  const auto myTime = static_cast<float>(mine.finishTime.value_or(0));
  const auto theirTime = opponent ? static_cast<float>(opponent->finishTime.value_or(0)) : 0.0f;
  missions.OnFinishTimesCollected(myTime, theirTime, mine.levelId, GameModeType::Versus);
  missions.OnFinishDuelMatch(won, myTime);
}

// Books the rewards and then removes the duel. Claiming and plain deletion both end in
// DeleteAndClear; the difference is that a claim needs the server time and otherwise stops with an
// error popup, leaving the duel saved.
void VersusRaceButton::SetFinishedState() {
  Show(State::Finished);
  auto& section = PlayerData().versus.data;
  const std::optional<Duel::Challenge> mine = ReadSaved<Duel::Challenge>(section.currentChallenge());
  // Without a readable record there is no result to book, so the duel is just removed.
  if (!mine) {
    DeleteAndClear();
    return;
  }
  bool claim = false;
  if (isPlayingAgainstBot()) {
    const auto bot = ReadSaved<Duel::BotChallenge>(section.currentBotChallenge());
    const bool botTimed = bot && !bot->finishTimes.empty();
    std::optional<Duel::Challenge> botSide;
    if (botTimed) {
      // A bot has no challenge record of its own to compare with. An empty one with the finish
      // time filled in is enough, since GiveRewards reads nothing else from the opponent.
      botSide.emplace();
      botSide->finishTime = bot->finishTimes.back();
    }
    GiveRewards(*mine, botSide);
    // A bot without runs counts as beaten. Otherwise the player needs a time strictly below the
    // bot's: 40.0 against 41.5 claims, 41.5 against 41.5 does not, and no time of their own does
    // not either.
    if (!botTimed)
      claim = true;
    else if (mine->finishTime)
      claim = botSide->finishTime && *mine->finishTime < *botSide->finishTime;
  } else {
    const auto theirs = ReadSaved<Duel::Challenge>(section.currentOpponentChallenge());
    GiveRewards(*mine, theirs);
    // A missing opponent record counts as a win to claim; otherwise the player's challenge must
    // sort before the opponent's.
    claim = !theirs || mine->CompareTo(*theirs) < 0;
  }
  if (claim)
    OnClickClaim();
  else
    DeleteAndClear();
}

void VersusRaceButton::OnClickClaim() {
  if (PlayerData().versus.data.currentChallengeId.empty()) return;
  // The duel stays in the section, so a later InitState finds it still rewarded and tries again.
  // GiveRewards then recognises its id and books nothing twice.
  if (!TimeUtil::hasServerTime()) {
    if (auto* popup = Popup<GenericErrorPopup>::Open())
      popup->Init(Tr("Popup/GenericErrorPopup/NoConnection"), Tr("Popup/GenericErrorPopup/CheckConnection"), {});
    return;
  }
  DeleteAndClear();
}

// The order matters: the ids and the kind of opponent are read for the deleter while the section
// still has them, and then the section is cleared. InitState shows Loading while the deleter
// works, and Update calls it again afterwards.
void VersusRaceButton::DeleteAndClear() {
  auto& section = PlayerData().versus.data;
  const std::string mine = section.currentChallengeId.str();
  VersusDeleter* deleter = isPlayingAgainstBot()
                               ? VersusDeleter::DeleteBotChallenge(mine)
                               : VersusDeleter::DeleteChallenge(mine, section.currentOpponentChallengeId.str());
  versusDeleter_ = engine::Handle<engine::Component>(deleter);
  waitsForDeleter_ = true;
  ZarnNet::Glimra::UserData::Versus::ClearChallenge();
  InitState();
}

// Giving up costs trophies, so it is confirmed first. Any answer but Yes leaves the duel as it is.
void VersusRaceButton::OnClickForfeit() {
  AlertPopup* alert = AlertPopup::Show(DialogType::YesNo, "Popup/AlertPopup/GiveUp",
                                       "Popup/AlertPopup/GiveUpLoseTrophies", std::nullopt);
  if (!alert) return;
  engine::Handle<engine::Component> self(this);
  alert->promise()
      .Then([self](int32_t answer) {
        if (self && answer == static_cast<int32_t>(DialogResult::Yes))
          static_cast<VersusRaceButton*>(self.Get())->Forfeit();
      })
      .Fail([](const Tessolt::Value&) {});
}

// Gives up by asking the backend to finish the duel now, then books and deletes it without waiting
// for the window to end.
void VersusRaceButton::Forfeit() {
  Show(State::Loading);
  engine::Handle<engine::Component> self(this);
  const auto failed = [self](const Tessolt::Value& reason) {
    if (!self) return;
    auto* button = static_cast<VersusRaceButton*>(self.Get());
    const ZarnNet::RequestFailure* failure = AsFailure(reason);
    // With no usable answer the outcome is unknown, so the duel is kept and a retry offered. Any
    // other failure is the backend's refusal, and the duel is removed rather than left stuck.
    if (failure && (failure->result == ZarnNet::ResponseStatus::WEBREQUEST_ERROR ||
                    failure->result == ZarnNet::ResponseStatus::INVALID_RESPONSE)) {
      button->Show(State::NoConnection);
      return;
    }
    button->DeleteAndClear();
  };
  const auto answered = [self](const Duel::Challenge& mine, const Duel::Challenge& theirs, int32_t raceCount) {
    if (!self) return;
    auto* button = static_cast<VersusRaceButton*>(self.Get());
    // Books nothing unless the answer's status is Rewarded or ToBeDeleted; the duel is deleted in
    // either case.
    button->GiveRewards(mine, theirs);
    button->DeleteAndClear();
    button->SetRaceCount(raceCount);
  };
  SendFinishRequest(ZarnNet::Listener(this), isPlayingAgainstBot(), failed, answered);
  // Both steps stop, or Update would go on polling or send a finish request of its own beside this
  // one.
  isPollingChallenge = false;
  isFinishingChallenge = false;
}

// Shared by new races and resumed ones. The race needs the main assets, so matchmaking starts
// after they are present.
void VersusRaceButton::StartMatchmaking() {
  engine::Handle<engine::Component> self(this);
  DownloadAssets::EnsureDownloadCompleted(ZarnNet::Listener(this), AssetBundleGroup::main, true)
      .Then([self] {
        // Tested after the download and not before it, because two taps can both wait for the same
        // assets and just one of them may open a matchmaker.
        if (self && !VersusMatchmaker::current()) VersusMatchmaker::Matchmake();
      })
      .Fail([](const Tessolt::Value& reason) {
        engine::Log::Warning("Duel: the main assets did not download: " + Tessolt::ValueText(reason));
      });
}

// Offers to equip the best owned sled before racing. The offer never blocks the race: Yes, Cancel
// and a failed popup all go on to matchmaking, and only Yes changes the equipment.
void VersusRaceButton::OfferBetterSledThenMatchmake() {
  const int32_t best = BikeUpgrades().GetBestOwnedBikeTier();
  // Never offered as better: a sled at or below the equipped tier.
  if (best <= PlayerData().equipment.data.bikeTier) {
    StartMatchmaking();
    return;
  }
  std::string yes = Tr("Popup/GenericInfo/EquipBike");
  // This placeholder is filled by hand. A translation without it is shown unchanged.
  const std::string marker = "{[0]}";
  if (auto at = yes.find(marker); at != std::string::npos) yes.replace(at, marker.size(), std::to_string(best));
  engine::Handle<engine::Component> self(this);
  const auto go = [self] {
    if (self) static_cast<VersusRaceButton*>(self.Get())->StartMatchmaking();
  };
  GenericPopup::ShowNonLocalized(DialogType::YesNo, Tr("Menus/Events/Duel"), Tr("Popup/GenericInfo/YouHaveBetterBike"),
                                 yes, Tr("General/Cancel"))
      .Then([best, go](int32_t answer) {
        // Ownership is checked again at the moment of the answer, since the popup can have been
        // open for a while.
        if (answer == static_cast<int32_t>(DialogResult::Yes) && BikeUpgrades().OwnsBike(best)) {
          auto& equipment = PlayerData().equipment;
          equipment.data.bikeTier = best;
          equipment.data.storedEquippedBikeTier = best;
          equipment.Save();
        }
        go();
      })
      .Fail([go](const Tessolt::Value&) { go(); });
}

// From season 2 on, the first tap in a season shows the season notice in place of the sled offer.
// With season 3 and 2 stored the notice appears and 3 is stored; the next tap finds them equal and
// goes to the offer.
void VersusRaceButton::OnClickRace() {
  auto& section = PlayerData().versus;
  const int32_t season = section.data.season;
  if (season >= 2 && section.data.didShowPlacementIntroSeason != season) {
    // Saved before the popup opens, so the notice is not repeated if the game closes while it is
    // on screen.
    section.data.didShowPlacementIntroSeason = season;
    section.Save();
    AlertPopup* alert = AlertPopup::ShowNonLocalized(
        DialogType::Ok, LocalizationUtil::Translate("Popup/AlertPopup/NextVersusSeasonTitle", {std::to_string(season)}),
        Tr("Popup/AlertPopup/NextVersusSeasonText"), "", "", 30);
    Analytics::EventTrigger("duel", "next_versus_season_popup", "season_" + std::to_string(season));
    engine::Handle<engine::Component> self(this);
    // If the popup cannot open there is no promise to wait for, and the search starts straight
    // away so the tap is not lost.
    if (alert)
      alert->promise()
          .Then([self](int32_t) {
            if (self) static_cast<VersusRaceButton*>(self.Get())->StartMatchmaking();
          })
          .Fail([](const Tessolt::Value&) {});
    else
      StartMatchmaking();
    return;
  }
  OfferBetterSledThenMatchmake();
}

// Uses the same entry as a new race: with a duel saved in the section, the matchmaker resumes it
// instead of looking for an opponent.
void VersusRaceButton::OnClickResume() { StartMatchmaking(); }

// ---------------------------------------------------------------- the tab

std::optional<int32_t> VersusTab::SeasonDaysLeft(const std::string& endDate, const DateTime& now) {
  // An unreadable date gives no value, which UpdateCountdown treats differently from a season that
  // is over.
  auto parsed = GameSettingDates::Parse(endDate, ZarnothUtils::DateTimeKind::Utc);
  if (!parsed) return std::nullopt;
  const double days = (parsed.value() - now).TotalDays();
  // Rounded to the nearest day, not down: 1.6 days give 2, 0.4 gives 0, and so does -0.4, so a
  // season counts as over once it is more than half a day past its end.
  return static_cast<int32_t>(std::rint(days));
}

VersusTab* VersusTab::Build(engine::Transform& parent) {
  using widgets::Box;
  using widgets::Label;
  engine::RectTransform* root = Box(parent, {.name = "VersusTab", .stretch = widgets::Insets{}});
  // Switched off before the component is added, so that OnEnable, and with it Activate, waits
  // until the tab is shown with its widgets in place.
  root->gameObject().SetActive(false);
  auto* tab = root->gameObject().AddComponent<VersusTab>();
  auto label = [](engine::Transform& p, widgets::BoxDef box, float size, std::string text = {}) {
    return Label(*Box(p, box), {.fontSize = size, .text = std::move(text)});
  };
  engine::RectTransform* rank = Box(*root, {.name = "RankPanel", .position = {-500, 200}, .size = {500, 300}});
  widgets::Panel(*rank, {.color = {0.16f, 0.24f, 0.4f, 1}, .plain = true});
  tab->rankPanel = &rank->gameObject();
  // Badges start hidden and without a picture; ShowPicture turns them on when it finds one. They
  // take no taps, so they do not cover anything clickable.
  auto badge = [](engine::Transform& p, widgets::BoxDef box) {
    box.active = false;
    auto* image = Box(p, box)->gameObject().AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
  };
  tab->rankPanelBackground = badge(*rank, {.name = "RankPanelBackground", .stretch = widgets::Insets{}});
  // The background has to fill the whole panel, so it gives up the aspect ratio that badges keep.
  tab->rankPanelBackground->preserveAspect = false;
  tab->rankIcon = badge(*rank, {.name = "RankIcon", .position = {-160, 20}, .size = {150, 150}});
  tab->rankLabel = label(*rank, {.name = "RankLabel", .position = {80, 60}, .size = {320, 70}}, 44);
  tab->trophyCount = label(*rank, {.name = "TrophyCount", .position = {80, -30}, .size = {320, 70}}, 44);
  engine::RectTransform* next = Box(*root, {.name = "NextRank", .position = {0, 200}, .size = {400, 200}});
  tab->nextRankRoot = &next->gameObject();
  tab->nextRankIcon = badge(*next, {.name = "NextRankIcon", .position = {-140, 0}, .size = {100, 100}});
  tab->nextRankLabel = label(*next, {.name = "NextRankLabel", .position = {50, 40}, .size = {280, 60}}, 36);
  tab->nextRankTrophyCount = label(*next, {.name = "NextRankTrophies", .position = {50, -30}, .size = {280, 60}}, 36);
  tab->nextRankRoot->SetActive(false);
  tab->countdownText =
      label(*root, {.name = "Countdown", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {900, 60}}, 34);
  // Sits at the same position as the rank panel. Activate shows one or the other, depending on
  // whether placement races remain.
  engine::RectTransform* placement =
      Box(*root, {.name = "PlacementPanel", .position = {-500, 200}, .size = {500, 200}});
  tab->placementPanel = &placement->gameObject();
  tab->placementLabel = label(*placement, {.name = "Progress", .position = {0, 60}, .size = {300, 60}}, 36);
  for (int i = 0; i < 6; ++i) {
    // Six pips, 80 apart and centred: x runs from -200 for the first to 200 for the last.
    engine::RectTransform* pip = Box(*placement, {.name = fmt::format("Pip{}", i),
                                                  .position = {-200.0f + 80.0f * static_cast<float>(i), -30},
                                                  .size = {60, 40}});
    tab->placementPips[static_cast<size_t>(i)] = pip->gameObject().AddComponent<engine::Image>();
    pip->gameObject().AddComponent<engine::PlainColour>();
  }
  tab->placementPanel->SetActive(false);
  // The bar over the floors.
  engine::RectTransform* barRoot =
      Box(*root, {.name = "ProgressBar", .position = {0, -60}, .size = {1400, 60}, .active = false});
  tab->progressBar = barRoot->gameObject().AddComponent<VersusProgressBar>();
  tab->progressBar->bar = barRoot;
  widgets::Panel(*barRoot, {.color = {0.2f, 0.2f, 0.25f, 1}, .plain = true});
  // Anchor and pivot are both at the left edge, so when SetTrophyCount widens the fill it grows to
  // the right from the start of the bar.
  tab->progressBar->fill = Box(*barRoot, {.name = "Fill", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {0, 60}});
  widgets::Panel(*tab->progressBar->fill, {.color = {0.3f, 0.8f, 0.35f, 1}, .plain = true});
  tab->progressBar->progressArrow =
      Box(*barRoot, {.name = "Arrow", .anchor = {0, 0.5f}, .position = {0, -50}, .size = {40, 40}});
  widgets::Label(*tab->progressBar->progressArrow, {.fontSize = 30, .text = "^"});
  tab->progressBar->trophyCount =
      label(*barRoot, {.name = "TrophyCount", .anchor = {0, 0.5f}, .position = {-100, 0}, .size = {180, 50}}, 30);
  tab->progressBar->rewardTemplate = Box(*barRoot, {.name = "RewardTemplate", .anchor = {0, 0.5f}, .size = {100, 40}});
  // The race button's states.
  engine::RectTransform* button =
      Box(*root, {.name = "VersusRaceButton", .anchor = {0.5f, 0}, .position = {0, 200}, .size = {700, 160}});
  auto* race = button->gameObject().AddComponent<VersusRaceButton>();
  tab->raceButton = race;
  race->versusTab = tab;
  // Each state gets a root over the whole button, all switched off; VersusRaceButton::Show turns
  // on the one that applies.
  auto state = [&](const char* name) {
    return &Box(*button, {.name = name, .stretch = widgets::Insets{}, .active = false})->gameObject();
  };
  race->playNewRoot = state("PlayNew");
  race->loadingRoot = state("Loading");
  race->waitingRoot = state("Waiting");
  race->noConnectionRoot = state("NoConnection");
  label(*engine::AsRect(*race->loadingRoot), {.name = "Label", .size = {600, 80}}, 40, "...");
  // The click handlers keep this handle and test it, so a click that arrives after the button is
  // destroyed does nothing.
  engine::Handle<engine::Component> self(race);
  race->playNewButton = PopupLayout::Button(*engine::AsRect(*race->playNewRoot),
                                            {.name = "RaceButton", .size = {500, 120}}, Tr("Menus/VersusTab/Race"));
  race->playNewButton->onClick.AddListener([self] {
    if (self) static_cast<VersusRaceButton*>(self.Get())->OnClickRace();
  });
  race->resumeButton = PopupLayout::Button(*engine::AsRect(*race->waitingRoot),
                                           {.name = "ResumeButton", .position = {0, 30}, .size = {500, 100}},
                                           Tr("Menus/VersusTab/Resume"));
  race->resumeButton->onClick.AddListener([self] {
    if (self) static_cast<VersusRaceButton*>(self.Get())->OnClickResume();
  });
  race->timeLeftLabel =
      label(*engine::AsRect(*race->waitingRoot), {.name = "TimeLeft", .position = {0, -50}, .size = {600, 50}}, 30);
  race->forfeitButton = PopupLayout::Button(*engine::AsRect(*race->waitingRoot),
                                            {.name = "ForfeitButton", .position = {450, 30}, .size = {300, 100}},
                                            Tr("Popup/AlertPopup/GiveUp"));
  race->forfeitButton->onClick.AddListener([self] {
    if (self) static_cast<VersusRaceButton*>(self.Get())->OnClickForfeit();
  });
  race->trophiesLabel = label(*button, {.name = "Trophies", .position = {0, 120}, .size = {300, 50}}, 36);
  engine::Button* retry = PopupLayout::Button(*engine::AsRect(*race->noConnectionRoot),
                                              {.name = "RetryButton", .size = {500, 120}}, Tr("Menus/VersusTab/Retry"));
  retry->onClick.AddListener([self] {
    if (self) static_cast<VersusRaceButton*>(self.Get())->OnClickRetry();
  });
  // Takes the same place as the race button. Activate keeps exactly one of the two visible.
  tab->enterNewSeasonButton = PopupLayout::Button(
      *root, {.name = "EnterNewSeasonButton", .anchor = {0.5f, 0}, .position = {0, 200}, .size = {500, 120}},
      Tr("Menus/VersusTab/NextSeason"));
  engine::Handle<engine::Component> alive(tab);
  tab->enterNewSeasonButton->onClick.AddListener([alive] {
    if (alive) static_cast<VersusTab*>(alive.Get())->OnClickEnterNewSeason();
  });
  tab->enterNewSeasonButton->gameObject().SetActive(false);
  tab->displayReward = VersusTabOfferDisplay::Build(*root);
  tab->winStreakScroller = VersusWinStreakScroller::Build(*root);
  tab->leaderboard = VersusLeaderboard::Build(*root);
  tab->leaderboard->Init();
  engine::Button* board =
      PopupLayout::Button(*root, {.name = "LeaderboardButton", .position = {560, 380}, .size = {400, 90}},
                          Tr("Menus/VersusTab/Leaderboard"));
  board->onClick.AddListener([alive = engine::Handle<engine::Component>(tab)] {
    if (alive) static_cast<VersusTab*>(alive.Get())->OnClickLeaderboard();
  });
  engine::Button* rewards = PopupLayout::Button(
      *root, {.name = "RewardsButton", .position = {-560, 380}, .size = {400, 90}}, Tr("Menus/VersusTab/Rewards"));
  rewards->onClick.AddListener([alive = engine::Handle<engine::Component>(tab)] {
    if (alive) static_cast<VersusTab*>(alive.Get())->OnClickShowDuelRewards();
  });
  // Creation: an empty rank until one is known.
  SetText(tab->trophyCount, "");
  SetText(tab->rankLabel, "");
  return tab;
}

void VersusTab::OnEnable() { Activate(); }

// Brings the whole tab up to date, on showing it and after a change of season or placement
// results. Saved figures are drawn first so the tab is not empty while the backend is asked.
void VersusTab::Activate() {
  auto& section = PlayerData().versus;
  // With no results from the old season there is nothing left to look at, so the new one is
  // entered without asking. Otherwise the player keeps the old standing until they press the
  // button.
  if (section.data.isNewSeason() && section.data.matchResults.empty()) {
    section.data.EnterNewSeason();
    section.Save();
  }
  // Without a tier there is no rank to show yet, and the labels stay empty until the backend
  // answers.
  if (section.data.tier > 0) {
    SetTrophyCount(section.data.tier, section.data.trophies);
    if (leaderboard) leaderboard->UpdateLeaderboard(section.data.tier);
  }
  DownloadTrophyCount();
  if (winStreakScroller) winStreakScroller->Refresh();
  const bool waiting = section.data.isNewSeason();
  if (raceButton) {
    raceButton->gameObject().SetActive(!waiting);
    raceButton->InitState();
  }
  if (enterNewSeasonButton) enterNewSeasonButton->gameObject().SetActive(waiting);
  UpdateCountdown();
  const bool placing = section.data.willHavePlacementRace();
  SetShown(rankPanel, !placing);
  SetShown(placementPanel, placing);
  if (placing) {
    // A pip is green for a win, red for a loss and grey for a race still to come: one win and one
    // loss give green, red and four grey pips, with a label starting "2/".
    const auto& wins = section.data.placementWins;
    for (size_t i = 0; i < placementPips.size(); ++i)
      if (placementPips[i])
        placementPips[i]->color =
            i < wins.size() ? (wins[i] ? engine::Color{0.2f, 0.8f, 0.3f, 1} : engine::Color{0.85f, 0.2f, 0.2f, 1})
                            : engine::Color{0.35f, 0.38f, 0.45f, 1};
    SetText(placementLabel, fmt::format("{}/{}", wins.size(), ZarnNet::Glimra::UserData::Versus::maxPlacementMatches));
  }
}

void VersusTab::UpdateCountdown() {
  if (countdownHidden) return;
  const std::string endDate = GameABTests::duel().seasonEndDate.Get();
  const std::optional<int32_t> days = SeasonDaysLeft(endDate, TimeUtil::serverTime());
  // The text on screen is left as it was; a bad date does not hide the countdown.
  if (!days) {
    engine::Log::Error("Missing end date (VersusTab.OnEnable)");
    return;
  }
  if (*days < 0) {
    // Hidden for the tab's life: a later activation only turns the text back on.
    if (countdownText) countdownText->gameObject().SetActive(false);
    countdownHidden = true;
    countdown.reset();
    return;
  }
  // From 1 day up the text counts days; 0, which covers about half a day on either side of the
  // end, uses the other wording. The pair is kept for StatusLine.
  const char* term = *days >= 1 ? seasonEndsTerm : seasonSoonEndsTerm;
  countdown = std::pair<std::string, int32_t>{term, *days};
  SetText(countdownText, LocalizationUtil::Translate(term, {std::to_string(*days)}));
}

// Stores the figures and redraws all that depends on them. Returns true when they differed from
// the saved ones and the section was therefore saved, which lets DownloadTrophyCount avoid saving
// twice.
bool VersusTab::SetTrophyCount(int32_t tier, int32_t trophies) {
  auto& section = PlayerData().versus;
  bool changed = false;
  if (section.data.tier != tier || section.data.trophies != trophies) {
    section.data.tier = tier;
    section.data.trophies = trophies;
    section.Save();
    changed = true;
  }
  shownTier = tier;
  const std::optional<VersusRanking::Ranking> ranking = VersusRanking::GetRanking(tier);
  // Compared with the label and not with the saved figures: on the first showing these already
  // match the section while the label is still empty.
  if (trophyCount && trophyCount->text() != std::to_string(trophies)) {
    SetText(trophyCount, std::to_string(trophies));
    if (leaderboard) leaderboard->UpdateLeaderboard(tier);
  }
  if (ranking) SetText(rankLabel, Tr(ranking->localizationKey));
  ShowBadge(rankIcon, tier);
  if (ladderBackgroundIcons.icons.empty()) ladderBackgroundIcons = VersusLadderIcons::BackgroundsFromRankings();
  ShowPicture(rankPanelBackground, ladderBackgroundIcons.GetSprite(tier));
  nextTier.reset();
  // Floors are counted from 0 and tiers from 1, so the floor of the next tier sits at the current
  // tier's number: in tier 3 the next is 4 and its floor is entry 3. Both bounds are needed, for
  // the top rank and for a floor list shorter than the ranks.
  const int32_t number = ranking ? ranking->tierNumber : tier;
  if (tierTrophiesFloor && number < VersusRanking::maxRank() &&
      number < static_cast<int32_t>(tierTrophiesFloor->size())) {
    nextTier = number + 1;
    SetShown(nextRankRoot, true);
    SetText(nextRankTrophyCount, std::to_string((*tierTrophiesFloor)[static_cast<size_t>(number)]));
    if (auto nextRanking = VersusRanking::GetRanking(number + 1))
      SetText(nextRankLabel, Tr(nextRanking->localizationKey));
    ShowBadge(nextRankIcon, number + 1);
  } else {
    SetShown(nextRankRoot, false);
  }
  // The floors come with the backend's answer, so the bar and the next rank stay hidden until the
  // first one arrives.
  if (tierTrophiesFloor && progressBar) progressBar->SetTrophyCount(trophies, *tierTrophiesFloor);
  if (displayReward && gameObject().activeInHierarchy())
    displayReward->Initialize(VersusRewards::GetNextRankUpReward(tier, section.data.season));
  return changed;
}

void VersusTab::ShowBadge(engine::Image* icon, int32_t tier) {
  if (!icon) return;
  // The icon names are collected on first use and then kept for later badges.
  if (ladderIcons.icons.empty()) ladderIcons = VersusLadderIcons::FromRankings();
  ShowPicture(icon, ladderIcons.GetSprite(tier));
}

void VersusTab::ShowPicture(engine::Image* icon, const std::string& name) {
  if (!icon) return;
  icon->sprite = widgets::IconSprite(name);
  // No white box for a badge the atlas lacks.
  icon->gameObject().SetActive(icon->sprite != nullptr);
}

// Asks for the backend's figures, which then replace the local ones. The season is noted when the
// request is made, to recognise an answer that comes too late. A failure is silent and leaves the
// saved figures on screen.
void VersusTab::DownloadTrophyCount() {
  const int32_t season = PlayerData().versus.data.season;
  engine::Handle<engine::Component> self(this);
  Duel::GetTrophies::SendRequest(ZarnNet::Listener(this), false, [season](Duel::GetTrophiesRequest& r) {
    r.season = season;
  }).Fail([](const Tessolt::Value&) {
    }).Done([self, season](const std::shared_ptr<Duel::GetTrophiesResponse>& answer) {
    if (!self || !answer) return;
    auto* tab = static_cast<VersusTab*>(self.Get());
    auto& section = PlayerData().versus;
    // The player may have entered the next season while the request was out; old trophies must not
    // overwrite the new season's.
    if (section.data.season != season) return;
    // Set before SetTrophyCount, which needs the floors for the next rank and the bar.
    tab->tierTrophiesFloor = answer->tierTrophiesFloor;
    // Comes before SetTrophyCount so that a save made there already includes the placement
    // results. If nothing was saved there, it is done below.
    const bool placementChanged = section.data.SetPlacementWins(answer->trophyCount.placementWins);
    const bool saved = tab->SetTrophyCount(answer->trophyCount.tier, answer->trophyCount.trophies);
    if (placementChanged) {
      if (!saved) section.Save();
      // Activate sends this request once more. The round ends when an answer brings no change in
      // the placement results.
      tab->Activate();
    }
    VersusRewards::GiveRankUpRewards(answer->trophyCount.tier, season);
  });
}

void VersusTab::WonOrLostTrophies(int32_t wonOrLost) {
  auto& section = PlayerData().versus.data;
  // A local estimate that never drops below 0: 5 trophies and a loss of 12 give 0. The download
  // that follows corrects it, along with the tier, which is left alone here.
  section.trophies = std::max(0, section.trophies + wonOrLost);
  SetTrophyCount(section.tier, section.trophies);
  DownloadTrophyCount();
  if (winStreakScroller) winStreakScroller->Refresh();
}

void VersusTab::OnClickEnterNewSeason() {
  const int32_t season = GameABTests::duel().season.Get();
  AlertPopup* alert = AlertPopup::ShowNonLocalized(
      DialogType::YesNo,
      LocalizationUtil::Translate("Popup/AlertPopup/NextVersusSeasonTitle", {std::to_string(season)}),
      Tr("Popup/AlertPopup/NextVersusSeasonText"), Tr("Menus/VersusTab/NextSeason"), Tr("General/Button/Close"), 30);
  if (!alert) return;
  engine::Handle<engine::Component> self(this);
  alert->promise()
      .Then([self](int32_t answer) {
        if (!self || answer != static_cast<int32_t>(DialogResult::Yes)) return;
        auto& section = PlayerData().versus;
        section.data.EnterNewSeason();
        // This dialog already showed the same title and text as the notice in OnClickRace, so it
        // is marked as seen for the season just entered.
        section.data.didShowPlacementIntroSeason = section.data.season;
        section.Save();
        // Needed to swap the season button for the race button and to load the new season's
        // figures.
        static_cast<VersusTab*>(self.Get())->Activate();
      })
      .Fail([](const Tessolt::Value&) {});
}

void VersusTab::OnClickLeaderboard() {
  if (auto* menu = Menu<VersusLeaderboardMenu>::Open()) menu->Init();
}

void VersusTab::OnClickShowDuelRewards() {
  // Without floors from the backend the popup would have no steps to show, so the tap does
  // nothing.
  if (!progressBar || progressBar->tierTrophiesFloor.empty()) return;
  if (auto* popup = Popup<ShowDuelRewardsPopup>::Open())
    popup->Init(displayReward ? displayReward->GetItemToSpriteDict() : std::map<std::string, std::string>{},
                progressBar->trophies, progressBar->tierTrophiesFloor, PlayerData().versus.data.season);
}

// A one-line summary of the visible tab, for instance starting "dueltab tier 3 trophies 350 next 4
// bar 0.5". A dash stands for a next tier or bar that is not known yet, and "hidden" for a
// countdown that has not been set or has run out.
std::string VersusTab::StatusLine() {
  VersusTab* tab = nullptr;
  for (VersusTab* t : engine::FindObjectsOfType<VersusTab>(false))
    if (t->gameObject().activeInHierarchy()) tab = t;
  if (!tab) return "dueltab none";
  const auto& section = PlayerData().versus.data;
  const std::string countdown =
      tab->countdown ? fmt::format("{} {}", tab->countdown->first, tab->countdown->second) : std::string("hidden");
  return fmt::format("dueltab tier {} trophies {} next {} bar {} countdown {} button {}", section.tier,
                     section.trophies, tab->nextTier ? std::to_string(*tab->nextTier) : std::string("-"),
                     tab->progressBar && tab->progressBar->isInitialized
                         ? fmt::format("{:g}", tab->progressBar->value())
                         : std::string("-"),
                     countdown, tab->raceButton ? VersusRaceButton::StateName(tab->raceButton->state()) : "none");
}
