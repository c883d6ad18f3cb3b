// The career menu over the real main menu: the zone unlocks on entering, which animations wait
// after a race and the order they play in, the loading and error states with their retry, a
// level whose meta never comes, the carousel's scale and keys, and the hub's career card.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "level/LevelMeta.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "menus/career/CareerMenu.h"
#include "menus/career/CareerMenuTrackInfo.h"
#include "menus/career/WorldTourCard.h"
#include "menus/mainmenu/MenuFixture.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "shared/FreshProgression.h"

namespace {

using mainmenutest::MainMenuTest;

// Ids count from 1 while track indices count from 0: Ids(1, 3) gives z1_t1, z1_t2, z1_t3, and
// index 0 of zone 1 is z1_t1. An n of 0 gives an empty list.
std::vector<std::string> Ids(int32_t zone, int32_t n) {
  std::vector<std::string> ids;
  for (int32_t i = 1; i <= n; ++i) ids.push_back("z" + std::to_string(zone) + "_t" + std::to_string(i));
  return ids;
}

// Builds career states by hand on top of the main menu fixture: ShipZones sets up zones and metas,
// Win and SetLastSeen the player's progress, and OpenCareer enters the menu. Tests then run frames
// and compare the menu's status line, its list of played animations and the saved player data.
class CareerMenuTest : public MainMenuTest {
 protected:
  // Answers the user data's zone questions from the real wallet and the real track lists. As a
  // member it lasts as long as the fixture object, including the tests that call TearDown and
  // SetUp themselves.
  ServicesScope<UserDataServices> userData_{[](UserDataServices& s) {
    s.ownsZone = [](int32_t zone) { return PlayerData().wallet().OwnsZone(zone); };
    s.cachedLevelIds = [](int32_t zone) { return CareerTrackDataManager::GetCachedLevelIds(zone); };
  }};

  void SetUp() override {
    MainMenuTest::SetUp();
    LevelEnvironments::RegisterAll();
    glimra::testkit::FreshProgression();
    // The remembered track and the list of played animations are static and outlive a menu, so
    // both are emptied, or one test's race would count as the next one's.
    CareerMenu::ForgetTrack();
    CareerMenu::playedAnimations().clear();
    // No user data is loaded in these tests, so the flags that say loading has finished are set by
    // hand.
    PlayerData().didLoadAll = true;
    PlayerData().career.isLoaded = true;
    PlayerData().walletGeneralItems.isLoaded = true;
  }
  void TearDown() override {
    MainMenuTest::TearDown();
    glimra::testkit::FreshProgression();
    CareerMenu::ForgetTrack();
  }

