// The skill school's screens: the unlock chains of skills and tracks, the reward panel and its
// re-claim, the skill card's marks, the one animation index the skill and track cards share, and
// the tracks menu's levels (paired by position, a missing one left downloading, a failure closing
// the menu behind the error popup).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/popups/PopupTemplates.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/skillschool/DrillyardCards.h"
#include "menus/skillschool/DrillyardProgress.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "menus/skillschool/SkillSchoolScreens.h"
#include "menus/garage/BikeIcon.h"
#include "menus/garage/BikeSelectionPopup.h"
#include "shared/FreshMenus.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "userdata/Wallet.h"

namespace {

using Info = ZarnNet::Glimra::UserData::DrillyardInfo;

// Builds a skill whose ids all follow from its name: tracks are numbered from "1", and track 2 of
// A has the level id A_level_2. By default the skill has one reward item and can be locked. Ids
// are plain text, which is why Complete writes its numbers as strings too.
DrillyardSkill MakeSkill(const std::string& id, int tracks,
                         std::vector<std::string> reward = {"item_" + std::string("x")}, bool lockable = true) {
  DrillyardSkill skill;
  skill.skillID = id;
  skill.title = id;
  skill.levelPack = "pack_" + id;
  skill.rewardKey = std::move(reward);
  skill.lockable = lockable;
  for (int t = 1; t <= tracks; ++t) {
    DrillyardSkill::TrackInfo track;
    track.trackInfoID = std::to_string(t);
    track.levelID = id + "_level_" + std::to_string(t);
    // Each track gets its own number as sled tier, so that the tracks differ.
    track.forcedBike.bikeTier = t;
    skill.tracksInfo.push_back(track);
  }
  return skill;
}

// Adds the track numbers to the skill's completed list in the order given, without looking for
// duplicates. An empty list adds nothing, not even an entry for the skill.
void Complete(Info& info, const DrillyardSkill& skill, std::vector<int> tracks) {
  for (int t : tracks) info.skillDataDict[skill.skillID].completedTracks.push_back(std::to_string(t));
}

// ---------------------------------------------------------------- the rules

TEST(DrillyardProgressRules, ASkillOpensOnceEverySkillBeforeItIsDoneAndStaysOpen) {
  const std::vector<DrillyardSkill> skills = {MakeSkill("A", 2), MakeSkill("B", 2), MakeSkill("C", 1)};
  // A skill is open if every skill before it is done, or if it was opened earlier. With A done and
  // B not, B opens and C stays locked. In the last row C stays open by its stored flag alone. The
  // newlyUnlocked value tells whether this walk opened something that was not stored as open
  // before.
  struct Case {
    const char* name;
    std::vector<std::vector<int>> completed;  // per skill
    std::vector<std::string> unlockedBefore;
    std::vector<bool> locked;
    bool newlyUnlocked;
  };
  const Case cases[] = {
      {"a new player", {{}, {}, {}}, {}, {false, true, true}, true},
      {"half of the first", {{1}, {}, {}}, {"A"}, {false, true, true}, false},
      {"the first done", {{1, 2}, {}, {}}, {"A"}, {false, false, true}, true},
      {"the first two done", {{1, 2}, {2, 1}, {}}, {"A", "B"}, {false, false, false}, true},
      {"the last opened before, the second not done", {{1, 2}, {1}, {}}, {"A", "B", "C"}, {false, false, false}, false},
  };
  for (const Case& c : cases) {
    Info info;
    for (size_t i = 0; i < skills.size(); ++i) Complete(info, skills[i], c.completed[i]);
    for (const std::string& id : c.unlockedBefore) info.skillDataDict[id].isUnlocked = true;
    // The walk also writes to info: it stores isUnlocked for the skills it opens, which is what
    // makes a second walk report nothing new.
    const DrillyardProgress::SkillWalk walk = DrillyardProgress::WalkSkills(info, skills);
    EXPECT_EQ(walk.locked, c.locked) << c.name;
    EXPECT_EQ(walk.newlyUnlocked, c.newlyUnlocked) << c.name;
    // Uses at, which throws on a missing key, so the walk must leave an entry for locked skills as
    // well. For the new player nothing else has made one.
    for (size_t i = 0; i < skills.size(); ++i)
      EXPECT_EQ(info.skillDataDict.at(skills[i].skillID).isUnlocked, !c.locked[i]) << c.name << " " << i;
    // A second walk changes nothing more.
    EXPECT_FALSE(DrillyardProgress::WalkSkills(info, skills).newlyUnlocked) << c.name;
  }
}

TEST(DrillyardProgressRules, ASkillOpenedOnceStaysOpenWhenTheOrderChanges) {
  std::vector<DrillyardSkill> skills = {MakeSkill("A", 1), MakeSkill("B", 1)};
  Info info;
  Complete(info, skills[0], {1});
  // Stores both skills as open: A because it comes first, B because A is done.
  DrillyardProgress::WalkSkills(info, skills);
  std::swap(skills[0], skills[1]);  // B first now, not done: A behind it would be locked
  EXPECT_EQ(DrillyardProgress::WalkSkills(info, skills).locked, (std::vector<bool>{false, false}));
}

TEST(DrillyardProgressRules, ATrackOpensAfterTheVideoAndEveryEarlierTrack) {
  const DrillyardSkill skill = MakeSkill("A", 3);
  // All tracks are locked until the video is seen. After that a track is open when every earlier
  // one is done, whatever its own state: with the second done alone, the second itself still
  // counts as locked because the first is not done.
  struct Case {
    const char* name;
    bool seen;
    std::vector<int> completed;
    std::vector<bool> locked;
    bool allOpen;
  };
  const Case cases[] = {
      {"video unseen", false, {}, {true, true, true}, false},
      {"video unseen, tracks done", false, {1, 2, 3}, {true, true, true}, false},
      {"video seen", true, {}, {false, true, true}, false},
      {"the first done", true, {1}, {false, false, true}, false},
      {"the second done alone", true, {2}, {false, true, true}, false},
      {"all done", true, {1, 2, 3}, {false, false, false}, true},
  };
  for (const Case& c : cases) {
    Info info;
    info.skillDataDict["A"].hasSeenVideo = c.seen;
    Complete(info, skill, c.completed);
    const DrillyardProgress::TrackWalk walk = DrillyardProgress::WalkTracks(info, skill);
    EXPECT_EQ(walk.locked, c.locked) << c.name;
    EXPECT_EQ(walk.allOpen, c.allOpen) << c.name;
  }
}

TEST(DrillyardProgressRules, TheRewardIsClaimableWhenDoneAndNotBothReceivedAndOwned) {
  // The reward can be claimed when the skill is done, unless it was both received and is still
  // fully owned. The claimed text needs those same two facts but not the completed tracks, as the
  // last row shows. An empty item list counts as owned, since no item is missing.
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::vector<std::string> owned;
    bool received;
    bool done;
    bool claimable;
    bool claimedText;
  };
  const Case cases[] = {
      {"not done", {"a"}, {}, false, false, false, false},
      {"done", {"a"}, {}, false, true, true, false},
      {"claimed", {"a", "b"}, {"a", "b"}, true, true, false, true},
      {"claimed, one item gone: again", {"a", "b"}, {"a"}, true, true, true, false},
      {"owned from elsewhere, not received", {"a"}, {"a"}, false, true, true, false},
      {"no items counts as owned", {}, {}, true, true, false, true},
      {"received, not done", {"a"}, {"a"}, true, false, false, true},
  };
  for (const Case& c : cases) {
    DrillyardSkill skill = MakeSkill("A", 1, c.items);
    Info info;
    info.skillDataDict["A"].rewardRecieved = c.received;
    if (c.done) Complete(info, skill, {1});
    // Ownership is passed in as a function, so the rule can be tried without a wallet.
    const auto owns = [&](const std::string& id) {
      return std::find(c.owned.begin(), c.owned.end(), id) != c.owned.end();
    };
    const DrillyardProgress::RewardPanel panel = DrillyardProgress::RewardPanelOf(info, skill, owns);
    EXPECT_EQ(panel.claimable(), c.claimable) << c.name;
    EXPECT_EQ(panel.showsClaimedText(), c.claimedText) << c.name;
  }
}

