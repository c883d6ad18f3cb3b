/*
 * Shows one day of the daily dash and starts its races. Init settles the date and either shows a
 * shipped level or has LoadSeason fetch the season; both end in Refresh, which redraws the whole
 * screen from `shownDate`, `displayDay`, `displaySeason` and the saved progress. Update keeps the
 * countdowns going and, through UpdateTimerTexts, loads the season again when the day runs out.
 * The race button and both replay paths meet in Launch, which covers the screen, puts the menus
 * away and loads the game, or brings everything back on failure.
 */
#include "menus/dailydash/DailyDashMenu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "core/Time.h"
#include "level/LevelData.h"
#include "menus/dailydash/DailyDashLeaderboardMenu.h"
#include "menus/dailydash/DailyDashMenuPlacement.h"
#include "menus/dailydash/DailyDashRewardTemplate.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "level/LevelMeta.h"
#include "net/UserRecords.h"
#include "level/manager/LevelManager.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "progression/ProgressionServices.h"
#include "race/modes/DailyDashMode.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/Popup.h"
#include "ui/framework/PopupLayout.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/Analytics.h"

using ZarnNet::Glimra::UserData::DailyDash;
using ZarnNet::Glimra::UserData::DailyDashClock;
using ZarnothUtils::DateTime;