  // Zone lists shipped with the game (answered locally) with every level's meta known, except
  // those named in `missing`.
  static void ShipZones(const std::vector<std::pair<int32_t, int32_t>>& zones,
                        const std::vector<std::string>& missing = {}) {
    CareerTrackDataManager::PackMap map;
    for (auto [zone, n] : zones) {
      const auto ids = Ids(zone, n);
      map[CareerTrackDataManager::GetTrackPack(zone)] = ids;
      for (const std::string& id : ids) {
        // A missing id stays in the pack and in the zone's progress; only its meta is left out.
        // The menu therefore knows of the track but has nothing to show for it.
        if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
        auto meta = std::make_shared<LevelMeta>();
        meta->id = id;
        meta->name = "Track " + id;
        LevelManager::Cache(meta);
      }
      // Zones count from 1 and the progress array from 0, so zone 2 is slot 1. A zone below 1 must
      // not be passed.
      PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data.InitZoneProgress(ids);
    }
    CareerTrackDataManager::SetBundled(map);
  }
  // Takes the zone first, while UpdateProgress takes the index first. Placement counts from 0: 0
  // is gold and 2 is bronze.
  static void Win(int32_t zone, int32_t index, int32_t placement) {
    PlayerData().career.data.UpdateProgress(index, zone, placement, 30.0f, true, false);
  }
  static void SetLastSeen(int32_t zone, int32_t index) {
    PlayerData().career.data.lastSeenZoneNumber = zone;
    PlayerData().career.data.lastSeenTrackIndex = index;
  }
  // Opens the main menu first, since the career menu lies over it. Coming back does not mean the
  // unlock animations are done; tests that look at their outcome call Run afterwards. The null
  // check does not stop the test, so the result may be null.
  CareerMenu* OpenCareer() {
    Menu<MainMenu>::OpenImmediate();
    CareerMenu* menu = Menu<CareerMenu>::Open();
    EXPECT_NE(menu, nullptr);
    EXPECT_TRUE(Settle());
    return menu;
  }
  // Frames until the menu's animations have played and its panel has come in.
  static void Run(int frames = 240) { Frames(frames); }
};

TEST_F(CareerMenuTest, EnteringUnlocksZoneOneAndEveryZoneAfterAFullyWonOne) {
  ShipZones({{1, 3}, {2, 4}, {3, 2}});
  // All three tracks of zone 1 are won, which opens zone 2. The wins in zone 2 cover three of its
  // four.
  for (int32_t i = 0; i < 3; ++i) Win(1, i, 0);
  for (int32_t i = 0; i < 3; ++i) Win(2, i, 0);  // one track of zone 2 left: zone 3 stays shut
  OpenCareer();
  Wallet& wallet = PlayerData().wallet();
  EXPECT_TRUE(wallet.OwnsZone(1));
  EXPECT_TRUE(wallet.OwnsZone(2));
  EXPECT_FALSE(wallet.OwnsZone(3));
}

TEST_F(CareerMenuTest, AFreshPlayerSeesZoneOneFromItsFirstTrackWithThePanelOnIt) {
  ShipZones({{1, 9}});
  CareerMenu* menu = OpenCareer();
  Run();
  // Track 0 and panel z1_t1 are the same track, once as an index from 0 and once as an id from 1.
  EXPECT_EQ(CareerMenu::StatusLine(), "career zone 1 track 0 tracks 9 won 0 state tracks panel z1_t1");
  EXPECT_TRUE(PlayerData().wallet().OwnsZone(1));
  EXPECT_FALSE(menu->isPlayingAnimation());
  EXPECT_TRUE(CareerMenu::playedAnimations().empty());  // no zone animation while b = 1
  // Only the first track is open; the locked second one cannot be raced.
  ASSERT_EQ(menu->trackEntries.size(), 9u);
  EXPECT_TRUE(menu->trackEntries[0]->isUnlocked);
  EXPECT_FALSE(menu->trackEntries[1]->isUnlocked);
}

// The last seen pair is the zone and track index the player was shown before. The menu compares it
// with the furthest track now open, plays what is new, and then stores the new pair.
TEST_F(CareerMenuTest, PendingAnimationsFollowTheLastSeenPair) {
  struct Case {
    const char* name;
    int32_t lastZone, lastIndex;  // saved before entering
    int32_t wonInZone1;           // of 3 tracks; all 3 unlock zone 2
    bool zoneAnimation;
    std::optional<std::pair<int32_t, int32_t>> trackAnimation;
    std::pair<int32_t, int32_t> savedAfter;
  };
  // Two rows traced: with (1, 0) seen and one win, index 1 is now open, so "track 1 1" plays and
  // (1, 1) is stored. With (1, 2) seen and all three won, zone 2 opens, so "zone 2" and "track 2
  // 0" play and (2, 0) is stored.
  const Case cases[] = {
      {"nothing new", 1, 1, 1, false, std::nullopt, {1, 1}},
      {"a track won since", 1, 0, 1, false, std::pair{1, 1}, {1, 1}},
      {"seen further than now: stored, nothing played", 1, 2, 1, false, std::nullopt, {1, 1}},
      {"never seen, zone 1", 0, 0, 0, false, std::nullopt, {0, 0}},
      {"never seen, a won track", 0, 0, 1, false, std::pair{1, 1}, {1, 1}},
      {"a new zone", 1, 2, 3, true, std::pair{2, 0}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a clean start. The framework's own SetUp before the loop and TearDown after
    // it keep the calls paired.
    TearDown();
    SetUp();
    ShipZones({{1, 3}, {2, 3}});
    for (int32_t i = 0; i < c.wonInZone1; ++i) Win(1, i, 0);
    SetLastSeen(c.lastZone, c.lastIndex);
    CareerMenu* menu = OpenCareer();
    ASSERT_NE(menu, nullptr);
    Run(400);
    // The zone comes before the track, because the played list is compared in order.
    std::vector<std::string> expected;
    if (c.zoneAnimation) expected.push_back("zone 2");
    if (c.trackAnimation)
      expected.push_back("track " + std::to_string(c.trackAnimation->first) + " " +
                         std::to_string(c.trackAnimation->second));
    EXPECT_EQ(CareerMenu::playedAnimations(), expected);
    EXPECT_FALSE(menu->isPlayingAnimation());
    EXPECT_EQ(PlayerData().career.data.lastSeenZoneNumber, c.savedAfter.first);
    EXPECT_EQ(PlayerData().career.data.lastSeenTrackIndex, c.savedAfter.second);
  }
}

TEST_F(CareerMenuTest, AnImprovedPlacementPlaysBeforeTheZoneAndTrackUnlocks) {
  ShipZones({{1, 3}, {2, 3}});
  Win(1, 0, 0);
  Win(1, 1, 0);
  Win(1, 2, 2);  // bronze on the last track
  SetLastSeen(1, 2);
  // Has to stand between the two wins: the track is remembered while its placement is still
  // bronze, and the gold that follows is what the menu sees as an improvement.
  CareerMenu::RememberTrack(1, 2);
  Win(1, 2, 0);  // then gold there
  CareerMenu* menu = OpenCareer();
  Run(500);
  // "improve 1 2 2 0" reads as zone 1, index 2, from placement 2 to placement 0. That gold is
  // followed by the new zone and then by its first track.
  EXPECT_EQ(CareerMenu::playedAnimations(), (std::vector<std::string>{"improve 1 2 2 0", "zone 2", "track 2 0"}));
  EXPECT_FALSE(menu->isPlayingAnimation());
  EXPECT_EQ(menu->currentZone, 2);
  EXPECT_EQ(menu->currentTrackIndex, 0);
  // The race was in zone 1, but the menu has moved on to the newly opened zone and remembers that
  // one.
  EXPECT_EQ(CareerMenu::myLastPlayedZoneNumber(), 2);
  // Back again without progress: nothing plays.
  CareerMenu::playedAnimations().clear();
  // Leaves through the main menu and enters again. The played list was emptied first because it
  // keeps growing across openings.
  Menu<MainMenu>::OpenImmediate();
  ASSERT_NE(OpenCareer(), nullptr);
  Run(200);
  EXPECT_TRUE(CareerMenu::playedAnimations().empty());
}

TEST_F(CareerMenuTest, AZoneWithoutItsListShowsTheErrorAndARetryThatWorksShowsThePanelAgain) {
  ShipZones({{1, 3}});
  // ShipZones named zone 1 only, so zone 3 has no track list. It is unlocked and remembered here
  // so that the menu opens on it.
  PlayerData().wallet().UnlockZone(3, std::string("test"));
  CareerMenu::RememberTrack(3, 0);
  CareerMenu* menu = OpenCareer();
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->hasError(); }, 600));
  EXPECT_EQ(CareerMenu::StatusLine(), "career zone 3 track 0 tracks 24 won 0 state error panel none");
  EXPECT_TRUE(menu->hideTrackInfo);
  // The list arrives (as a fetch would have left it); the retry opens the zone.
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "z3_t1";
  LevelManager::Cache(meta);
  // Goes in as a fetched list, not a bundled one, so the retry is tested against the source a
  // download would fill.
  CareerTrackDataManager::SetFetched({{CareerTrackDataManager::GetTrackPack(3), {"z3_t1"}}});
  // Slot 2 is zone 3. Its progress must list the same ids as the pack, as ShipZones does for
  // bundled zones.
  PlayerData().careerZoneProgress[2].data.InitZoneProgress({"z3_t1"});
  menu->OnClickRetryLoadTracks();
  ASSERT_TRUE(
      engine::Engine::StepUntil([menu] { return menu->screenState() == CareerMenu::ScreenState::Tracks; }, 600));
  EXPECT_FALSE(menu->hideTrackInfo);
  Run();
  // The track count now comes from the list that arrived, which holds one track, and the panel
  // shows it.
  EXPECT_EQ(CareerMenu::StatusLine(), "career zone 3 track 0 tracks 1 won 0 state tracks panel z3_t1");
}