TEST(DrillyardProgressRules, TheMarksCheckTheCompletedTracksWithTheBigCheckOnTheLastBeforeAGap) {
  const DrillyardSkill skill = MakeSkill("A", 3);
  Info info;
  Complete(info, skill, {1, 2});
  const DrillyardProgress::Marks marks = DrillyardProgress::MarksOf(info, skill, 2);
  ASSERT_EQ(marks.tracks.size(), 3u);
  EXPECT_TRUE(marks.tracks[0].completed && marks.tracks[1].completed);
  EXPECT_FALSE(marks.tracks[2].completed);
  EXPECT_FALSE(marks.tracks[0].bigCheck);
  EXPECT_TRUE(marks.tracks[1].bigCheck);
  EXPECT_FALSE(marks.tracks[2].bigCheck);
  // Interval 0 lies between the first two tracks. Dots join two completed tracks, and arrows point
  // from a completed track to the next one that is not.
  EXPECT_TRUE(marks.intervals[0].dots);
  EXPECT_FALSE(marks.intervals[0].arrows);
  EXPECT_FALSE(marks.intervals[1].dots);
  EXPECT_TRUE(marks.intervals[1].arrows);

  Info gap;  // only the second: no dots, the big check on it, no arrows before it
  Complete(gap, skill, {2});
  const DrillyardProgress::Marks m = DrillyardProgress::MarksOf(gap, skill, 2);
  EXPECT_TRUE(m.tracks[1].bigCheck);
  // An interval whose left track is not done shows neither sign, even though the track on its
  // right is done.
  EXPECT_FALSE(m.intervals[0].dots || m.intervals[0].arrows);
  EXPECT_TRUE(m.intervals[1].arrows);
}