namespace {

constexpr const char* kTitleTerm = "Menu/DailyDashMenu/Title";
// A tick is 100 nanoseconds, so a second has 10,000,000 of them and a minute sixty times that.
constexpr int64_t kTicksPerMinute = 600'000'000;

std::string Term(const char* term) { return LocalizationManager::GetTranslation(term); }

// Every `marker` of the text replaced by `value`.
std::string Replaced(std::string text, std::string_view marker, std::string_view value) {
  // The search goes on behind the inserted value, so a value that itself contains the marker is
  // not replaced again. The marker must not be empty, since an empty one is found at every step
  // and the loop would not end.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

// A term whose parameter "0" is `value`.
std::string TermWith(const char* term, std::string_view value) { return Replaced(Term(term), "{[0]}", value); }

// The opponents' names by their line of the day.
constexpr const char* kOpponentNames[] = {"Sasquatch", "Yeti", "Wendigo"};

// A reason that is already a string is used word for word; other kinds go through the library's
// own text form.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// Brings the menu's backdrop in or takes it away. Without a service for it the promise is simply
// resolved, so that callers can chain the next step in either case.
Tessolt::Promise<> Background(bool load) {
  const auto& services = ProgressionServices::Get();
  const auto& step = load ? services.loadMenuBackground : services.unloadMenuBackground;
  if (step) return step();
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

// Every label starts 1400 wide and centred. The side labels are narrowed by their caller
// afterwards.
engine::Text* Label(engine::RectTransform& parent, const char* name, engine::Vector2 at, int size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta({1400, 140});
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  // Labels take no clicks, so that their wide boxes do not block buttons they overlap.
  text->raycastTarget = false;
  return text;
}

// Builds the screen without any day's data; Refresh fills it later. The race button, the advert
// part and the next day part share the height -250, and Refresh decides which of them is active.
engine::Handle<engine::GameObject> MakeMenu() {
  MenuShell<DailyDashMenu> shell({.tint = engine::Color{0.1f, 0.12f, 0.2f, 1.0f}});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  DailyDashMenu* menu = shell.menu;
  engine::Text* title = Label(*rt, "Title", {0, 300}, 80);
  title->bold = true;
  LocalizeLabel(*title, kTitleTerm);
  menu->trackNameText = Label(*rt, "TrackName", {0, 190}, 56);
  menu->trackTierText = Label(*rt, "TrackTier", {0, 120}, 36);
  menu->attemptsText = Label(*rt, "AttemptsText", {0, 75}, 48);
  menu->trackDateLabel = Label(*rt, "TrackDate", {-620, 300}, 44);
  menu->trackDateLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({560, 100});
  menu->creatorLabel = Label(*rt, "Creator", {-620, 230}, 30);
  menu->creatorLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({560, 60});
  menu->trackExpireLabel = Label(*rt, "TrackExpire", {620, 300}, 32);
  menu->trackExpireLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({560, 60});
  menu->nextSeasonTimerLabel = Label(*rt, "NextSeasonTimer", {620, 240}, 28);
  menu->nextSeasonTimerLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({560, 60});
  menu->placementRoot = engine::AsRect(*engine::CreateUIObject("Placements", rt));
  menu->placementRoot->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  menu->placementRoot->SetAnchoredPosition({0, -80});
  // Room for four rows, matching the offsets that UpdatePlacements works out.
  menu->placementRoot->SetSizeDelta({900, 4 * DailyDashMenu::placementStride});
  menu->raceButton =
      PopupLayout::Button(*rt, {.name = DailyDashMenu::raceButtonName, .position = {0, -250}, .size = {420, 130}},
                          Term("Menu/DailyDashMenu/Race"));
  menu->leaderboardButton = PopupLayout::Button(
      *rt, {.name = DailyDashMenu::leaderboardButtonName, .position = {500, -250}, .size = {420, 130}},
      Term("Glimra Menus/DailyDashMenu/Leaderboard"));
  engine::RectTransform* ad = engine::AsRect(*engine::CreateUIObject("WatchAdRoot", rt));
  ad->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  ad->SetAnchoredPosition({0, -250});
  ad->SetSizeDelta({1000, 130});
  menu->watchAdRoot = &ad->gameObject();
  menu->watchAdButton = PopupLayout::Button(
      *ad, {.name = DailyDashMenu::watchAdButtonName, .position = {-220, 0}, .size = {420, 130}}, Term("Watch Ad"));
  menu->watchAdTimerLabel = Label(*ad, "WatchAdTimer", {260, 0}, 32);
  menu->watchAdTimerLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({520, 130});
  // Starts hidden, as does the next day part below, so that neither shows before Refresh has
  // looked at the day's attempts.
  menu->watchAdRoot->SetActive(false);
  engine::RectTransform* next = engine::AsRect(*engine::CreateUIObject("NextDayRoot", rt));
  next->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  next->SetAnchoredPosition({0, -250});
  next->SetSizeDelta({1000, 130});
  menu->nextDayRoot = &next->gameObject();
  engine::Button* nextDay =
      PopupLayout::Button(*next, {.name = DailyDashMenu::nextDayButtonName, .position = {-220, 0}, .size = {420, 130}},
                          Term("Glimra Menus/DailyDashMenu/Continue"));
  menu->nextDayLabel = Label(*next, "NextDayLabel", {260, 0}, 32);
  menu->nextDayLabel->GetComponent<engine::RectTransform>()->SetSizeDelta({520, 130});
  menu->nextDayRoot->SetActive(false);
  engine::Button* info = PopupLayout::Button(
      *rt, {.name = DailyDashMenu::infoButtonName, .position = {-860, -250}, .size = {130, 130}}, "?");
  engine::Button* replay = PopupLayout::Button(
      *rt, {.name = DailyDashMenu::watchReplayButtonName, .position = {-560, -250}, .size = {420, 130}},
      Term("Menus/EndRaceMenu/Watch"));
  engine::RectTransform* strip = engine::AsRect(*engine::CreateUIObject("RewardScroll", rt));
  strip->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  strip->SetAnchoredPosition({-60, -430});
  strip->SetSizeDelta({1400, 230});
  // At one percent opacity this is hardly visible, but it gives the strip a graphic over its whole
  // area and not just where tiles are.
  strip->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  strip->gameObject().AddComponent<engine::RectMask2D>();
  menu->rewardScroll = strip->gameObject().AddComponent<engine::ScrollRect>();
  menu->rewardScroll->vertical = false;
  menu->rewardContentRoot = engine::AsRect(*engine::CreateUIObject("RewardContent", strip));
  // Anchor and pivot are both at the left edge, so the content grows to the right when
  // UpdateRewards sets its width and the first tile stays where scrolling begins.
  menu->rewardContentRoot->SetAnchors({0, 0.5f}, {0, 0.5f});
  menu->rewardContentRoot->SetPivot({0, 0.5f});
  menu->rewardContentRoot->SetSizeDelta({0, 230});
  menu->rewardScroll->content = menu->rewardContentRoot;
  // The season's last reward stands beside the strip and does not scroll with the others.
  menu->finalReward = DailyDashRewardTemplate::Create(*rt, "FinalReward");
  engine::AsRect(menu->finalReward->transform())->SetAnchoredPosition({820, -430});
  menu->finalReward->gameObject().SetActive(false);
  DailyDashMenu* self = menu;
  // Launch reports a failed start itself, so the rejection needs no further handling here. The
  // same holds for the replay button below.
  menu->raceButton->onClick.AddListener([self] { self->StartRace().Fail([](const Tessolt::Value&) {}); });
  menu->leaderboardButton->onClick.AddListener([self] { self->OpenLeaderboard(); });
  menu->watchAdButton->onClick.AddListener([self] { self->OnClickWatchAd(); });
  nextDay->onClick.AddListener([self] { self->OnClickNextDay(); });
  info->onClick.AddListener([self] { self->OnClickInfo(); });
  replay->onClick.AddListener([self] { self->OnClickWatchReplay().Fail([](const Tessolt::Value&) {}); });
  return go;
}

// "M:SS.fff", floored to the millisecond.
std::string RaceTime(float seconds) {
  // The product is formed in double, as float could round it up to the next millisecond. For 75.5
  // seconds it is 75500, which gives 1 minute, 75 % 60 = 15 seconds and 500 milliseconds:
  // "1:15.500".
  const auto ms = static_cast<int64_t>(std::floor(static_cast<double>(seconds) * 1000.0));
  return fmt::format("{}:{:02}.{:03}", ms / 60000, (ms / 1000) % 60, ms % 1000);
}

DailyDashMenu* ShownMenu() { return dynamic_cast<DailyDashMenu*>(Menu<>::current()); }

}  // namespace

// A season is one calendar month, named by its first day. This bare one, without days or rewards,
// serves races on a level that belongs to no loaded season.
DailyDashSeason DailyDashMenu::SeasonOf(const DateTime& date) {
  DailyDashSeason season;
  season.date = DateTime(date.Year(), date.Month(), 1);
  return season;
}

// Makes sure the saved progress is at the given date's season. It comes before Refresh, which
// reads the day's attempts from that progress.
void DailyDashMenu::PrepareSeason(const DateTime& date) {
  auto& section = PlayerData().dailyDash;
  section.data.CreateAndMoveToSeason(date);
  section.Save();
}

// Picks a shipped level by the day of the month, starting over when the levels run out: with 20
// levels, day 31 gives 30 % 20 = 10, the eleventh. The result is empty without a level manager or
// levels, and Refresh then keeps the race button disabled.
std::string DailyDashMenu::DayLevelOf(const DateTime& date) {
  if (!LevelManager::hasInstance()) return {};
  // The skill school's training courses ("drillyard_...") ship among the built-in levels but are
  // no day's track.
  std::vector<std::string> ids;
  for (const auto& [id, meta] : LevelManager::instance()->bundledLevelMetas)
    if (!id.starts_with("drillyard_")) ids.push_back(id);
  if (ids.empty()) return {};
  return ids[static_cast<size_t>(date.Day() - 1) % ids.size()];
}

// Runs on entering and again from Update once the server's time is known. A date already set, by
// ShowDay or an earlier entry, is kept.
void DailyDashMenu::Init() {
  // Without the server's time there is no today to show.
  if (!shownDate && !ZarnothUtils::TimeUtil::hasServerTime()) {
    Refresh();
    return;
  }
  if (!shownDate) shownDate = DailyDashClock::now().Date();
  PrepareSeason(*shownDate);
  // A level named by the caller, or no content host: a shipped level stands in for the season's.
  if (!shownLevelId.empty() || !DailyDashManager::seasonBaseURI()) {
    if (shownLevelId.empty()) shownLevelId = DayLevelOf(*shownDate);
    Refresh();
    return;
  }
  LoadSeason();
}

// Needs `shownDate` to be set. The screen is drawn at once with what is known and again when the
// season arrives; on failure the menu closes with a message.
void DailyDashMenu::LoadSeason() {
  const DateTime date = *shownDate;
  // A day loaded for another date must not stay on screen under the new one. A day of the same
  // date is kept, so that a reload does not blank the screen.
  if (displayDay && displayDay->date.Date() != date) displayDay.reset();
  Refresh();
  engine::Handle<DailyDashMenu> self(this);
  DailyDashManager::instance()
      ->GetSeason(engine::Handle<engine::Component>(this), date)
      .Then([self, date](const DailyDashSeason& season) {
        // The menu may have been closed while the season was loading.
        if (!self) return;
        const DailyDashDay* day = season.GetDay(date);
        // The season can be there without this day in it. The message then names the day of the
        // month, and the menu closes because there is nothing to race.
        if (!day) {
          std::string text = Term("Glimra Menus/DailyDashMenu/DayNotAvailableForDownload");
          if (auto at = text.find("{[NUMBER]}"); at != std::string::npos)
            text.replace(at, 10, fmt::format("{}", date.Day()));
          self->FailAndClose(text);
          return;
        }
        self->displaySeason = season;
        self->displayDay = *day;
        // These flags must be right before Refresh below, because it ends in UpdateTimerTexts,
        // which reads both of them.
        if (DailyDashManager::IsDateActive(date)) {
          self->isCurrentDayExpired = false;
          const DailyDash::Day* progress = PlayerData().dailyDash.data.GetDayProgress(date);
          // True only when the attempts are used up and a further advert is allowed today but not
          // yet. This is what makes UpdateTimerTexts show the countdown to the next advert.
          self->isWaitingForAdTimer = progress && progress->remainingAttempts() <= 0 &&
                                      DailyDashManager::CanWatchMoreAdsToday(date) &&
                                      !DailyDashManager::CanWatchAd(date);
        } else {
          // Tells UpdateTimerTexts that the end of the day has been dealt with. Otherwise it would
          // ask for the season once more.
          self->isCurrentDayExpired = true;
        }
        self->Refresh();
      })
      .Fail([self](const Tessolt::Value& reason) {
        engine::Log::Warning("The daily dash season did not load: " + ReasonText(reason));
        if (self) self->FailAndClose(Term("Glimra Menus/DailyDashMenu/NoSeasonAvailable"));
      });
}

// The alert is opened on its own and not as part of this menu, so the player can still read it
// after the menu has closed.
void DailyDashMenu::FailAndClose(const std::string& message) {
  AlertPopup::ShowNonLocalized(message);
  Close();
}

// Init comes after the base class has done its part, because it may already close the menu or open
// a popup.
void DailyDashMenu::BeforeEnter() {
  Menu<DailyDashMenu>::BeforeEnter();
  Init();
}

void DailyDashMenu::Update() {
  // Entering without the server's time left the screen without a date; this tries again as soon as
  // the time is there.
  if (!shownDate && ZarnothUtils::TimeUtil::hasServerTime()) Init();
  if (scrollPending_ && rewardScroll) {
    // A frame after filling, once the strip's sizes are laid out.
    scrollPending_ = false;
    const int32_t tiles = static_cast<int32_t>(rewardList.size());
    // The content's width is worked out from the tile count, in the same way as in UpdateRewards.
    const float position = RewardScrollPosition(tiles, engine::AsRect(rewardScroll->transform())->rect().width,
                                                static_cast<float>(tiles) * rewardTileStride, currentReward_);
    rewardScroll->SetNormalizedPosition({position, rewardScroll->normalizedPosition().y});
  }
  // The texts change once a second, which spares building localized strings on every frame.
  textUpdateTimer -= engine::Time::deltaTime();
  if (textUpdateTimer <= 0) {
    textUpdateTimer = 1;
    UpdateTimerTexts();
  }
}

// Returns true when it asked for the season again, which also redraws the screen. Without the
// server's time the countdowns are blanked, since the device's clock could show a wrong remaining
// time.
bool DailyDashMenu::UpdateTimerTexts() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) {
    for (engine::Text* label : {trackExpireLabel, watchAdTimerLabel, nextSeasonTimerLabel})
      if (label) label->SetText("");
    return false;
  }
  if (!shownDate || !displayDay) return false;
  const DateTime now = DailyDashManager::now();
  // Midnight at the start of the next month: for a day in June, 1 June plus 30 days is 1 July.
  const DateTime seasonEnd = DateTime(shownDate->Year(), shownDate->Month(), 1)
                                 .AddDays(DateTime::DaysInMonth(shownDate->Year(), shownDate->Month()));
  if (nextSeasonTimerLabel)
    nextSeasonTimerLabel->SetText(
        now > seasonEnd ? Term("Glimra Menus/DailyDashMenu/NextSeasonExpired")
                        : TermWith("Glimra Menus/DailyDashMenu/NextSeasonIn",
                                   ZarnothUtils::TimeUtil::ToStringCountdownDays_localized(seasonEnd - now)));
  // A day ends at the midnight that follows it, by the same clock that `now` comes from.
  const DateTime dayEnd = shownDate->Date().AddDays(1);
  if (dayEnd > now) {
    if (trackExpireLabel)
      trackExpireLabel->SetText(TermWith("Glimra Menus/DailyDashMenu/TrackExpire",
                                         ZarnothUtils::TimeUtil::ToStringCountdownDays_localized(dayEnd - now)));
    if (!isCurrentDayExpired && isWaitingForAdTimer) {
      const auto left = DailyDashManager::GetTimeUntilNextAd(*shownDate);
      if (left && left->ticks < 0) {
        LoadSeason();
        return true;
      }
      // Stays empty when no waiting time is given, and so clears an earlier countdown.
      std::string text;
      if (left) {
        text = Term("Glimra Menus/DailyDashMenu/AdAvailableIn");
        if (auto at = text.find("{[TIME]}"); at != std::string::npos)
          text.replace(at, 8, ZarnothUtils::TimeUtil::ToStringCountdownDays_localized(*left));
      }
      if (watchAdTimerLabel) watchAdTimerLabel->SetText(text);
    }
    return false;
  }
  if (trackExpireLabel) trackExpireLabel->SetText(Term("Glimra Menus/DailyDashMenu/TrackExpired"));
  if (isCurrentDayExpired) return false;
  // Must be set before LoadSeason. That method redraws through Refresh, which calls this one
  // again, and with the flag still false the two would go on calling each other.
  isCurrentDayExpired = true;
  LoadSeason();
  return true;
}