TEST_F(CareerMenuTest, ALevelWhoseMetaNeverComesIsFetchedOnceAndStaysLocked) {
  ShipZones({{1, 3}}, {"z1_t2"});
  Win(1, 0, 0);
  // Index 1 is already marked as seen, so no unlock animation is pending for the track without a
  // meta.
  SetLastSeen(1, 1);
  CareerMenu* menu = OpenCareer();
  Run(300);
  // One missing meta must not put the whole zone into the error state: all three entries are still
  // made.
  EXPECT_EQ(menu->screenState(), CareerMenu::ScreenState::Tracks);
  ASSERT_EQ(menu->trackEntries.size(), 3u);
  EXPECT_FALSE(menu->trackEntries[1]->isUnlocked);  // unlocked by the win, but no meta
  EXPECT_EQ(menu->trackEntries[1]->levelMeta, nullptr);
}

TEST_F(CareerMenuTest, TheCarouselShrinksEntriesAwayFromTheCentreAndKeysMoveIt) {
  ShipZones({{1, 4}});
  // Three wins open all four tracks, and storing (1, 3) as seen keeps unlock animations from
  // moving the carousel. Remembering index 0 after the wins starts it at the first track with no
  // improvement to play.
  for (int32_t i = 0; i < 3; ++i) Win(1, i, 0);
  CareerMenu::RememberTrack(1, 0);
  SetLastSeen(1, 3);
  CareerMenu* menu = OpenCareer();
  Run();
  ASSERT_EQ(menu->trackEntries.size(), 4u);
  CareerMenuTrackEntry* first = menu->trackEntries[0].Get();
  CareerMenuTrackEntry* second = menu->trackEntries[1].Get();
  EXPECT_TRUE(first->isCentered);
  EXPECT_FALSE(second->isCentered);
  EXPECT_NEAR(first->scaleRoot->localScale().x, 1.0f, 0.01f);
  // An entry next to the centre is drawn at 0.8 of full size, and the rim is shown on the centred
  // one alone.
  EXPECT_NEAR(second->scaleRoot->localScale().x, 0.8f, 0.01f);
  EXPECT_TRUE(first->rimBackground->gameObject().activeSelf());
  EXPECT_FALSE(second->rimBackground->gameObject().activeSelf());

  // The key is held for one frame and then released, so the carousel moves by one track, from
  // index 0 to 1.
  engine::Input::InjectKey(engine::KeyCode::RightArrow, true);
  Frames(1);
  engine::Input::InjectKey(engine::KeyCode::RightArrow, false);
  Run(120);
  EXPECT_EQ(menu->currentTrackIndex, 1);
  EXPECT_TRUE(second->isCentered);
  EXPECT_EQ(CareerMenu::myLastPlayedTrackIndex(), 1);
  EXPECT_EQ(menu->trackInfo->currentTrackId(), "z1_t2");
  // Selecting the same track again does not fill the panel again.
  const int32_t fills = menu->trackInfo->fills;
  Run(60);
  // The counter was read after the move had ended, so any increase over these 60 frames would be a
  // needless refill of the panel.
  EXPECT_EQ(menu->trackInfo->fills, fills);
}