// ---------------------------------------------------------------- the screens

// The levels answered by the test: the pack's ids, and the levels it knows.
class FakeLevels : public DrillyardLevelSource {
 public:
  // Ids in pack order. The order matters, because the menu pairs them with the skill's tracks by
  // position.
  std::vector<std::string> pack;
  // An id that is in the pack but missing here is simply absent from the answer, which is how a
  // test makes a level that does not arrive.
  Levels levels;
  bool packFails = false;
  Tessolt::Promise<std::vector<std::string>> LevelPack(const Listener&, const std::string&) override {
    // The answer is copied into the lambda, so changing the fields later does not alter a request
    // already under way.
    const bool fails = packFails;
    auto ids = pack;
    return Tessolt::PromiseFactory::StartNewDeferred<std::vector<std::string>>(
        [fails, ids](Tessolt::Deferred<std::vector<std::string>> d) {
          if (fails)
            d.Reject(Tessolt::Value(std::string("switched off")));
          else
            d.Resolve(ids);
        });
  }
  // Ignores the ids asked for and returns every level it knows, leaving the matching to the menu.
  Tessolt::Promise<Levels> PublishedLevels(const Listener&, const std::vector<std::string>&) override {
    auto known = levels;
    return Tessolt::PromiseFactory::StartNewDeferred<Levels>(
        [known](Tessolt::Deferred<Levels> d) { d.Resolve(known); });
  }
};

// Runs the real skill and tracks menus against a FakeLevels source and fresh user data. Tests
// write progress straight into Section, the live data the menus read, then rebuild or refresh and
// step frames before looking at the cards.
class SkillSchoolScreensTest : public ::testing::Test {
 protected:
  testkit::TempDir dir_{"skillschool"};
  std::string saved_;
  // Shared with the menu objects, so a test can change the answers here before it opens a menu.
  std::shared_ptr<FakeLevels> levels_ = std::make_shared<FakeLevels>();