// The index counts from 0, so the completed days are also the index of the next reward to earn.
// With 4 days completed that is 4; if the shown day is one of them, it is 3, the reward this day
// earned.
int32_t DailyDashMenu::CurrentRewardIndex(int32_t completedDays, bool shownDayCompleted) {
  return shownDayCompleted ? completedDays - 1 : completedDays;
}

// Gives the scroll position, from 0 at the left to 1 at the right, that brings the current tile
// near the middle. With 10 tiles in a content of 2000 and a view of 1000, 5 tiles fit and half is
// 2.5; tile 4 then gives (4 - 2.5) / (10 - 3.5), about 0.23. Tiles near either end are held at 0
// or 1.
float DailyDashMenu::RewardScrollPosition(int32_t tiles, float viewportWidth, float contentWidth, int32_t current) {
  if (tiles < 1 || contentWidth <= 0) return 0;
  const float half = viewportWidth / (contentWidth / static_cast<float>(tiles)) * 0.5f;
  // With so few tiles the divisor below would be zero or negative, and there is nothing worth
  // scrolling to.
  if (half + 1 >= static_cast<float>(tiles)) return 0;
  return std::clamp((static_cast<float>(current) - half) / (static_cast<float>(tiles) - (half + 1)), 0.0f, 1.0f);
}