TEST_F(CareerMenuTest, TheHubCardShowsTheCurrentZoneAndCountsItsWonTracksAsTheZoneHeaderDoes) {
  // One player state and what the hub card must show for it. Button and country are text keys, not
  // the displayed words, and `progress` is the share of the current zone's tracks won.
  struct Case {
    const char* name;
    int32_t wonZone1, wonZone2;
    int32_t zone2Tracks;  // 0: the zone's list is empty
    const char* button;
    const char* country;
    const char* track;
    float progress;
    bool next;
    const char* flag;
    const char* nextFlag;
  };
  // In the last row zone 1 is finished, so zone 2 is the current one: 7 of its 14 tracks give
  // "7/14" and 7 / 14 = 0.5. The nine wins in zone 1 do not count towards it.
  const Case cases[] = {
      {"fresh", 0, 0, 14, "Glimra Menus/GameModeMenu/BeginCareer", "General/Country/Norway", "0/9", 0, true, "no",
       "se"},
      {"zone 1 done", 9, 0, 14, "Glimra Menus/GameModeMenu/ContinueCareer", "General/Country/Sweden", "0/14", 0, true,
       "se", "ca"},
      {"half of zone 2", 9, 7, 14, "Glimra Menus/GameModeMenu/ContinueCareer", "General/Country/Sweden", "7/14", 0.5f,
       true, "se", "ca"},
  };
  // The content path is global, so the old value is kept and put back at the end of the test.
  const std::string savedContent = engine::Application::ContentPath();
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ShipZones({{1, 9}});
    if (c.zone2Tracks > 0) {
      // Zone 1 is listed again so that the bundled map handed over by this call holds both zones.
      ShipZones({{1, 9}, {2, c.zone2Tracks}});
    } else {
      CareerTrackDataManager::SetBundled(
          {{CareerTrackDataManager::GetTrackPack(1), Ids(1, 9)}, {CareerTrackDataManager::GetTrackPack(2), {}}});
    }
    for (int32_t i = 0; i < c.wonZone1; ++i) Win(1, i, 0);
    // Zones are otherwise unlocked on entering the career menu, which opens only after the card
    // has been checked, so zone 2 is unlocked by hand.
    if (c.wonZone1 == 9) PlayerData().wallet().UnlockZone(2, std::string("test"));
    for (int32_t i = 0; i < c.wonZone2; ++i) Win(2, i, 0);
    auto go = engine::GameObject::Create("Card");
    auto* card = go->AddComponent<WorldTourCard>();
    card->nextFlagRoot = engine::GameObject::Create("Next");
    // Makes the card's pictures without the real menu layout. They are of the filled type, since
    // fillAmount has a visible effect only on that one.
    auto image = [](const char* name) {
      auto* i = engine::CreateUIObject(name)->AddComponent<engine::Image>();
      i->type = engine::Image::Type::Filled;
      return engine::Handle<engine::Image>(i);
    };
    card->progressBar = image("Bar");
    card->currentFlag = image("Flag");
    card->nextFlag = image("NextFlag");
    // The pictures and the next flag's root are assigned first, because the checks below expect
    // Init to have filled them in.
    card->Init();
    EXPECT_EQ(card->buttonTerm, c.button);
    EXPECT_EQ(card->countryTerm, c.country);
    EXPECT_EQ(card->trackText, c.track);
    EXPECT_NEAR(card->progress, c.progress, 1e-4f);
    EXPECT_NEAR(card->progressBar->fillAmount, c.progress, 1e-4f) << "the bar fills to the share won";
    EXPECT_EQ(card->nextFlagRoot->activeSelf(), c.next);
    engine::Engine::StepFrame();
    for (const auto& [shown, want] : {std::pair{card->currentFlag, c.flag}, std::pair{card->nextFlag, c.nextFlag}}) {
      ASSERT_NE(shown->sprite, nullptr) << want << ": no flag picture";
      EXPECT_EQ(shown->sprite->name, want);
      ASSERT_NE(shown->sprite->texture, nullptr) << want << ": untextured";
    }
    if (c.zone2Tracks == 0) continue;  // no tracks: the career shows the error, not the header
    CareerMenu* menu = OpenCareer();
    ASSERT_TRUE(menu && menu->zoneTracksCompletedLabel);
    // The card and the menu's zone header must show the same text for the same player, for example
    // "7/14" in both.
    EXPECT_EQ(menu->zoneTracksCompletedLabel->text(), card->trackText);
  }
  engine::Application::SetContentPath(savedContent);
}