  void SetUp() override {
    engine::Engine::Reset();
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    // The reload follows the change of path, so that the preferences come from the temporary
    // folder.
    engine::Preferences::Reload();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshUserData();
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    menus::RegisterPopupTemplates();
    skillschool::RegisterTemplates();
    MenuObjects::Edit([this](MenuObjects& r) { r.drillyardLevels = levels_; });
    // The tutorial was seen: no teacher on opening.
    PlayerData().onboarding.data.hasSeenDrylTutorial = true;
  }
  void TearDown() override {
    glimra::testkit::FreshMenus();
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
    engine::Preferences::Reload();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // Returns a reference to the live section: writing through it changes what the menus see on
  // their next refresh.
  static Info& Section() { return PlayerData().drillyardInfo.data; }

  // Opens the menu, gives it the skill, waits for the transition and then steps ten more frames
  // for the level requests to be answered. It returns a value, so it cannot use ASSERT, which
  // needs a void function. Callers therefore have to check the result for null themselves.
  DrillyardTracksMenu* OpenTracks(const DrillyardSkill& skill) {
    DrillyardTracksMenu* menu = DrillyardTracksMenu::Open();
    EXPECT_NE(menu, nullptr);
    if (menu) menu->Initialize(skill);
    engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, 600);
    Frames(10);
    return menu;
  }
};

TEST_F(SkillSchoolScreensTest, TheSkillAndTrackCardsShareOneAnimationIndex) {
  const DrillyardSkill skill = MakeSkill("A", 3);
  Section().skillDataDict["A"].hasSeenVideo = true;
  DrillyardSkillMenu* menu = Menu<DrillyardSkillMenu>::OpenImmediate();
  ASSERT_NE(menu, nullptr);
  // Setting the list changes nothing on screen until Rebuild makes the cards from it.
  menu->skills = {skill};
  menu->Rebuild();
  Frames(2);
  ASSERT_EQ(menu->allCards.size(), 1u);
  EXPECT_EQ(menu->allCards[0]->appliedState, DrillyardSkillCard::kUnlock) << "the first build plays the unlock";
  menu->Rebuild();
  Frames(2);
  EXPECT_EQ(menu->allCards[0]->appliedState, DrillyardSkillCard::kUnlocked) << "once per skill";

  // The first track card raises the index to 1; a second opening plays nothing.
  DrillyardTracksMenu* tracks = OpenTracks(skill);
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(tracks->cards[0]->playedUnlock);
  EXPECT_FALSE(tracks->cards[1]->playedUnlock) << "locked";
  EXPECT_EQ(Section().skillDataDict["A"].animationIndexSeen, 1);
  // Finishing the first track opens the second, whose animation index is 2.
  Complete(Section(), skill, {1});
  tracks->Refresh();
  Frames(2);
  EXPECT_FALSE(tracks->cards[0]->playedUnlock) << "a completed track never plays it";
  EXPECT_TRUE(tracks->cards[1]->playedUnlock) << "index 2 is above the stored 1";
  tracks->Refresh();
  Frames(2);
  EXPECT_FALSE(tracks->cards[1]->playedUnlock) << "at or below the stored index";

  // A skill whose track card played first no longer plays the skill card's unlock.
  tracks->CloseImmediate();
  // The skill menu is rebuilt below, so the closing transition is waited out first.
  engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, 600);
  Info& info = Section();
  // Gives B the index that a first track card would have left, although no card of B has been
  // shown yet.
  info.skillDataDict["B"].animationIndexSeen = 1;
  const DrillyardSkill b = MakeSkill("B", 1);
  menu->skills = {skill, b};
  // Track 1 was completed above, so this finishes A and opens B. Otherwise B's card would show as
  // locked and say nothing about the animation.
  Complete(info, skill, {2, 3});
  menu->Rebuild();
  Frames(2);
  EXPECT_EQ(menu->allCards[1]->appliedState, DrillyardSkillCard::kUnlocked);
}

TEST_F(SkillSchoolScreensTest, ALockedSkillOnlyShowsLockedWhenLockable) {
  DrillyardSkillMenu* menu = Menu<DrillyardSkillMenu>::OpenImmediate();
  ASSERT_NE(menu, nullptr);
  // A is not done, so both B and C are closed by the unlock chain. They differ in the lockable
  // flag, which alone decides what the card shows.
  menu->skills = {MakeSkill("A", 1), MakeSkill("B", 1, {}, false), MakeSkill("C", 1)};
  menu->Rebuild();
  Frames(2);
  EXPECT_FALSE(menu->allCards[0]->isLocked);
  EXPECT_FALSE(menu->allCards[1]->isLocked) << "not lockable";
  EXPECT_TRUE(menu->allCards[2]->isLocked);
  EXPECT_EQ(menu->allCards[2]->appliedState, DrillyardSkillCard::kLocked);
  const std::vector<std::string> lines = DrillyardSkillMenu::StatusLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"skill A unlocked marks 0/1", "skill B unlocked marks 0/1",
                                             "skill C locked marks 0/1"}));
  // The locked card's tap says what opens it; it opens no tracks menu.
  menu->allCards[2]->OnClickCard();
  Frames(30);
  EXPECT_NE(dynamic_cast<AlertPopup*>(Popup<>::current()), nullptr);
  // The skill menu is still on top, so the tap led to the message and not to the tracks.
  EXPECT_EQ(Menu<>::current(), menu);
}