// Matches the tiles to the season's rewards and fills them from the saved progress. Existing tiles
// are kept and filled again, since this runs on each Refresh.
void DailyDashMenu::UpdateRewards() {
  if (!displaySeason || !shownDate || !rewardContentRoot || !finalReward) return;
  const auto& rewards = displaySeason->rewards;
  // The last reward belongs to the separate final tile, so 31 rewards need 30 tiles in the strip.
  // The check for none keeps the unsigned subtraction from wrapping around.
  const size_t templates = rewards.empty() ? 0 : rewards.size() - 1;
  // Surplus tiles go from the front.
  while (rewardList.size() > templates) {
    engine::Destroy(rewardList.front()->gameObject());
    rewardList.erase(rewardList.begin());
  }
  while (rewardList.size() < templates)
    rewardList.push_back(DailyDashRewardTemplate::Create(*rewardContentRoot, "RewardTile"));
  rewardContentRoot->SetSizeDelta({static_cast<float>(templates) * rewardTileStride, 230});
  // Placed from the content's left edge, where the strip's scroll starts.
  for (size_t i = 0; i < rewardList.size(); ++i) {
    engine::RectTransform* tile = engine::AsRect(rewardList[i]->transform());
    tile->SetAnchors({0, 0.5f}, {0, 0.5f});
    // The half step puts the tile's centre in the middle of its slot: tile 0 at half a stride,
    // tile 1 at one and a half.
    tile->SetAnchoredPosition({(static_cast<float>(i) + 0.5f) * rewardTileStride, 0});
  }
  finalReward->gameObject().SetActive(!rewards.empty());

  auto& progress = PlayerData().dailyDash.data;
  DailyDash::Season* record = progress.GetSeasonProgress(*shownDate);
  const DailyDash::Day* shown = progress.GetDayProgress(*shownDate);
  const int32_t completed = record ? record->completedTracks() : 0;
  // Kept in a member because Update needs it a frame later, when it scrolls the strip.
  currentReward_ = CurrentRewardIndex(completed, shown && shown->isCompleted());
  bool previousUnlocked = false;
  for (size_t i = 0; i < rewards.size(); ++i) {
    // The one index past the strip's tiles is the season's last reward.
    DailyDashRewardTemplate* tile = i < rewardList.size() ? rewardList[i] : finalReward;
    tile->gameObject().SetActive(true);
    const int32_t index = static_cast<int32_t>(i);
    // The day that earned this reward, or null while it is locked. The same day also records
    // whether the reward has been claimed.
    const DailyDash::Day* unlocker = record ? record->GetRewardUnlockedDay(index) : nullptr;
    engine::Result<Reward> parsed = Reward::Parse(rewards[i]);
    if (!parsed.ok()) engine::Log::Warning("A daily dash reward does not parse: " + rewards[i]);
    // A reward that cannot be parsed still gets a tile, with an empty reward in it. Skipping it
    // would leave the tile showing what it held before.
    tile->Init(parsed.ok() ? *parsed : Reward(), index, unlocker != nullptr, unlocker && unlocker->hasClaimedReward,
               index == currentReward_, i + 1 == rewards.size());
    // Only a locked tile right after an unlocked one gets the timer: with rewards 0 to 2 earned,
    // that is tile 3. It runs until midnight after the shown day, when the next day can be raced.
    if (!unlocker && previousUnlocked) tile->ShowUnlockTimer(shownDate->Date().AddDays(1));
    previousUnlocked = unlocker != nullptr;
  }
  scrollPending_ = true;
}

// Collects the opponents of the player's group and, after at least one attempt, the player with
// the best time. It is empty until both the day and the player's progress for it exist.
std::vector<DailyDashMenu::Standing> DailyDashMenu::Standings() const {
  std::vector<Standing> out;
  if (!displayDay || !shownDate) return out;
  const DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(*shownDate);
  if (!day) return out;
  for (const auto& score : DailyDashManager::GetOpponentScores(*displayDay, day->group))
    out.push_back({score.user.username, score.time, false});
  if (day->attemptsUsed > 0) out.push_back({ZarnNet::API::CreateMe().username, day->bestTime, true});
  // The sort is stable and the player is added last, so an opponent with exactly the same time
  // stays ahead.
  std::stable_sort(out.begin(), out.end(), [](const Standing& a, const Standing& b) {
    if (!a.time || !b.time) return !a.time && b.time;
    return *a.time < *b.time;
  });
  return out;
}

