// The career screens' pictures: the challenge icon table and its widget, the environment
// pictures, the trophy strip; and, through the career menu, a challenge row's icon, the track
// entries' trophies, a locked zone's teaser and the onboarding hints in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/LevelMeta.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "menus/career/CareerMenu.h"
#include "menus/career/CareerMenuTrackInfo.h"
#include "menus/career/CareerWidgets.h"
#include "menus/mainmenu/MenuFixture.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Onboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "userdata/sections/ZoneProgress.h"
#include "foundation/time/TimeUtil.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "ui/framework/StandinPopupCalls.h"
#include "menus/topbar/TopBar.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/challenges/MeasureChallenges.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Onboarding.h"
#include "shared/FreshProgression.h"

namespace {

using Icon = TrackChallenge::Icon;
using mainmenutest::MainMenuTest;

// Builds a sprite that carries nothing but a name, which is enough here because the tests compare
// pictures by name.
engine::SpriteRef MakeSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// An empty reference reads as "none", so a missing picture shows up as a readable mismatch instead
// of a null dereference.
std::string NameOf(const engine::SpriteRef& sprite) { return sprite ? sprite->name : "none"; }

// The four rows cover the lookup's cases. Backflip has two pictures and the later row wins, so
// "flip" and not "old flip". Airtime has a row without a picture and Leanleft has no row at all;
// both fall back to the default sprite.
TEST(ChallengeIconsManager, AKindShowsItsLastRowWithAnImageElseTheDefault) {
  ChallengeIconsManager table;
  table.icons = {{Icon::Backflip, MakeSprite("old flip")},
                 {Icon::Backflip, MakeSprite("flip")},
                 {Icon::Airtime, nullptr},
                 {Icon::Sink, MakeSprite("sink")}};
  table.defaultSprite = MakeSprite("default");
  const struct {
    Icon icon;
    const char* shown;
  } cases[] = {{Icon::Backflip, "flip"}, {Icon::Airtime, "default"}, {Icon::Sink, "sink"}, {Icon::Leanleft, "default"}};
  for (const auto& c : cases) EXPECT_EQ(NameOf(table.GetIcon(c.icon)), c.shown) << static_cast<int>(c.icon);
  EXPECT_TRUE(table.isInitialized());

  auto go = engine::GameObject::Create("Icon");
  auto* icon = go->AddComponent<ChallengeIcon>();
  icon->image = go->AddComponent<engine::Image>();
  // The widget keeps the address of the local table, so the table has to stay alive for as long as
  // the widget looks icons up in it.
  icon->icons = &table;
  icon->SetIcon(Icon::Sink);
  EXPECT_EQ(icon->challengeType, Icon::Sink);
  EXPECT_EQ(NameOf(icon->image->sprite), "sink");
}

// Walks all kinds by number and compares each picture's name with those already collected, so two
// kinds sharing one picture fail at the second of them.
TEST(ChallengeIconsManager, TheShippedTableHasAPictureOfItsOwnForEveryKind) {
  ChallengeIconsManager& shipped = ChallengeIconsManager::Shipped();
  ASSERT_TRUE(shipped.defaultSprite);
  EXPECT_EQ(shipped.defaultSprite->name, "challenge_error");
  std::vector<std::string> names;
  // The cast relies on the kinds being numbered from 0 without gaps up to iconCount. It also makes
  // a name's position in the list equal to its kind's value, which the last check uses as an
  // index.
  for (int32_t i = 0; i < TrackChallenge::iconCount; ++i) {
    const engine::SpriteRef sprite = shipped.GetIcon(static_cast<Icon>(i));
    // This has to be a fatal check, since the next lines read the sprite's name.
    ASSERT_TRUE(sprite) << i;
    EXPECT_EQ(std::count(names.begin(), names.end(), sprite->name), 0) << sprite->name;
    names.push_back(sprite->name);
  }
  EXPECT_EQ(names[static_cast<size_t>(Icon::AvoidWatertime)], "challenge_avoidwatertime");
}

// Sprites and environments are parallel lists matched by index, while zones count from 1. Norway
// stands at indexes 1 and 2: the environment lookup stops at the first and gives "norway", but
// zone 3 reads index 2 directly and gives "norway again". Zones 0 and 4 lie outside the three
// entries and get the default, as does Sweden, which isn't listed.
TEST(EnvironmentImages, TheFirstEqualEnvironmentOrZoneElseTheDefault) {
  EnvironmentImages images;
  images.sprites = {MakeSprite("forest"), MakeSprite("norway"), MakeSprite("norway again")};
  images.environments = {LevelEnvironmentType::Forest, LevelEnvironmentType::Norway, LevelEnvironmentType::Norway};
  images.defaultImage = MakeSprite("default");
  EXPECT_EQ(NameOf(images.GetSpriteForEnvironment(LevelEnvironmentType::Norway)), "norway");
  EXPECT_EQ(NameOf(images.GetSpriteForEnvironment(LevelEnvironmentType::Sweden)), "default");
  const struct {
    int32_t zone;
    const char* shown;
  } zones[] = {{0, "default"}, {1, "forest"}, {3, "norway again"}, {4, "default"}};
  for (const auto& c : zones) EXPECT_EQ(NameOf(images.GetSpriteForZone(c.zone)), c.shown) << c.zone;

  const EnvironmentImages& shipped = EnvironmentImages::Shipped();
  EXPECT_EQ(NameOf(shipped.GetSpriteForEnvironment(LevelEnvironmentType::Sweden)), "environment_sweden");
  EXPECT_EQ(NameOf(shipped.GetSpriteForZone(7)), "environment_default");
}

// A trophy counts as lit when its image's alpha is 1 and as unlit when it is 0. Progress 2
// therefore gives bronze 1, silver 1, gold 0. Values outside 0 to 3 act like the nearest end: -1
// lights nothing and 5 lights all three.
TEST(TrackProgress, EachStepOfProgressLightsOneMoreTrophy) {
  auto go = engine::GameObject::Create("Strip");
  auto* strip = go->AddComponent<TrackProgress>();
  // Each image sits on a child object of the strip, so the strip's object owns the hierarchy and
  // the strip itself holds handles to the images.
  auto image = [&go](const char* name) {
    auto child = engine::GameObject::Create(name);
    child->transform().SetParent(&go->transform(), false);
    return engine::Handle<engine::Image>(child->AddComponent<engine::Image>());
  };
  strip->bronze = image("Bronze");
  strip->silver = image("Silver");
  strip->gold = image("Gold");
  const struct {
    int32_t progress;
    float bronze, silver, gold;
  } cases[] = {{-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {5, 1, 1, 1}};
  for (const auto& c : cases) {
    strip->Init(c.progress);
    EXPECT_EQ(strip->bronze->color.a, c.bronze) << c.progress;
    EXPECT_EQ(strip->silver->color.a, c.silver) << c.progress;
    EXPECT_EQ(strip->gold->color.a, c.gold) << c.progress;
  }
}

// Opens the real career menu on a fresh player whose zone 1 has three known tracks. SetUp and
// TearDown can be run again in the middle of a test, and the tests that loop over cases do so to
// start each case afresh.
class CareerMenuPicturesTest : public MainMenuTest {
 protected:
  // A member, so the services are in place before SetUp runs. They answer from the player's real
  // wallet and the real track cache, which lets a test change ownership or tracks through the data
  // itself.
  ServicesScope<UserDataServices> userData_{[](UserDataServices& s) {
    s.ownsZone = [](int32_t zone) { return PlayerData().wallet().OwnsZone(zone); };
    s.cachedLevelIds = [](int32_t zone) { return CareerTrackDataManager::GetCachedLevelIds(zone); };
  }};

  // The player data is marked as loaded by hand after the progression has been made fresh, because
  // no load runs here. The same id list then feeds the level cache, the zone's track pack and the
  // zone's progress, so index i means the same track in the pack and in the progress.
  void SetUp() override {
    MainMenuTest::SetUp();
    LevelEnvironments::RegisterAll();
    glimra::testkit::FreshProgression();
    CareerMenu::ForgetTrack();
    ResetHints();
    PlayerData().didLoadAll = true;
    PlayerData().career.isLoaded = true;
    PlayerData().walletGeneralItems.isLoaded = true;
    // Zone 1 shipped with three known tracks.
    std::vector<std::string> ids = {"t1", "t2", "t3"};
    for (const std::string& id : ids) {
      auto meta = std::make_shared<LevelMeta>();
      meta->id = id;
      LevelManager::Cache(meta);
    }
    CareerTrackDataManager::SetBundled({{CareerTrackDataManager::GetTrackPack(1), ids}});
    // Progress is indexed from 0 while zones count from 1, so entry 0 belongs to zone 1.
    PlayerData().careerZoneProgress[0].data.InitZoneProgress(ids);
  }
  // The hints and their overlay go first, while the menus still exist; the progression and the
  // remembered track are cleared after the base fixture has finished.
  void TearDown() override {
    ResetHints();
    MainMenuTest::TearDown();
    glimra::testkit::FreshProgression();
    CareerMenu::ForgetTrack();
  }
  // The flags live in the shared player data and would otherwise carry over: a hint marked as seen
  // in one case would stay away in the next.
  static void ResetHints() {
    PlayerData().onboarding.data.onboardingVersion = 0;
    GarageOnboarding::Reset();
    PlayerData().onboarding.data.mainOnboarding.hasSeenNitroOnboarding = false;
    PlayerData().onboarding.data.careerTracksMenu.hasSeenNitroGiftOnboarding = false;
    Onboarding::OverlayOnboarding::Hide(true);
  }
  // Opens the career menu from the main menu and lets it run for 240 frames, which is 4 s at 60
  // frames a second and so longer than the 3 s the garage prompt waits. The recorded popup calls
  // are cleared after the main menu opens, so HintCalls starts with those of the career menu. The
  // result can be null: gtest's fatal checks need a function returning void, so the caller has to
  // check it.
  CareerMenu* OpenCareer() {
    Menu<MainMenu>::OpenImmediate();
    StandinPopupCalls::Clear();
    CareerMenu* menu = Menu<CareerMenu>::Open();
    EXPECT_NE(menu, nullptr);
    EXPECT_TRUE(Settle());
    Frames(240);
    return menu;
  }
  // Keeps the recorded calls in their order and keeps repeats, which lets a caller check that the
  // same hint was asked for each time.
  static std::vector<std::string> HintCalls() {
    std::vector<std::string> hints;
    for (const std::string& call : StandinPopupCalls::All())
      if (call.find("Onboarding.") != std::string::npos) hints.push_back(call);
    return hints;
  }
};

// Track 1 is given two known challenges, and tracks 1 and 2 a best placement, before the menu
// opens and reads them. Placements count from 0, so placement 1 gives silver and 0 gives gold,
// while track 3 was never raced and shows the empty trophy.
TEST_F(CareerMenuPicturesTest, RowsShowTheChallengesIconsAndEntriesTheTrophiesOfTheirBestPlacement) {
  MissionManager::Track& track = MissionManager::instance().GetTrack(1, 1);
  // The mission manager is shared between tests, so the track's own challenges are copied here and
  // put back at the end.
  const auto kept = track.challenges;
  track.challenges = {std::make_shared<FinishByTimeChallenge>(40.0f, false, true),
                      std::make_shared<JumpWithRampChallenge>(20.0f)};
  PlayerData().career.data.UpdateProgress(0, 1, 1, 30.0f, true, false);  // second on track 1
  PlayerData().career.data.UpdateProgress(1, 1, 0, 30.0f, true, false);  // first on track 2
  CareerMenu* menu = OpenCareer();
  CareerMenu::RememberTrack(1, 0);
  // The zone is given from 1 and the track index from 0, so this goes to "t1", the first track of
  // zone 1.
  menu->InitTracksAndGotoIndex(1, 0);
  Frames(240);
  ASSERT_EQ(menu->trackInfo->currentTrackId(), "t1");
  const auto& rows = menu->trackInfo->challengeDisplays;
  ASSERT_TRUE(rows[0].icon && rows[1].icon);
  EXPECT_EQ(NameOf(rows[0].icon->image->sprite), "challenge_wininlessthan");
  EXPECT_EQ(NameOf(rows[1].icon->image->sprite), "challenge_airtime");
  // The size is checked fatally before the three entries are read by index.
  ASSERT_EQ(menu->trackEntries.size(), 3u);
  EXPECT_EQ(NameOf(menu->trackEntries[0]->trophy->sprite), "trophy_silver");
  EXPECT_EQ(NameOf(menu->trackEntries[1]->trophy->sprite), "trophy_gold");
  EXPECT_EQ(NameOf(menu->trackEntries[2]->trophy->sprite), "trophy_empty");
  track.challenges = kept;
}

// Gives zone 2 a track but no ownership, then selects it as a tap would; the track info must
// switch to the zone preview with that zone's environment picture.
TEST_F(CareerMenuPicturesTest, ALockedZonesPreviewShowsThePictureOfItsEnvironment) {
  CareerMenu* menu = OpenCareer();
  ASSERT_EQ(menu->zonePreviewDefinitions.size(), 6u);
  // Zone 2 (Sweden) opened while locked.
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "s1";
  LevelManager::Cache(meta);
  // Zone 1's pack is listed again beside zone 2's, so both zones have their tracks after the call.
  CareerTrackDataManager::SetBundled({{CareerTrackDataManager::GetTrackPack(1), {"t1", "t2", "t3"}},
                                      {CareerTrackDataManager::GetTrackPack(2), {"s1"}}});
  // The entries are indexed from 0, so entry 1 is zone 2.
  menu->zoneEntries[1]->OnClickSelectZone();
  Frames(240);
  ASSERT_TRUE(menu->trackInfo->zonePreviewRoot->activeSelf());
  ASSERT_TRUE(menu->trackInfo->teaserImage->gameObject().activeSelf());
  EXPECT_EQ(NameOf(menu->trackInfo->teaserImage->sprite), "environment_sweden");
}

// Sets up a player for whom several hints could come at once and marks the earlier ones as seen
// case by case, so the next in line shows. For example, with no garage flag set and the nitro
// lesson seen, only hasSeenGoToSledGarage changes; once the garage and the reminder are seen, the
// gift comes ahead of the second sled.
TEST_F(CareerMenuPicturesTest, TheOnboardingHintsComeInTheirOrderOneAtATime) {
  using Garage = ZarnNet::Glimra::UserData::Onboarding::Garage;
  struct Case {
    const char* name;
    bool raceButton, goToGarageSeen, reminderSeen, nitro, sled2Seen;
    const char* hint;  // the one shown: the garage flag it sets; "" none
    bool highlighted, gift;
  };
  const Case cases[] = {
      // A player outside the tutorial variants (no race button) still gets the garage's own
      // prompts whose conditions hold.
      {"none wanted", false, true, true, false, true, "", false, false},
      {"the race button alone", true, true, true, false, true, "", true, false},
      {"the garage first, the highlight off", true, false, false, true, false, "hasSeenGoToSledGarage", false, false},
      {"then the upgrade reminder", true, true, false, true, false, "hasSeenUpgradeReminder", true, false},
      // The gift is the tutorial's own overlay, not a recorded hint.
      {"then the nitro gift", true, true, true, true, false, "", true, true},
      {"the second sled last", false, true, true, false, false, "hasSeenSled2Onboarding", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once and will run TearDown once more after the loop, so tearing
    // down first keeps the calls paired and gives each case a fresh player.
    TearDown();
    SetUp();
    // Eight of nine zone-1 tracks won with the tier-1 sled, on the server's clock: every
    // garage prompt's own conditions hold, its flag decides. The race button pulses for a
    // tutorial variant while zone 1 is the last unlocked.
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime(2026, 3, 1, 12, 0, 0));
    // Nine ids, "t1" to "t9", take the place of the three from SetUp in both the pack and the
    // progress.
    std::vector<std::string> ids;
    for (int i = 1; i <= 9; ++i) {
      ids.push_back("t" + std::to_string(i));
      auto meta = std::make_shared<LevelMeta>();
      meta->id = ids.back();
      LevelManager::Cache(meta);
    }
    CareerTrackDataManager::SetBundled({{CareerTrackDataManager::GetTrackPack(1), ids}});
    auto& zone = PlayerData().careerZoneProgress[0].data;
    zone.InitZoneProgress(ids);
    // Indexes 0 to 7 are won and "t9" is left open. That is past the seven wins the gift needs,
    // yet zone 1 is still unfinished.
    for (int i = 0; i < 8; ++i) zone.GetTrackProgress(i)->won = true;
    auto& onboarding = PlayerData().onboarding.data;
    // Version 2 is a tutorial variant, for which the race button pulses; version 1 is not.
    onboarding.onboardingVersion = c.raceButton ? 2 : 1;
    // A reference, so the checks after the menu has run see what the menu wrote.
    Garage& flags = onboarding.garage;
    flags = Garage{};
    flags.hasSeenGoToSledGarage = c.goToGarageSeen;
    flags.hasSeenUpgradeReminder = c.reminderSeen;
    flags.hasSeenSled2Onboarding = c.sled2Seen;
    // A copy taken once the case's flags are set and before the menu opens. A prompt is recognised
    // by its flag differing from this copy.
    const Garage before = flags;
    // The gift comes once seven tracks of zone 1 are won and the nitro lesson is seen.
    onboarding.mainOnboarding.hasSeenNitroOnboarding = c.nitro;
    // The hints point at the top bar's garage button and nitro counter.
    TopBar::Register();
    if (!TopBar::instance()) TopBar::SetIsActive(true);
    ASSERT_NE(TopBar::instance(), nullptr);
    CareerMenu* menu = OpenCareer();
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> hints = HintCalls();
    std::vector<std::string> shown;
    // The table names garage flags only, so a recorded popup hint would add an entry here and fail
    // the comparison below.
    if (!hints.empty()) shown.push_back(hints.front());
    if (flags.hasSeenGoToSledGarage != before.hasSeenGoToSledGarage) shown.push_back("hasSeenGoToSledGarage");
    if (flags.hasSeenUpgradeReminder != before.hasSeenUpgradeReminder) shown.push_back("hasSeenUpgradeReminder");
    if (flags.hasSeenSled2Onboarding != before.hasSeenSled2Onboarding) shown.push_back("hasSeenSled2Onboarding");
    // Every opening of the zone asks again; each time the same one hint.
    for (const std::string& hint : hints) EXPECT_EQ(hint, hints.front());
    // An empty hint starts with the terminating zero, so the condition is false and an empty list
    // is expected.
    EXPECT_EQ(shown, *c.hint ? std::vector<std::string>{c.hint} : std::vector<std::string>{});
    EXPECT_EQ(menu->highlightPlayButton(), c.highlighted);
    EXPECT_EQ(PlayerData().onboarding.data.careerTracksMenu.hasSeenNitroGiftOnboarding, c.gift);
    // Every prompt draws on the tutorial layer.
    EXPECT_EQ(!Onboarding::OverlayOnboarding::IsDestroyed(), c.gift || *c.hint);
    // The overlay and the server clock are shared state; both are put back before the next case.
    Onboarding::OverlayOnboarding::Hide(true);
    ZarnothUtils::TimeUtil::ResetState();
  }
}

// The garage prompt points at the garage 3 s after the menu settles; a player who leaves the
// career menu before that gets it again on the next visit.
TEST_F(CareerMenuPicturesTest, TheGaragePromptComesBackWhenTheCareerMenuIsLeftWithinItsWait) {
  // Runs the same visit twice, once staying and once leaving before the prompt's wait is over.
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left at once" : "stayed");
    TearDown();
    SetUp();
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime(2026, 3, 1, 12, 0, 0));
    auto& zone = PlayerData().careerZoneProgress[0].data;
    for (int i = 0; i < 2; ++i) zone.GetTrackProgress(i)->won = true;
    PlayerData().onboarding.data.onboardingVersion = 2;
    PlayerData().onboarding.data.garage = {};
    TopBar::Register();
    if (!TopBar::instance()) TopBar::SetIsActive(true);
    Menu<MainMenu>::OpenImmediate();
    // OpenCareer isn't used here because its 240 frames would run past the 3 s wait, and the state
    // before the prompt appears is what matters.
    ASSERT_NE(Menu<CareerMenu>::Open(), nullptr);
    ASSERT_TRUE(Settle());
    // The prompt is noted and its flag set as soon as the menu settles, before anything has been
    // said. Leaving early therefore has to take both back, which is checked further down.
    EXPECT_EQ(GarageOnboarding::lastShownOnboarding, "GoToSledGarage");
    ASSERT_TRUE(PlayerData().onboarding.data.garage.hasSeenGoToSledGarage);
    if (leave) {
      Menu<MainMenu>::OpenImmediate();
      ASSERT_TRUE(Settle());
    }
    // Four seconds outlast the prompt's 3 s wait, so it has either spoken by now or will not speak
    // at all.
    Frames(60 * 4);
    EXPECT_EQ(PlayerData().onboarding.data.garage.hasSeenGoToSledGarage, !leave);
    EXPECT_EQ(GarageOnboarding::lastSaid, leave ? "" : "Onboarding/Garage/ShowIntroduction1");
    EXPECT_EQ(GarageOnboarding::lastShownOnboarding, leave ? "" : "GoToSledGarage");
    // Staying: the garage button and the track's recommended power copied on the dimming.
    // Leaving: the layer goes, or it would keep the next visit's prompt and the back key off.
    using Overlay = Onboarding::OverlayOnboarding;
    EXPECT_EQ(Overlay::IsDestroyed(), leave);
    if (!leave) {
      // Fatal, because the following checks read through the pointer.
      ASSERT_NE(Overlay::current(), nullptr);
      EXPECT_EQ(Overlay::current()->copies(), 2);
      EXPECT_EQ(Overlay::current()->shownArrows(), 1);
      EXPECT_EQ(Overlay::current()->dimming(), Overlay::Dimming::Dim);
    }
    Overlay::Hide(true);
    ZarnothUtils::TimeUtil::ResetState();
  }
}

}  // namespace