TEST_F(SkillSchoolScreensTest, AReClaimGivesTheRewardAgainAndARerunChangesNothing) {
  // Two items, so that one can be taken away later while the other is kept.
  const DrillyardSkill skill = MakeSkill("A", 1, {"menus_reward_a", "menus_reward_b"});
  Section().skillDataDict["A"].hasSeenVideo = true;
  Complete(Section(), skill, {1});
  DrillyardTracksMenu* menu = OpenTracks(skill);
  ASSERT_NE(menu, nullptr);
  Wallet& wallet = PlayerData().wallet();
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video seen cards 1/1 reward claimable");
  menu->OnClickReward();
  Frames(30);
  EXPECT_EQ(wallet.NumItems("menus_reward_a"), 1);
  EXPECT_EQ(wallet.NumItems("menus_reward_b"), 1);
  EXPECT_TRUE(Section().HasRecievedSkillReward("A"));
  EXPECT_NE(dynamic_cast<ShowStorePurchasePopup*>(Popup<>::current()), nullptr);
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video seen cards 1/1 reward claimed");
  menu->OnClickReward();
  EXPECT_EQ(wallet.NumItems("menus_reward_a"), 1) << "claimed and owned: nothing again";

  // The reward stays marked as received, but it is no longer fully owned, and that makes it
  // claimable again.
  wallet.SpendItems("menus_reward_b", 1);
  menu->Refresh();
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video seen cards 1/1 reward claimable");
  menu->OnClickReward();
  EXPECT_EQ(wallet.NumItems("menus_reward_b"), 1);
  // One or more passes: whether the claim adds a second copy of an item still owned is left open,
  // as long as it is not lost.
  EXPECT_GE(wallet.NumItems("menus_reward_a"), 1) << "what was owned stays owned";
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video seen cards 1/1 reward claimed");
}

TEST_F(SkillSchoolScreensTest, LevelsPairWithTracksByPositionAndAMissingOneStaysDownloading) {
  const DrillyardSkill skill = MakeSkill("A", 3);
  Section().skillDataDict["A"].hasSeenVideo = true;
  // These ids differ from the level ids MakeSkill writes, such as A_level_1, so matching by id
  // would find nothing and pairing by position is what gets tested.
  levels_->pack = {"l1", "l2", "l3"};
  // Level l2 is in the pack but has no record, so the second card has nothing to show.
  for (const char* id : {"l1", "l3"}) {
    auto meta = std::make_shared<LevelMeta>();
    meta->id = id;
    meta->name = std::string("Level ") + id;
    levels_->levels[id] = meta;
  }
  // Started before the menu opens, because the warning is logged while the levels arrive.
  engine::LogCapture log;
  DrillyardTracksMenu* menu = OpenTracks(skill);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isLoaded);
  EXPECT_FALSE(menu->cards[0]->isDownloading());
  EXPECT_TRUE(menu->cards[1]->isDownloading());
  EXPECT_FALSE(menu->cards[2]->isDownloading());
  // The gap at l2 does not move the later levels forward: l3 lands on the third card.
  EXPECT_EQ(*menu->cards[2]->levelMeta->id, "l3");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no level l2 of the pack pack_A"));
  // A refresh keeps the records.
  menu->Refresh();
  EXPECT_FALSE(menu->cards[0]->isDownloading());
}