std::string DailyDashMenu::localizedTitle() const { return Term(kTitleTerm); }

// Shows a given date in place of today. With a level named, a later Init keeps to that level and
// does not load the season.
void DailyDashMenu::ShowDay(const DateTime& date, const std::string& levelId) {
  shownDate = date.Date();
  shownLevelId = levelId;
  PrepareSeason(*shownDate);
  Refresh();
}

// Redraws everything from the current state and can be called at any time, also before a date or
// day is known. The helpers at the end skip what they have no data for. UpdateTimerTexts may call
// LoadSeason, which comes back here.
void DailyDashMenu::Refresh() {
  const DailyDash::Day* day = shownDate ? PlayerData().dailyDash.data.GetDayProgress(*shownDate) : nullptr;
  const int left = day ? day->remainingAttempts() : 0;
  if (attemptsText) attemptsText->SetText(fmt::format("{}", left));
  const bool hasLevel = displayDay || !shownLevelId.empty();
  // Without a date nothing counts as over, so the screen does not offer the next day while it
  // waits for the server's time.
  const bool active = !shownDate || DailyDashManager::IsDateActive(*shownDate);
  if (raceButton) raceButton->SetInteractable(hasLevel && left > 0 && active);
  // With the day's attempts used up the advert part stands in the race button's place.
  const bool offerAd = displayDay && shownDate && day && left <= 0 && active;
  if (raceButton) raceButton->gameObject().SetActive(!offerAd);
  if (watchAdRoot) {
    watchAdRoot->SetActive(offerAd);
    if (offerAd) {
      const bool more = DailyDashManager::CanWatchMoreAdsToday(*shownDate);
      // Two separate limits: `more` says whether today still allows an advert, `can` whether one
      // may be watched right now.
      const bool can = more && DailyDashManager::CanWatchAd(*shownDate);
      watchAdButton->gameObject().SetActive(more);
      watchAdButton->SetInteractable(can);
      // Left empty while the player has to wait for the next advert. UpdateTimerTexts, called at
      // the end, writes the countdown there and so must come after this.
      std::string text;
      if (!more) {
        text = Term("Glimra Menus/DailyDashMenu/NoMoreAttempts");
      } else if (can) {
        text = Term("Glimra Menus/DailyDashMenu/GetMoreAttempts");
        if (auto at = text.find("{[NUMBER]}"); at != std::string::npos)
          text.replace(at, 10, fmt::format("{}", GameABTests::dailyDash().attemptsPerAdWatched.Get()));
      }
      watchAdTimerLabel->SetText(text);
    }
  }
  // A loaded day may lack its level's metadata; name and tier are then blank while the day can
  // still be shown.
  const LevelMeta* meta = displayDay && displayDay->levelMeta ? displayDay->levelMeta.get() : nullptr;
  if (trackNameText) trackNameText->SetText(meta ? meta->GetDisplayName() : std::string());
  if (trackTierText)
    trackTierText->SetText(
        !meta ? std::string()
        : meta->targetSnowmobileTier < 1
            ? Term("Glimra Menus/DailyDashMenu/TrackAllSleds")
            : fmt::format("{} {}", Term("Glimra Menus/DailyDashMenu/TrackSled"), meta->targetSnowmobileTier));
  // A day over: on to the next one instead of racing.
  const bool over = displayDay && shownDate && !active;
  if (nextDayRoot) nextDayRoot->SetActive(over);
  // Comes after the race and advert parts were set above, because it overrides them: a day that is
  // over has no advert offer, which would leave the race button visible.
  if (over) {
    if (raceButton) raceButton->gameObject().SetActive(false);
    if (watchAdRoot) watchAdRoot->SetActive(false);
    nextDayLabel->SetText(TermWith("Glimra Menus/DailyDashMenu/NextDay", fmt::format("{}", shownDate->Day())));
  }
  ShowLabels();
  UpdatePlacements();
  UpdateRewards();
  UpdateTimerTexts();
  // Waits for a loaded day, so that the introduction does not appear over a screen that is still
  // loading or about to close.
  if (displayDay) ShowIntroductionIfNeeded();
}

// Fills the date and the track's creator. Both are also set when there is nothing to show, so that
// no text from an earlier day remains.
void DailyDashMenu::ShowLabels() {
  const LevelMeta* meta = displayDay && displayDay->levelMeta ? displayDay->levelMeta.get() : nullptr;
  if (trackDateLabel) {
    std::string date;
    if (shownDate) {
      // The translation decides the order of month and day, so each part is put in through its own
      // marker. The two colour values go into the markup that the translation carries.
      date = Replaced(Term("Glimra Menus/DailyDashMenu/MonthAndDateColored"), "{[COLOR1]}", "FFFFFF");
      date = Replaced(date, "{[MONTH]}", ZarnothUtils::TimeUtil::GetMonthName(shownDate->Month()));
      date = Replaced(date, "{[COLOR2]}", "E16D00");
      date = Replaced(date, "{[DATE]}", fmt::format("{}", shownDate->Day()));
    }
    trackDateLabel->SetText(date);
  }
  if (creatorLabel) {
    const bool creator = meta && meta->creatorName && !meta->creatorName->empty();
    // The whole label is hidden without a name, since its text would otherwise credit nobody.
    creatorLabel->gameObject().SetActive(creator);
    if (creator) creatorLabel->SetText(TermWith("Glimra Menus/DailyDashMenu/Creator", *meta->creatorName));
  }
}