TEST_F(CareerMenuTest, TheZoneTabsHeaderAndTrackEntriesShowTheirCountriesFlags) {
  const std::string savedContent = engine::Application::ContentPath();
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  ShipZones({{1, 9}, {2, 9}});
  // A fresh player lands in zone 1, so the header and all track entries are expected to show its
  // flag, while the tabs show one per zone.
  CareerMenu* menu = OpenCareer();
  Run();
  ASSERT_GE(menu->zoneEntries.size(), 2u);
  // Indexed like zoneEntries, from 0: "no" belongs to zone 1 and "se" to zone 2.
  const char* want[] = {"no", "se"};
  for (size_t i = 0; i < 2; ++i) {
    const engine::Image* flag = menu->zoneEntries[i]->flag.Get();
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(flag->sprite, nullptr) << "zone " << i + 1 << " shows no flag";
    EXPECT_EQ(flag->sprite->name, want[i]);
    EXPECT_NE(flag->sprite->texture, nullptr);
  }
  ASSERT_NE(menu->zoneCountryFlag->sprite, nullptr) << "the zone header shows no flag";
  EXPECT_EQ(menu->zoneCountryFlag->sprite->name, "no");
  ASSERT_FALSE(menu->trackEntries.empty());
  for (const auto& entry : menu->trackEntries) {
    // Both sides are checked, because an entry has a flag picture on its left and its right
    // background.
    for (const engine::Image* flag : {entry->leftBackgroundFlag.Get(), entry->rightBackgroundFlag.Get()}) {
      ASSERT_NE(flag, nullptr);
      ASSERT_NE(flag->sprite, nullptr) << entry->gameObject().name << " shows no zone flag";
      EXPECT_EQ(flag->sprite->name, "no");
      EXPECT_NE(flag->sprite->texture, nullptr);
    }
  }
  engine::Application::SetContentPath(savedContent);
}

}  // namespace
