/*
 * Builds the profile popup in code and fills it for the player, another user or a bot. The
 * player's figures come from local data, another user's from a round of downloads that is repeated
 * on failure, and a bot's are made up from the player's own under a seed. All three end in the
 * profile widget's InitPlayer. The tab handlers then move between the profile, sled and
 * achievements pages through ChangeTab, which relies on currentPage and on PageOf to find the page
 * that has to leave.
 */
#include "menus/popups/ProfilePopup.h"

#include "core/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/missions/AchievementList.h"
#include "progression/achievements/AchievementManager.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/SharedRandom.h"
#include "garage/SledEquipment.h"
#include "menus/accounts/profile/ProfileWidget.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/UserRecords.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Teams.h"

namespace {

namespace L = PopupLayout;
namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::SharedRandom;

// Creates the object tree and wires the buttons. The popup component exists once L::Animated
// returns, but its fields are filled step by step after that, so code that runs early must expect
// null fields.
engine::Handle<engine::GameObject> Build() {
  auto built = L::Animated<ProfilePopup>("ProfilePopup", {1100, 640});
  ProfilePopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  // The tabs take the top row's left, the title the rest up to the close button.
  popup->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {305, -50}, .size = {270, 80}}),
      {.fontSize = 44, .bold = true, .text = LocalizationManager::GetTranslation("Popup/ProfilePopup/Title")});
  engine::RectTransform* view =
      widgets::Box(*panel, {.name = "ProfileWidget", .position = {0, -30}, .size = {1040, 520}});
  popup->profileWidget = ProfileWidget::Build(*view);
  ProfilePopup* p = popup;
  popup->profileWidget->SetProfileMenu(popup);
  L::Button(*panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([p] {
        // Closing goes through the widget when there is one; the popup closes itself only without
        // it.
        if (p->profileWidget)
          p->profileWidget->OnClose();
        else
          p->Close();
      });
  popup->profileTab =
      L::Button(*panel, {.name = "ProfileTab", .anchor = {0, 1}, .position = {125, -50}, .size = {200, 70}}, "Profile");
  popup->profileTab->onClick.AddListener([p] { p->OnClickProfileTab(); });
  // The popup opens on the profile page, so that page's tab starts out disabled and the other two
  // stay clickable.
  popup->profileTab->SetInteractable(false);
  popup->sledTab =
      L::Button(*panel, {.name = "SledTab", .anchor = {0, 1}, .position = {330, -50}, .size = {190, 70}}, "Sled");
  popup->sledTab->onClick.AddListener([p] { p->OnClickBikeTab(); });
  engine::Text* tabLabel = nullptr;
  engine::Button* tab =
      L::Button(*panel, {.name = "AchievementsTab", .anchor = {0, 1}, .position = {565, -50}, .size = {260, 70}},
                "Achievements", &tabLabel);
  tab->onClick.AddListener([p] { p->OnClickAchievementsTab(); });
  popup->achievementsTab = tab;
  popup->profileWidget->achievementsButton = &tab->gameObject();
  // One line in the tab.
  tabLabel->fontSize = 32;
  engine::RectTransform* mark =
      widgets::Box(*engine::AsRect(tab->transform()),
                   {.name = "AchievementsMark", .anchor = {1, 1}, .position = {-6, -6}, .size = {26, 26}});
  // The interface's red dot of something new behind a control.
  auto* dot = mark->gameObject().AddComponent<engine::Image>();
  dot->sprite = widgets::FrameworkSprite("dot");
  // Without the sprite the red tint alone makes the mark stand out.
  if (!dot->sprite) dot->color = {0.95f, 0.2f, 0.2f, 1};
  popup->achievementsMark = &mark->gameObject();
  // The state is read once while building; later the mark is handed to the achievements scroller.
  popup->achievementsMark->SetActive(achievements::AchievementManager::HasUnclaimedAchievements());
  // Only an empty, hidden box for now. Its list is created on the first click of the tab, so
  // opening a profile doesn't pay for it.
  popup->achievementsPanel = widgets::Box(*panel, {.name = "Achievements", .position = {0, -30}, .size = {1040, 520}});
  popup->achievementsPanel->gameObject().SetActive(false);
  {
    // The sled page hangs on the panel, beside the widget's view and not inside it, so the two can
    // slide separately. The widget still holds the pointers to it, and PageOf finds the page
    // through bikeTab.
    engine::RectTransform* sled = widgets::Box(*panel, {.name = "Sled", .position = {0, -30}, .size = {1040, 520}});
    ProfileWidget& w = *popup->profileWidget;
    w.bikeTab = sled;
    w.bikeLabel = widgets::Label(
        *widgets::Box(*sled, {.name = "BikeLabel", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {600, 60}}),
        {.fontSize = 40, .bold = true});
    w.bikeGraphics = &widgets::Box(*sled, {.name = "BikeGraphics", .size = {600, 360}})->gameObject();
    sled->gameObject().SetActive(false);
  }
  return built.root;
}