void DailyDashMenu::UpdatePlacements() {
  if (!displayDay || !placementRoot) return;
  const std::vector<Standing> standings = Standings();
  // Rows are only ever added. Those not needed for the current standings are hidden in the loop
  // below and used again later.
  while (placementList.size() < standings.size())
    placementList.push_back(DailyDashMenuPlacement::Create(*placementRoot));
  int opponent = 0;
  for (size_t k = 0; k < placementList.size(); ++k) {
    DailyDashMenuPlacement* row = placementList[k];
    row->gameObject().SetActive(k < standings.size());
    if (k >= standings.size()) continue;
    // Four rows are centred on the root: row 0 sits 1.5 strides above its middle and row 3 sits
    // 1.5 strides below.
    engine::AsRect(row->transform())->SetAnchoredPosition({0, (1.5f - static_cast<float>(k)) * placementStride});
    const Standing& s = standings[k];
    const auto place = static_cast<int32_t>(k + 1);
    if (s.me)
      row->InitMe(place, s.time);
    else
      row->InitOpponent(place, s.time, s.name.empty() ? kOpponentNames[std::min(opponent, 2)] : s.name);
    if (!s.me) ++opponent;
  }
}

// Shows the instructions once per player. Until the onboarding data is loaded the flag cannot be
// relied on, so nothing is shown and a later Refresh tries again.
void DailyDashMenu::ShowIntroductionIfNeeded() {
  auto& onboarding = PlayerData().onboarding;
  if (!onboarding.isLoaded || onboarding.data.dailyDash.hasSeenIntroduction) return;
  OnClickInfo();
  onboarding.data.dailyDash.hasSeenIntroduction = true;
  onboarding.Save();
}

void DailyDashMenu::OnClickInfo() {
  if (AlertPopup* alert = AlertPopup::ShowNonLocalized(DialogType::OkCancel, "Daily Dash",
                                                       Term("Glimra Menus/DailyDashMenu/Instructions"), "", "", 30))
    alert->SetTextAlignment(engine::TextAnchor::MiddleLeft);
}

// Counts rewards earned but not yet claimed. Days completed beyond the last reward earn nothing:
// 12 days with 10 rewards and 7 claimed leave min(12, 10) - 7 = 3. With `rewards` at 0 the result
// can be negative, so callers should test for more than 0.
int32_t DailyDashMenu::UnclaimedRewards(const DateTime& date, size_t rewards) {
  const DailyDash::Season* record = PlayerData().dailyDash.data.GetSeasonProgress(date);
  if (!record) return 0;
  return std::min(record->completedTracks(), static_cast<int32_t>(rewards)) - record->claimedRewards;
}

void DailyDashMenu::OnClickNextDay() {
  auto& section = PlayerData().dailyDash;
  // Copied, because the section moves on to another date below while the old one is still needed
  // to work out the new group.
  const DateTime previous = section.data.currentDate;
  // The saved date decides, not the shown one; while that day still runs there is nothing to move
  // on to.
  if (DailyDashManager::IsDateActive(previous)) return;
  const DateTime next = DailyDashManager::now().Date();
  const size_t rewards = displaySeason ? displaySeason->rewards.size() : 0;
  // Moving within the same month keeps the season's rewards within reach, so only a change of
  // season makes the player claim them first.
  if (UnclaimedRewards(previous, rewards) > 0 && DailyDashManager::IsDateNewSeason(previous, next)) {
    AlertPopup::ShowNonLocalized(Term("Glimra Menus/DailyDashMenu/ClaimAllRewards"));
    return;
  }
  Analytics::EventOnClick("daily_dash", "continue");
  section.data.CreateAndMoveToSeason(next);
  if (DailyDash::Day* day = section.data.GetDayProgress(next))
    day->group = DailyDashManager::CalculateNextGroup(previous);
  section.Save();
  shownDate = next;
  LoadSeason();
}

// Sums up the screen in one line of text, working out the states anew from the saved progress and
// not from what the widgets show.
std::string DailyDashMenu::StatusLine() {
  DailyDashMenu* menu = ShownMenu();
  if (!menu || !menu->shownDate) return "dailydash none";
  const DateTime date = *menu->shownDate;
  const DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(date);
  // Without a loaded day or a named level the season is still on its way, and this is tested first
  // because the date alone could already count as playable.
  const char* state = !menu->displayDay && menu->shownLevelId.empty() ? "loading"
                      : !DailyDashManager::IsDateActive(date)         ? "finished"
                                                                      : "playable";
  const int left = day ? day->remainingAttempts() : 0;
  const char* ad = left > 0                                        ? "hidden"
                   : !DailyDashManager::CanWatchMoreAdsToday(date) ? "none"
                   : DailyDashManager::CanWatchAd(date)            ? "enabled"
                                                                   : "waiting";
  const LevelMeta* meta = menu->displayDay && menu->displayDay->levelMeta ? menu->displayDay->levelMeta.get() : nullptr;
  const std::string track = meta ? meta->GetDisplayName() : menu->shownLevelId;
  const std::string tier =
      !meta || meta->targetSnowmobileTier < 1 ? "all" : fmt::format("{}", meta->targetSnowmobileTier);
  const auto* record = PlayerData().dailyDash.data.GetSeasonProgress(date);
  // The same rule as CurrentRewardIndex: a completed shown day points at its own reward and not at
  // the next one.
  int current = record ? record->completedTracks() : 0;
  if (day && day->isCompleted()) --current;
  return fmt::format("dailydash {} state {} attempts {} ad {} track {} tier {} group {} rewards {} current {}",
                     date.ToString("yyyy-MM-dd"), state, left, ad, track.empty() ? "none" : track, tier,
                     day ? day->group : 0, menu->displaySeason ? menu->displaySeason->rewards.size() : 0, current);
}

// Numbers the standings from 1 in the order the screen uses, with "none" in place of a missing
// time.
std::vector<std::string> DailyDashMenu::StandingLines() {
  std::vector<std::string> out;
  DailyDashMenu* menu = ShownMenu();
  if (!menu) return {"standings none"};
  int place = 0;
  for (const Standing& s : menu->Standings())
    out.push_back(fmt::format("standing {} {} {}", ++place, s.name, s.time ? RaceTime(*s.time) : "none"));
  if (out.empty()) out.push_back("standings none");
  return out;
}