TEST_F(SkillSchoolScreensTest, AFailedPackRequestShowsTheErrorPopupAndClosesTheMenu) {
  // Set before the menu opens, as the value is read when the request is made.
  levels_->packFails = true;
  // Opened first so that there is a menu underneath to come back to when the tracks menu closes.
  DrillyardSkillMenu* skills = Menu<DrillyardSkillMenu>::OpenImmediate();
  ASSERT_NE(skills, nullptr);
  engine::Engine::StepUntil([] { return !MenuTransition::isTransitioning(); }, 600);
  const DrillyardSkill skill = MakeSkill("A", 3);
  OpenTracks(skill);
  Frames(60);
  EXPECT_NE(dynamic_cast<GenericErrorPopup*>(Popup<>::current()), nullptr);
  EXPECT_EQ(Menu<>::current(), skills);
  // The count comes first because operator[] would create the entry it is asked about. With no
  // entry, the video counts as unseen.
  EXPECT_EQ(Section().skillDataDict.count("A") ? Section().skillDataDict["A"].hasSeenVideo : false, false);
}

TEST_F(SkillSchoolScreensTest, TheVideoSeenOpensTheFirstTrack) {
  const DrillyardSkill skill = MakeSkill("A", 3);
  DrillyardTracksMenu* menu = OpenTracks(skill);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video unseen cards 0/3 reward locked");
  // The thumbnail pulses to draw the player to the video and stops once it has been seen.
  EXPECT_TRUE(menu->thumbnailAnimator->GetBool(DrillyardTracksMenu::kPulse));
  EXPECT_EQ(menu->claimButton->status, NormalizedButton::Status::Disabled);
  // Calls the handler that follows the video directly, with nothing played. The cards must update
  // from it without a Refresh by the test.
  menu->OnVideoCompleted();
  EXPECT_EQ(DrillyardTracksMenu::StatusLine(), "skill A video seen cards 1/3 reward locked");
  EXPECT_FALSE(menu->thumbnailAnimator->GetBool(DrillyardTracksMenu::kPulse));
}

TEST_F(SkillSchoolScreensTest, AnAnySledTrackAsksForTheSledAtItsRecommendedTierAndALockedOneDoesNothing) {
  DrillyardSkill skill = MakeSkill("A", 2);
  // The first value lets the player choose any sled, with 5 as the recommended tier. The rarity is
  // set too, but the popup must not ask for it.
  skill.tracksInfo[0].forcedBike = {true, 5, BikePartRarity::Rare};
  Section().skillDataDict["A"].hasSeenVideo = true;
  DrillyardTracksMenu* menu = OpenTracks(skill);
  ASSERT_NE(menu, nullptr);
  // Gives the second card a level, so that the lock is the one thing left to stop its race.
  menu->cards[1]->InitializeMeta(std::make_shared<LevelMeta>());
  menu->cards[1]->OnClickStartRace();
  Frames(30);
  EXPECT_EQ(Popup<>::current(), nullptr) << "a locked track does nothing";

  // The pack is empty in this test, so this card's level is still downloading. The sled choice
  // opens all the same, and it is the race itself that needs the level.
  menu->cards[0]->OnClickStartRace();
  Frames(30);
  auto* choice = dynamic_cast<BikeSelectionPopup*>(Popup<>::current());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->selectedBikeTier, 5);
  EXPECT_FALSE(choice->showRarity) << "the skill school asks for a tier only";
  // Its level has not arrived: the race does not start.
  choice->OnClickRace();
  Frames(30);
  EXPECT_EQ(Menu<>::current(), menu);
  EXPECT_TRUE(menu->cards[0]->isDownloading());
}

TEST_F(SkillSchoolScreensTest, TheSledChoiceCallsBackWithTheTierShown) {
  auto* popup = Popup<BikeSelectionPopup>::Open();
  ASSERT_NE(popup, nullptr);
  int chosen = 0;
  popup->Init([&](int32_t tier) { chosen = tier; }, 3, BikePartRarity::Common, false);
  // Images count from zero while tiers count from one, so tier 3 is at index 2. Full opacity marks
  // it as the selected one.
  EXPECT_EQ(popup->bikesImages[2]->color.a, 1);
  popup->OnSelectBike(4);
  popup->OnClickRace();
  // The tier tapped last, not the 3 given to Init. No frame is stepped, so the callback runs
  // inside the race tap.
  EXPECT_EQ(chosen, 4);
}

}  // namespace