// A service that was never set counts as teams being off.
bool TeamsEnabled() {
  const auto& on = UIServices::Get().areTeamsEnabled;
  return on && on();
}

// The results of one download round, kept as they arrive.
struct Downloads {
  UD::Profile profile;
  UD::Stats stats;
  UD::Career career;
  UD::Equipment equipment;
  UD::PlayerProgression progression;
  UD::Achievements achievements;
  // Stays null when no team was asked for or its read failed; the popup then shows no team unless
  // the caller gave one.
  std::shared_ptr<UD::UserTeamData> teamData;
};

// Starts one download and writes its record into a field of the shared Downloads. The reference
// must point inside the object that keep owns: the callback holds keep, so the field still exists
// when the answer arrives. Untyped lets downloads of different record types share one list.
template <class T>
Tessolt::Promise<> Keep(const engine::Handle<engine::Component>& host, const std::string& userId, T& into,
                        const std::shared_ptr<Downloads>& keep) {
  return UD::UserDataBlob<T>::DownloadPublicUserData(host, userId)
      .Then([&into, keep](const T& record) { into = record; })
      .Untyped();
}

// v + R(a, b) for integers, then the floor.
int64_t IntTowards(int64_t v, int32_t a, int32_t b, int64_t floor) {
  // With v 100, a draw of -200 and a floor of 25, the sum is -100 and the result 25; a draw of 50
  // gives 150.
  return std::max<int64_t>(v + SharedRandom::Range(a, b), floor);
}

}  // namespace

void ProfilePopup::Awake() {
  // Build assigns profileWidget only after the popup component exists, hence the null check.
  if (profileWidget) profileWidget->profilePopup = this;
}

void ProfilePopup::OnDestroy() {
  // The page slides have this popup as their target and their completion step captures it, so they
  // must end before the popup goes.
  engine::Tweens::Kill(this);
  engine::Assets::UnloadUnusedAssets();
  Popup<ProfilePopup>::OnDestroy();
}

void ProfilePopup::OnEnter() {
  const auto& bar = UIServices::Get().topBar;
  // Both the accessor and the bar it returns may be missing; the popup then opens without telling
  // anyone.
  if (TopBarView* view = bar ? bar() : nullptr) view->OnOpenProfileMenu();
}

// Shows the signed-in player from local data, with no download. Without a credential the user ID
// is empty, and without a team the team pointer stays null.
void ProfilePopup::InitPlayer() {
  const auto& credential = ZarnNet::Net().credential;
  const std::string userId = credential ? credential->userId : std::string();
  UserDataManager& data = PlayerData();
  std::shared_ptr<Team> team;
  if (data.IsUserInATeam()) team = UD::UserTeamData::FromSection(data.teams.data).team;
  if (!profileWidget) return;
  profileWidget->InitPlayer(userId, ZarnNet::GlobalSettings::playerUsername(), &data.profile.data, data.stats.data,
                            data.career.data, data.equipment.data, &data.playerProgression.data, data.achievements.data,
                            team);
}