// Starts the day's race for watching, with the player's best run added to the opponents when there
// is one. As it is not marked as required, a run without replay data leaves the opponents to be
// watched alone.
Tessolt::Promise<DailyDashMode*> DailyDashMenu::OnClickWatchReplay() {
  const DailyDash::Day* day = shownDate ? PlayerData().dailyDash.data.GetDayProgress(*shownDate) : nullptr;
  ExtraRun own;
  // The own run is looked up by user, board and time, so it takes a login and a recorded best
  // time; 0 means there is none.
  if (day && day->bestTime != 0 && ZarnNet::GlobalSettings::isLoggedIn()) {
    Opponent::OpponentKey key;
    key.userId = ZarnNet::API::CreateMe().userId;
    key.boardId = ZarnNet::Glimra::BoardId::Parse(boardId());
    key.time = day->bestTime;
    own.fetch = [key](const engine::Handle<engine::Component>& listener) {
      Tessolt::Deferred<OpponentRef> found;
      Opponent::Download(listener, key).Then([found](const OpponentRef& run) {
        if (!run->replay) {
          found.Reject(std::string("The own replay could not be downloaded"));
          return;
        }
        run->user = ZarnNet::API::CreateMe();
        run->RepairMissingValues();
        // The loading screen is already up by the time the replay arrives, so it has to be told
        // about this rider separately.
        if (LoadingScreen* loading = LoadingScreen::weakInstance())
          loading->OnDailyDashLocalReplayWasLoaded(run->user->username, *run->replay);
        found.Resolve(run);
      });
      return found.Promise();
    };
  }
  return Launch(nullptr, true, own);
}

// Starts the day's race for watching with the run from a leaderboard row added. It is the reason
// for watching, so it is required: without its replay the launch fails.
Tessolt::Promise<DailyDashMode*> DailyDashMenu::OnClickWatchOpponentRace(const ZarnNet::API::LeaderboardScore& score) {
  Opponent::OpponentKey key;
  key.userId = score.user.userId;
  key.boardId = ZarnNet::Glimra::BoardId::Parse(boardId());
  key.time = score.time;
  const std::string name = score.user.username;
  ExtraRun run{.fetch =
                   [key, name](const engine::Handle<engine::Component>& listener) {
                     Tessolt::Deferred<OpponentRef> named;
                     Opponent::Download(listener, key).Then([named, name](const OpponentRef& found) {
                       if (!found->replay) {
                         named.Reject(std::string("The replay could not be downloaded"));
                         return;
                       }
                       // A fresh opponent is made with the name from the leaderboard row; only the
                       // replay and the user id are taken from the download.
                       OpponentRef run = Opponent::CreateWithName(name);
                       run->replay = found->replay;
                       run->userId = found->userId;
                       named.Resolve(run);
                     });
                     return named.Promise();
                   },
               .required = true};
  return Launch(nullptr, true, run);
}

// Starts the day's race, to drive or to watch. In order: get the level, cover the screen, close
// the popup, stash the menus, fetch the extra run, unload the backdrop, load the game. The promise
// settles only once the game has loaded or the menus are back. The callbacks work on copies and
// never on this menu's members, as it may change or go away in between.
Tessolt::Promise<DailyDashMode*> DailyDashMenu::Launch(engine::Component* host, bool watching, ExtraRun extra) {
  Tessolt::Deferred<DailyDashMode*> result;
  const DailyDash::Day* progress = shownDate ? PlayerData().dailyDash.data.GetDayProgress(*shownDate) : nullptr;
  const bool hasLevel = displayDay || !shownLevelId.empty();
  // Watching costs no attempt and is possible with none left, but it still needs the day's
  // progress for the opponents' group.
  if (!hasLevel || !progress || (!watching && progress->remainingAttempts() <= 0)) {
    const std::string text = !hasLevel ? "No daily dash track today" : "No daily dash attempts left today";
    return Tessolt::Promise<>::Reject<DailyDashMode*>(text);
  }
  const DateTime date = *shownDate;
  const std::string levelId = shownLevelId;
  const int group = progress->group;
  engine::Handle<engine::Component> listener(host ? host : this);

  // Undoes the start in reverse: the backdrop returns first, then the menus, then the top bar. The
  // error popup opens over the restored menus, the loading screen goes last, and only then does
  // the caller hear of the failure.
  auto fail = [result](const Tessolt::Value& reason) {
    const std::string text = ReasonText(reason);
    engine::Log::Warning("The daily dash race did not start: " + text);
    Background(true).Finally([result, text] {
      Menu<>::Unstash([result, text] {
        if (const auto& bar = UIServices::Get().topBar)
          if (TopBarView* view = bar()) {
            view->SetActive(true);
            view->Show();
          }
        if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init(Term("General/Error"), text, {});
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        result.Reject(text);
      });
    });
  };

  // The race itself, once the day's season, day and level are known.
  auto race = [result, fail, watching, extra, listener](DailyDashSeason season, DailyDashDay day,
                                                        const LevelDataRef& levelData, int group) {
    std::vector<OpponentRef> opponents = DailyDashMode::GetOpponents(*levelData, group);
    LoadingScreen& loading = LoadingScreen::Open();
    loading.InitDailyDash(day.levelMeta ? day.levelMeta->GetDisplayName() : std::string(),
                          fmt::format("{}", day.date.Day()), Term("Menu/GameModeMenu/DailyDash"), true, false);
    loading.InitOpponentBikePowerWarning(false, !watching, static_cast<int32_t>(opponents.size()));
    // The menus are put away only when the loading screen covers everything, so that the player
    // does not see them vanish.
    loading.AddOnFadeInComplete([season, day, levelData, opponents, result, fail, watching, extra, listener] {
      if (Popup<>* popup = Popup<>::current()) popup->Close();
      // The last step, shared by all ways of gathering riders. The backdrop is removed before the
      // game loads, and a failure to load goes through `fail`, which brings it back.
      auto go = [season, day, levelData, result, fail, watching](std::vector<OpponentRef> riders) {
        Background(false).Finally([season, day, levelData, riders, result, fail, watching] {
          DailyDashMode::LoadGame(season, day, levelData, watching, LoadingScreen::weakInstance(), riders)
              .Then([result](DailyDashMode* mode) { result.Resolve(mode); })
              .Fail(fail);
        });
      };
      auto begin = [opponents, extra, listener, go, fail] {
        // A plain race has no extra run to wait for.
        if (!extra.fetch) {
          go(opponents);
          return;
        }
        extra.fetch(listener)
            .Then([opponents, go](const OpponentRef& run) {
              std::vector<OpponentRef> riders = opponents;
              // The extra run goes to the front of the riders, ahead of the day's opponents.
              riders.insert(riders.begin(), run);
              go(riders);
            })
            .Fail([opponents, go, fail, required = extra.required](const Tessolt::Value& reason) {
              // An optional run that fails is dropped and the race starts with the opponents
              // alone. Only a required one ends the launch.
              if (!required) {
                go(opponents);
                return;
              }
              fail(Tessolt::Value(Term("Popup/GenericErrorPopup/ReplayFail") + ": " + ReasonText(reason)));
            });
      };
      // With no menu current there is nothing to stash, so the start goes ahead directly.
      if (Menu<>::current())
        Menu<>::Stash(begin);
      else
        begin();
    });
  };

  // The usual case, with the season loaded; season and day are copied, so that a reload in the
  // meantime does not change the race being started.
  if (displaySeason && displayDay) {
    const DailyDashSeason season = *displaySeason;
    const DailyDashDay day = *displayDay;
    DailyDashManager::instance()
        ->GetLevelData(listener, date)
        .Then([race, season, day, group](const std::shared_ptr<LevelData>& levelData) {
          // The race finds its level's metadata by id.
          LevelManager::Cache(levelData->meta);
          race(season, day, levelData, group);
        })
        .Fail(fail);
    return result.Promise();
  }
  // The case of a shipped or named level: no season describes it, so a day is put together here
  // from the date, the level's metadata and the finish times in its opponents' replays.
  LevelManager::LoadLevelMeta(listener, levelId)
      .Then([listener, date, group, race, fail](const LevelManager::MetaRef& meta) {
        LevelManager::LoadLevelData(listener, meta)
            .Then([meta, date, group, race](const LevelDataRef& levelData) {
              DailyDashDay day;
              day.date = date;
              day.levelMeta = meta;
              for (const OpponentRef& o : DailyDashMode::GetOpponents(*levelData, group))
                day.opponentTimes.push_back(o->replay->header.finishTime);
              race(SeasonOf(date), day, levelData, group);
            })
            .Fail(fail);
      })
      .Fail(fail);
  return result.Promise();
}