// Takes what a leaderboard row already knows. The nation and region are stored in the popup
// because the row may belong to a bot, whose profile InitBot builds from them. The team is built
// from the row too, and as the pointer is not null no team download is queued.
void ProfilePopup::InitOtherUser(const ZarnNet::API::LeaderboardUser& user) {
  botNation = UserNation::GetNation(user.nation);
  if (botNation) botRegion = botNation->GetRegion(user.region);
  auto team = std::make_shared<Team>();
  team->teamId = user.teamId;
  team->teamName = user.teamName;
  team->teamLogo = user.logoIcon;
  team->teamLogoBackground = user.logoBackground;
  team->teamBackgroundColor = user.logoBackgroundColor;
  team->teamIconColor = user.logoIconColor;
  InitOtherUserWithID(user.userId, user.username, 1, team);
}

// Bots are made up locally and return at once. For a real user the downloads run together, and the
// widget is filled only when the whole round has succeeded. The counter is the number of this
// round, starting at 1 from a leaderboard row; a failed round calls this method again with the
// next number.
void ProfilePopup::InitOtherUserWithID(const std::string& userId, const std::string& name, int32_t counter,
                                       std::shared_ptr<Team> team) {
  if (ZarnNet::API::IsBot(userId)) {
    InitBot(userId, name);
    return;
  }
  const engine::Handle<engine::Component> host(this);
  // Each round has its own Downloads, so a late answer from a failed round can't write into the
  // records of the next one.
  auto got = std::make_shared<Downloads>();
  std::vector<Tessolt::Promise<>> downloads = {
      Keep(host, userId, got->profile, got),     Keep(host, userId, got->stats, got),
      Keep(host, userId, got->career, got),      Keep(host, userId, got->equipment, got),
      Keep(host, userId, got->progression, got), Keep(host, userId, got->achievements, got)};
  // Teams are switched off in this build: their download can only fail, so none is asked for.
  // A team that cannot be read (the team requests may be off) shows no team rather than
  // failing the whole round.
  if (!team && TeamsEnabled()) {
    Tessolt::Deferred<> teamRead;
    UD::UserDataBlob<UD::Profile>::DownloadUserTeamData(host, userId)
        .Then([got, teamRead](const std::shared_ptr<UD::UserTeamData>& data) mutable {
          got->teamData = data;
          teamRead.Resolve();
        })
        .Fail([teamRead](const Tessolt::Value&) mutable { teamRead.Resolve(); });
    downloads.push_back(teamRead.Promise());
  }
  const engine::Handle<engine::Component> view(profileWidget);
  // The values passed to the callback are ignored, since each download has already stored its
  // record in got. The order of the list therefore doesn't matter.
  Tessolt::Promise<>::All(std::move(downloads))
      .Then([host, view, got, userId, name, team](const std::vector<Tessolt::Value>&) {
        // The popup may have been closed while the downloads ran, so both handles are checked
        // before anything is touched.
        if (!host || !view) return;
        auto* popup = static_cast<ProfilePopup*>(host.Get());
        std::shared_ptr<Team> shown = team;
        // The caller's team wins. A downloaded one counts only with a team ID, as a record without
        // one means the user has no team.
        if (!shown && got->teamData && got->teamData->team && !got->teamData->team->teamId.empty())
          shown = got->teamData->team;
        if (!got->profile.nation) got->profile.OnLoad();
        popup->profileWidget->InitPlayer(userId, name, &got->profile, got->stats, got->career, got->equipment,
                                         &got->progression, got->achievements, shown);
      })
      .Fail([host, view, userId, name, counter](const Tessolt::Value&) {
        if (!host || !view) return;
        auto* popup = static_cast<ProfilePopup*>(host.Get());
        // The limit is compared after the failure, so a limit of 3 would allow four rounds:
        // failures 1 to 3 start another and the fourth closes the popup.
        if (counter > kMaxRetryCounter) {
          popup->profileWidget->SetLoadingText(kClosingText);
          popup->Close();
          return;
        }
        // The text shows the number of the round that failed, and the next round starts at once,
        // without a pause.
        popup->profileWidget->SetLoadingText(fmt::format(fmt::runtime(std::string(kRetryText)), counter));
        popup->InitOtherUserWithID(userId, name, counter + 1, nullptr);
      });
}

// Makes up a profile around the player's own figures, so a bot looks comparable to whoever opens
// it. The draws repeat for the same bot number, but the result also follows the player's current
// data.
ProfilePopup::BotProfile ProfilePopup::MakeBotProfile(int32_t botNumber, const std::shared_ptr<UserNation>& nation,
                                                      const std::shared_ptr<UserRegion>& region) {
  // The order of the draws below is part of the result: adding, removing or swapping one changes
  // the later figures of every bot.
  ZarnothUtils::SharedRandomScope seeded(botNumber);
  UserDataManager& data = PlayerData();
  // The profile starts blank, unlike the other records, so the player's nation doesn't end up on
  // the bot.
  BotProfile bot{UD::Profile{},
                 data.stats.data,
                 data.career.data,
                 UD::Equipment(data.equipment.data, UD::Equipment::CopySetting::Everything),
                 data.playerProgression.data,
                 data.achievements.data};
  if (nation) {
    // Object and key are set together, before OnLoad runs. A region counts only along with its
    // nation.
    bot.profile.nation = nation;
    bot.profile.nationKey = nation->id;
    if (region) {
      bot.profile.region = region;
      bot.profile.regionKey = region->id;
    }
  }
  bot.profile.OnLoad();
  bot.stats.OnLoad();
  bot.career.OnLoad();
  bot.equipment.OnLoad();
  bot.progression.OnLoad();
  bot.achievements.OnLoad();

  // Each statistic's draws in order; both draws of a field are taken before they are compared.
  auto flips = [](int64_t& v) { v = IntTowards(v, -200, 200, v / 4); };
  // The second draw gives a player with empty statistics a believable bot. With v 0, a first draw
  // of -120 and a second of 80, the result is 80; with v 1000 and a first draw of -300 it is 700.
  auto real = [](double& v, float spread, float low, float high) {
    const double shifted = v + SharedRandom::Range(-spread, spread);
    const double least = std::max(0.25 * v, static_cast<double>(SharedRandom::Range(low, high)));
    v = std::max(shifted, least);
  };
  // Works like the one above, with half the value as its floor. With v 0 and draws of -5 and 4,
  // the result is 4.
  auto counted = [](int64_t& v, int32_t a, int32_t b) {
    const int64_t shifted = v + SharedRandom::Range(a, b);
    const int64_t least = std::max<int64_t>(v / 2, SharedRandom::Range(1, 15));
    v = std::max(shifted, least);
  };
  UD::Stats& s = bot.stats;
  flips(s.backflips);
  flips(s.frontflips);
  real(s.wheelies, 300, 50, 150);
  real(s.longestWheelie, 10, 5, 15);
  real(s.airtime, 300, 50, 150);
  real(s.longestAirtime, 10, 5, 15);
  flips(s.crashes);
  real(s.timePlayed, 800, 50, 150);
  {
    // With 1000 attempts and draws of -1500 and 600, the sum is -500, the floor is the larger of
    // 250 and 600, and the result is 600.
    const int64_t shifted = s.totalAttempts + SharedRandom::Range(-2000, 2000);
    const int64_t least = std::max<int64_t>(s.totalAttempts / 4, SharedRandom::Range(99, 999));
    s.totalAttempts = std::max(shifted, least);
  }
  {
    const double shifted = s.distanceTraveled + SharedRandom::Range(-2000, 2000);
    const double least = std::max(0.25 * s.distanceTraveled, static_cast<double>(SharedRandom::Range(100.0f, 200.0f)));
    s.distanceTraveled = std::max(shifted, least);
  }
  for (int64_t* v : {&s.careerTracksPlayed, &s.careerWins, &s.careerTop3, &s.careerAttempts, &s.championshipsPlayed,
                     &s.championshipsTop10, &s.championshipsRankSum, &s.eventRacesWon, &s.eventsEntered,
                     &s.eventAttemps, &s.jamsEntered})
    counted(*v, -5, 1);
  counted(s.highestJamGlobalRank, 5, 10);
  counted(s.eventJamRankSum, -5, 1);

  // Achievements: never below a quarter, never above the made-up statistic of that name.
  auto achievement = [](int32_t& v, int64_t statistic) {
    // Must run after the statistics are final, since they cap the result. With v 100 and a
    // statistic of 180, a draw of 150 gives 250, cut to 180; a draw of -150 gives -50, raised to
    // 25.
    const int64_t x = static_cast<int64_t>(v) + SharedRandom::Range(-200, 200);
    const int64_t quarter = v / 4;
    v = static_cast<int32_t>(x < quarter ? quarter : std::min(x, statistic));
  };
  achievement(bot.achievements.backflips, s.backflips);
  achievement(bot.achievements.frontflips, s.frontflips);

  UD::PlayerProgression& p = bot.progression;
  // Stays near the player's level but within 1 and the maximum: level 2 with a draw of -3 gives
  // -1, which becomes 1.
  int32_t level = std::min(p.Level() + SharedRandom::Range(-3, 4), UD::PlayerProgression::maxLevel);
  if (level < 2) level = 1;
  p.SetLevel(level);
  // Experience is drawn from the range the new level needs for the next one; at the maximum level
  // there is no next one, so it is 0.
  p.currentXp =
      level < UD::PlayerProgression::maxLevel
          ? SharedRandom::Range(0, static_cast<int32_t>(UD::PlayerProgression::GetLevelInfo(level).xpForNextLevel))
          : 0;

  static const std::vector<std::string> kNeverOnBots = {"neon_purple", "lively_magenta"};
  RiderTools::SetRandomSingleColor(bot.equipment.rider, botNumber, &kNeverOnBots, nullptr);
  // A reference, so the colour and the figures set below land in bot.equipment.
  UD::Equipment::Bike& sled = bot.equipment.currentBike();
  BikeTools::SetBikeToSingleRandomColor(sled, botNumber + 1, nullptr);
  const UD::Equipment::Bike common = BikeTools::CreateWithRarity(BikePartRarity::Common, bot.equipment.bikeTier, -1);
  // Each figure drops by its own draw but not below a common sled of the same tier: 40 less 12 is
  // 28, and with a common figure of 30 the result is 30.
  const int32_t speed = std::max(common.speed, sled.speed - SharedRandom::Range(0, 15));
  const int32_t acceleration = std::max(common.acceleration, sled.acceleration - SharedRandom::Range(0, 15));
  const int32_t traction = std::max(common.traction, sled.traction - SharedRandom::Range(0, 15));
  const int32_t weight = std::max(common.weight, sled.weight - SharedRandom::Range(0, 15));
  const int32_t handling = std::max(common.handling, sled.handling - SharedRandom::Range(0, 15));
  sled.SetStats(speed, acceleration, traction, weight, handling);
  return bot;
}