// Schedules a reminder if the player leaves a day unfinished with attempts left. A completed day,
// or one without attempts, gets none.
void DailyDashMenu::BeforeLeave() {
  Menu<DailyDashMenu>::BeforeLeave();
  if (!shownDate) return;
  const DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(*shownDate);
  if (!day || day->isCompleted() || day->remainingAttempts() <= 0) return;
  platform::Notifications::Schedule(
      DailyDashMode::attemptsLeftNotificationId,
      platform::LocalNotification::LocalNowTicks() + attemptsLeftReminderMinutes * kTicksPerMinute,
      Term("Notifications/Local/DailyDashAttemptsLeft"), "dailyDash");
}

void DailyDashMenu::OnClickWatchAd() {
  if (!shownDate || !DailyDashManager::CanWatchAd(*shownDate)) return;
  // Copied so that the advert counts for the day it was started for, whatever the screen shows
  // when it ends.
  const DateTime date = *shownDate;
  engine::Handle<engine::Component> self(this);
  // The attempts are granted and saved even if the menu has been closed by then; only the redraw
  // needs the menu. The day is looked up again because the progress may have changed during the
  // advert.
  auto watched = [self, date] {
    if (DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(date)) {
      day->IncrementWatchedAds();
      PlayerData().dailyDash.Save();
    }
    if (auto* menu = static_cast<DailyDashMenu*>(self.Get())) menu->LoadSeason();
  };
  // Makes a failure handler with its own message, as the advert and the connection check fail for
  // different reasons. The reload brings the screen back in line with the saved progress.
  auto failed = [self](const char* term) {
    return [self, term](const Tessolt::Value&) {
      AlertPopup::ShowNonLocalized(Term(term));
      if (auto* menu = static_cast<DailyDashMenu*>(self.Get())) menu->LoadSeason();
    };
  };
  const auto& ui = UIServices::Get();
  // Both services may be unset, so each is tested before it is called.
  if (ui.isRewardedAvailable && ui.isRewardedAvailable() && ui.showRewardedAdFromPoolNoAdConsumed) {
    ui.showRewardedAdFromPoolNoAdConsumed(adPlacement)
        .Then(watched)
        .Fail(failed("Glimra Menus/DailyDashMenu/WatchEntireVideo"));
    return;
  }
  // No advert ready: a connection is enough for the attempts.
  ZarnothUtils::GetServerTimeSpamProtected::SendRequest(self).Then(watched).Fail(
      failed("Glimra Menus/DailyDashMenu/WatchAdFailed"));
}

std::string DailyDashMenu::boardId() const {
  if (!shownDate) return {};
  const std::string key = displayDay ? displayDay->key() : DailyDashDay::Key(*shownDate);
  return ZarnNet::Glimra::BoardId::GetDailyDashBoardId(key).ToString();
}

void DailyDashMenu::OpenLeaderboard() {
  const std::string board = boardId();
  // An empty id means that no date is set, so this also guards the use of `shownDate` in the next
  // step.
  if (board.empty()) return;
  const DailyDash::Day* day = PlayerData().dailyDash.data.GetDayProgress(*shownDate);
  // Before the first attempt the time is passed as 0, which the leaderboard takes as no result and
  // places after the other rows.
  const float best = day && day->attemptsUsed > 0 ? day->bestTime : 0.0f;
  if (auto* leaderboard = Menu<DailyDashLeaderboardMenu>::Open()) leaderboard->Init(this, board, best);
}

// Registers both screens together, because OpenLeaderboard opens the second one from the first.
void RegisterDailyDashMenu() {
  UIResources::RegisterMenu<DailyDashMenu>(MakeMenu);
  DailyDashLeaderboardMenu::RegisterTemplate();
}