// Needs no download, so there is neither a retry nor a loading failure. The bot has no team, and
// its nation and region are those InitOtherUser stored.
void ProfilePopup::InitBot(const std::string& userId, const std::string& name) {
  const BotProfile bot = MakeBotProfile(ZarnNet::API::GetBotNumber(userId), botNation, botRegion);
  if (!profileWidget) return;
  profileWidget->InitPlayer(userId, name, &bot.profile, bot.stats, bot.career, bot.equipment, &bot.progression,
                            bot.achievements, nullptr);
}

void ProfilePopup::OnClickAchievementsTab() {
  // The counters and recorded names may have changed since start-up (a sign-in).
  achievements::AchievementManager::UpdateAchievementProgress();
  if (profileTab) profileTab->SetInteractable(true);
  if (sledTab) sledTab->SetInteractable(true);
  if (achievementsTab) achievementsTab->SetInteractable(false);
  TopBarView::SetAchievementProgressFlag(false);
  if (title) title->SetText(LocalizationManager::GetTranslation("Popup/ProfileWidget/TitleAchievements"));
  if (!achievementsPanel) return;
  // Created on the first visit and kept, so later visits reuse the same list.
  if (!achievementsScroller) achievementsScroller = AchievementsScroller::Create(*achievementsPanel, achievementsMark);
  ChangeTab(achievementsPanel, kAchievementsPage);
}

void ProfilePopup::OnClickBikeTab() {
  if (profileTab) profileTab->SetInteractable(true);
  if (sledTab) sledTab->SetInteractable(false);
  ChangeTab(PageOf(kSledPage), kSledPage);
}

void ProfilePopup::OnClickProfileTab() {
  if (profileTab) profileTab->SetInteractable(false);
  if (sledTab) sledTab->SetInteractable(true);
  if (achievementsTab) achievementsTab->SetInteractable(true);
  if (title) title->SetText(LocalizationManager::GetTranslation("Popup/ProfileWidget/TitleStatistics"));
  ChangeTab(PageOf(kSummaryPage), kSummaryPage);
}

// An index other than the achievements or sled page means the widget itself. The result is null
// for a page that wasn't built, which ChangeTab accepts for either side.
engine::RectTransform* ProfilePopup::PageOf(int index) const {
  if (index == kAchievementsPage) return achievementsPanel;
  if (index == kSledPage) return profileWidget ? profileWidget->bikeTab : nullptr;
  return profileWidget ? engine::AsRect(profileWidget->transform()) : nullptr;
}

// Runs two slides one after the other: the old page leaves, then the new one comes in. Towards a
// higher index the new page waits on the right and the old one leaves to the left; towards a lower
// index it is the reverse.
void ProfilePopup::ChangeTab(engine::RectTransform* page, int index) {
  if (!page || index == currentPage) return;
  // Must be read before currentPage changes below, or the page to leave would be the new one.
  engine::RectTransform* old = PageOf(currentPage);
  // Both pages sit at the same place; off it they wait a panel's width to either side.
  const engine::Vector2 centre{0, -30}, left{-1200, -30}, right{1200, -30};
  const bool forward = index > currentPage;
  currentPage = index;
  engine::Tweens::Kill(this);
  auto slide = [this](engine::RectTransform* rect, engine::Vector2 to, engine::Ease ease) {
    const engine::Handle<engine::RectTransform> moving(rect);
    // The start is wherever the page is now, so one caught halfway by another click goes on from
    // there without a jump.
    const engine::Vector2 from = rect->anchoredPosition();
    return engine::Tween::Create(kPageSlideSeconds,
                                 [moving, from, to](float t) {
                                   // From x 1200 to 0, a t of 0.25 puts the page at 900. The
                                   // handle turns the step into nothing once the page is gone.
                                   if (engine::RectTransform* r = moving.Get())
                                     r->SetAnchoredPosition(from + (to - from) * t);
                                 })
        .SetEase(ease)
        .SetTarget(this);
  };
  // Moved off the panel before it is activated, so it doesn't flash up at its former place.
  page->SetAnchoredPosition(forward ? right : left);
  page->gameObject().SetActive(true);
  const engine::Handle<engine::RectTransform> incoming(page), outgoing(old);
  // Captures by value because it runs from the completion step, long after this method has
  // returned.
  auto in = [this, incoming, slide, centre] {
    if (engine::RectTransform* r = incoming.Get()) slide(r, centre, engine::Ease::OutCirc);
  };
  if (!old) {
    in();
    return;
  }
  // The old page speeds up as it leaves and the new one slows down as it arrives, so the two
  // slides read as one movement. A full change takes twice kPageSlideSeconds.
  slide(old, forward ? left : right, engine::Ease::InCirc).OnComplete([outgoing, incoming, in] {
    // Off the panel it is neither drawn nor laid out.
    if (engine::RectTransform* r = outgoing.Get(); r && r != incoming.Get()) r->gameObject().SetActive(false);
    // Started only here, so the two pages don't cross on the panel.
    in();
  });
}

void ProfilePopup::RegisterTemplate() { UIResources::RegisterPopup<ProfilePopup>(&Build); }
