// The end-of-race widgets: the victory points counting into the chest's keys (and opening it on
// the last key), the part rows (unknown ids, animator requests carried out once active, the equip
// rule), the challenge icons row (its sounds in turn, extra challenges ignored), the description
// rows' looks, the won part's comparison by rarity, and the level-up layer (its slide after a
// level gained, its displays in kind order, the last equip closing it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "menus/endrace/EndRaceChallengeWidgets.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/EndRaceRewardWidgets.h"
#include "menus/widgets/BikePartModel.h"
#include "menus/widgets/DisplayItemWidget.h"
#include "menus/widgets/LevelUpWidget.h"
#include "menus/widgets/PartComparison.h"
#include "race/presentation/audio/Audio.h"
#include "shared/FreshGarage.h"
#include "shared/ServicesScope.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

// Each test starts from a new garage, the bike content read from the source data folder, loaded
// player data and a UI root under which it builds its widgets. TearDown puts back the state that
// would outlive one test: the server time flag, the shared sound counter and the localization
// terms.
class EndRaceWidgetsTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    // A failed ASSERT in SetUp skips the test body, so no test runs on player data that did not
    // load; TearDown still runs.
    ASSERT_TRUE(LoadAll());
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    PlayerData().equipment.data.OnLoad();
    root = engine::CreateUIObject("Root");
  }
  void TearDown() override {
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    // The counter is static and shared by all rows. Left over from one test, it would shift the
    // first completion sound of the next one, which is expected to be number 1.
    EndRaceMenuChallengesUnlocked::soundCompleteCounter = 0;
    LocalizationManager::Reset();
    udtest::UserDataTest::TearDown();
  }
  // Gives the first part of the type and tier that has the rarity, or null when the content holds
  // none, so callers check the result before they use it.
  static BikePart* Part(BikePartType type, int tier, BikePartRarity rarity) {
    for (BikePart* p : BikeUpgrades().GetAllBikePartsOfTypeForTier(type, tier))
      if (p->rarity == rarity) return p;
    return nullptr;
  }
  // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a product
  // of 89.99 gives 90 frames and not 89.
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  // Keeps the order of playing and any repeats. Searching backwards from position 0 can match only
  // at the very start, which makes it a prefix check.
  static std::vector<std::string> Sounds(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : Audio::playedSounds())
      if (s.name.rfind(prefix, 0) == 0) out.push_back(s.name);
    return out;
  }
  // The description is derived from the id, so id "a" gives the "do a" that the description rows
  // are compared with.
  static EndRaceChallenge Challenge(const std::string& id, const std::string& icon) {
    EndRaceChallenge c;
    c.id = id;
    c.icon = icon;
    c.description = "do " + id;
    return c;
  }

  engine::Handle<engine::GameObject> root;
};

// The chest's ownedKeys already holds the count after the race, and Init(1) works back from it by
// the gained points: 3 owned keys start as 2/5 and count up to 3/5. With 5 owned keys the count
// runs from 4/5 to 5/5, which reaches the required number and turns the icon to its open state.
TEST_F(EndRaceWidgetsTest, VictoryPointsCountIntoTheChestsKeysAndTheLastKeyOpensIt) {
  struct Case {
    int ownedAfterRace;
    const char* before;
    const char* after;
    const char* state;
  };
  // Declared before the services scope and so destroyed after it: the pointer that the lambda
  // hands out stays valid for as long as the scope lives.
  ModChestSlots slots(4);
  ServicesScope<GarageServices> garage([&](GarageServices& s) { s.modChestSlots = [&] { return &slots; }; });
  for (const Case& c : std::vector<Case>{{3, "2/5", "3/5", "closed"}, {5, "4/5", "5/5", "open"}}) {
    std::shared_ptr<ModChestInstance> chest = ModItems().GetVictoryChest();
    ASSERT_TRUE(chest);
    // Set by hand so that the expected texts do not depend on how many keys the content asks for.
    chest->requiredKeysToOpen = 5;
    chest->ownedKeys = c.ownedAfterRace;
    EndRaceRewardsLayerVP* vp = EndRaceRewardsLayerVP::Build(root->transform());
    vp->Init(1);
    EXPECT_EQ(vp->vpText->text(), c.before);
    vp->gameObject().SetActive(true);
    // The text must still be the old one after a second; the later 3.5 seconds, 4.5 in all, are
    // enough for the points to arrive and the icon to change.
    Seconds(1.0f);
    EXPECT_EQ(vp->vpText->text(), c.before) << "the gained points first move down and fade";
    Seconds(3.5f);
    EXPECT_EQ(vp->vpText->text(), c.after);
    EXPECT_EQ(vp->iconDeck->state(), c.state);
    engine::DestroyImmediate(vp->gameObject());
  }
  slots.assign(4, nullptr);
}

// The widget is switched on before Init, so the inactive state at the end can only come from Init
// finding no chest.
TEST_F(EndRaceWidgetsTest, WithoutAVictoryChestThePointsWidgetHidesItself) {
  EndRaceRewardsLayerVP* vp = EndRaceRewardsLayerVP::Build(root->transform());
  vp->gameObject().SetActive(true);
  vp->Init(1);
  EXPECT_FALSE(vp->gameObject().activeSelf());
}

TEST_F(EndRaceWidgetsTest, ARowForAnUnknownIdStaysInactive) {
  EndRaceRewardsLayerReward* row = EndRaceRewardsLayerReward::Build(root->transform());
  // Switched on first, so that the check below shows Initialize turning the row off rather than a
  // row that was never on.
  row->gameObject().SetActive(true);
  EXPECT_FALSE(row->Initialize("no_such_part"));
  EXPECT_FALSE(row->gameObject().activeSelf());
}

// An animator can't take requests while its object is inactive, so the row keeps them as needTo
// flags. The first frame after the root comes back works them off in a fixed order, the rarity
// before the two hides, and clears the hide flags.
TEST_F(EndRaceWidgetsTest, RequestsToAnInactiveRowAreCarriedOutOnItsFirstActiveFrame) {
  BikePart* epic = Part(BikePartType::Engine, 2, BikePartRarity::Epic);
  ASSERT_TRUE(epic);
  EndRaceRewardsLayerReward* row = EndRaceRewardsLayerReward::Build(root->transform());
  // Switching off the parent leaves the row's own active flag on, so the row is inactive only
  // through its parent and wakes as soon as the root does.
  root->SetActive(false);
  row->gameObject().SetActive(true);
  // The spaces around the id are deliberate: Initialize has to trim them before it looks the part
  // up.
  ASSERT_TRUE(row->Initialize(" " + epic->id + " "));
  row->HideShine();
  row->HideBikePart();
  EXPECT_TRUE(row->requestsDone.empty());
  EXPECT_TRUE(row->needToHideShine && row->needToHideBikePart && row->needToSetAnimatorRarity);
  root->SetActive(true);
  engine::Engine::StepFrame();
  EXPECT_EQ(row->requestsDone, (std::vector<std::string>{"rarity 2", "shine hide", "part hide"}));
  EXPECT_FALSE(row->needToHideShine || row->needToHideBikePart);
  EXPECT_TRUE(row->model && row->model->isIdling());
  EXPECT_FLOAT_EQ(row->model->scaler->localScale().x, 90);
}

// An epic engine is fitted first, then a rare and an epic one are won in turn. The click on equip
// leaves the epic engine fitted in both cases, yet the row answers as usual: the button goes away
// and the part pops.
TEST_F(EndRaceWidgetsTest, EquippingAPartOfLowerRarityKeepsTheFittedOneButPops) {
  BikePart* rare = Part(BikePartType::Engine, 2, BikePartRarity::Rare);
  BikePart* epic = Part(BikePartType::Engine, 2, BikePartRarity::Epic);
  ASSERT_TRUE(rare && epic);
  auto& bike = PlayerData().equipment.data.currentBike();
  // Either the equip succeeds or the epic part is in place already; both give the starting point
  // the cases need.
  ASSERT_TRUE(BikeTools::TryEquipBikePart(bike, *epic) || BikeTools::GetPart(bike, BikePartType::Engine) == epic);
  struct Case {
    BikePart* won;
    PartComparison::Verdict verdict;
    BikePart* fittedAfter;
  };
  for (const Case& c :
       std::vector<Case>{{rare, PartComparison::Verdict::Worse, epic}, {epic, PartComparison::Verdict::Same, epic}}) {
    EndRaceRewardsLayerReward* row = EndRaceRewardsLayerReward::Build(root->transform());
    row->gameObject().SetActive(true);
    ASSERT_TRUE(row->Initialize(c.won->id));
    EXPECT_EQ(row->statComparison->comparison.verdict, c.verdict) << c.won->id;
    // Drops what Initialize recorded, so that the list compared below holds only what the click
    // added.
    row->requestsDone.clear();
    row->OnClickEquip();
    EXPECT_EQ(BikeTools::GetPart(PlayerData().equipment.data.currentBike(), BikePartType::Engine), c.fittedAfter);
    EXPECT_FALSE(row->equipButton->gameObject().activeSelf());
    EXPECT_EQ(row->requestsDone, std::vector<std::string>{"part pop"});
  }
  BikePart* legendary = Part(BikePartType::Engine, 2, BikePartRarity::Legendary);
  // The content may have no legendary engine at this tier, so this comparison is made only when
  // there is one.
  if (legendary) {
    EXPECT_EQ(StoreCompare::CompareParts(*legendary, epic).verdict, PartComparison::Verdict::Better);
  }
  // With nothing fitted to compare against, even a rare part counts as better.
  EXPECT_EQ(StoreCompare::CompareParts(*rare, nullptr).verdict, PartComparison::Verdict::Better);
}

TEST_F(EndRaceWidgetsTest, CompletedChallengeIconsPlayTheThreeSoundsInTurnAndReportOnce) {
  Audio::instance();
  // The list of played sounds is static, so it is emptied here; the exact lists and counts below
  // would otherwise include earlier sounds.
  Audio::ClearPlayedSounds();
  auto* row = EndRaceMenuChallengesUnlocked::Build(root->transform(), 3);
  int done = 0;
  // Four challenges for three slots: the fourth is left out and not waited for.
  row->InitChallengesCompleted(
      {Challenge("a", "Airtime"), Challenge("b", "Backflip"), Challenge("c", "Sink"), Challenge("d", "Frontflip")},
      [&] { ++done; });
  // The count is capped at the number of slots. Waiting for the fourth challenge would mean that
  // the callback never comes, as no icon exists to finish for it.
  EXPECT_EQ(row->challengesToCount, 3);
  EXPECT_EQ(row->challengesIcons[2].icon->shown, TrackChallenge::Icon::Sink);
  Seconds(3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Sounds("UI_challenge_complete"),
            (std::vector<std::string>{"UI_challenge_complete1", "UI_challenge_complete2", "UI_challenge_complete3"}));
  EXPECT_EQ(Sounds("UI_bag_presentcard").size(), 3u);
  // The pop changes the icon's scale, and it has to end exactly on the resting value.
  EXPECT_FLOAT_EQ(row->challengesIcons[0].icon->transform().localScale().x, EndRaceMenuChallengesUnlocked::iconScale);
  // A second row goes on with the shared count.
  auto* next = EndRaceMenuChallengesUnlocked::Build(root->transform(), 3);
  // The empty callback checks that a row can finish with nobody to report to.
  next->InitChallengesCompleted({Challenge("e", "Watertime")}, {});
  Seconds(2);
  // The list was not emptied, and its last entry before this row was number 3. Number 1 at the end
  // therefore comes from the new icon: after three sounds the count wraps round to the first.
  EXPECT_EQ(Sounds("UI_challenge_complete").back(), "UI_challenge_complete1");
  EXPECT_EQ(done, 1);
}

// The callback belongs to the last icon to finish. The second one starts at 0.6 s and pops for 1
// s, so it ends at 1.6 s: the check at 1.5 s comes before that and the one at 2 s after it.
TEST_F(EndRaceWidgetsTest, UnlockedIconsReportWhenTheirPopEnds) {
  auto* row = EndRaceMenuChallengesUnlocked::Build(root->transform(), 2);
  bool done = false;
  row->InitChallengesUnlocked({Challenge("a", "Leanleft"), Challenge("b", "Leanright")}, [&] { done = true; });
  Seconds(1.5f);
  EXPECT_FALSE(done) << "the second icon starts 0.6 s in and pops for a second";
  Seconds(0.5f);
  EXPECT_TRUE(done);
}

// Initialize can fail in two ways, through a name that matches no icon kind and through a kind
// that has no picture pair. Both return false. The last check makes sure that a newly built
// display has as many pairs as there are kinds.
TEST_F(EndRaceWidgetsTest, AnUnknownIconNameLeavesTheIconAlone) {
  auto* icon = TrackChallengeIconDisplay::Build(root->transform(), "Icon", 100);
  EXPECT_FALSE(icon->Initialize(Challenge("x", "Moonwalk")));
  EXPECT_FALSE(icon->shown.has_value());
  // Taking the pairs away makes even the known Airtime kind fail.
  icon->iconImagePair.clear();
  EXPECT_FALSE(icon->Initialize(TrackChallenge::Icon::Airtime)) << "a kind without a pair";
  EXPECT_EQ(TrackChallengeIconDisplay::Build(root->transform(), "All", 100)->iconImagePair.size(),
            static_cast<size_t>(TrackChallenge::iconCount));
}

TEST_F(EndRaceWidgetsTest, DescriptionRowsShowTheirStateByKind) {
  // Gives the locked text a known value; TearDown resets the terms.
  LocalizationManager::SetTerm("Popup/TrackChallengeInfoPopup/Locked", "Locked");
  struct Case {
    const char* name;
    int kind;  // 0 completed, 1 previously, 2 not completed
    // Used only for kind 2. Of the locked challenges, the one at placement 0 still shows its
    // description, while one at placement 3 shows the locked text instead.
    int placement;
    bool unlocked;
    // Only a challenge completed just now gets the blue background. The cross marks one that was
    // open but not completed, so a locked one has neither check nor cross.
    bool grey, blue, check, cross;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"completed", 0, 0, true, false, true, true, false, "do a"},
      {"previously completed", 1, 0, true, true, false, true, false, "do a"},
      {"not completed, unlocked", 2, 3, true, true, false, false, true, "do a"},
      {"not completed, locked, first", 2, 0, false, true, false, false, false, "do a"},
      {"not completed, locked", 2, 3, false, true, false, false, false, "Locked"},
  };
  Reward reward;
  reward.soft = 24;
  for (const Case& c : cases) {
    auto* row = EndRaceMenuChallengeDescriptionRow::Build(root->transform());
    const EndRaceChallenge challenge = Challenge("a", "Airtime");
    if (c.kind == 0) row->InitializeCompleted(challenge, reward);
    if (c.kind == 1) row->InitializePreviouslyCompleted(challenge, reward);
    if (c.kind == 2) row->InitializeNotCompleted(challenge, reward, c.placement, c.unlocked);
    EXPECT_EQ(row->greyBackground->activeSelf(), c.grey) << c.name;
    EXPECT_EQ(row->blueBackground->activeSelf(), c.blue) << c.name;
    EXPECT_EQ(row->checkmarkImage->gameObject().activeSelf(), c.check) << c.name;
    EXPECT_EQ(row->checkMarkImageX->gameObject().activeSelf(), c.cross) << c.name;
    EXPECT_EQ(row->descriptionText->text(), c.description) << c.name;
    // The reward is shown for every kind, locked rows included, with the same separator as the row
    // uses.
    EXPECT_EQ(row->priceLabel->text(), reward.ToStringWithSprites(" ")) << c.name;
    EXPECT_EQ(row->iconDisplay->shown, TrackChallenge::Icon::Airtime) << c.name;
  }
}

TEST_F(EndRaceWidgetsTest, AnInfoCardShowsOnlyTheRewardsItHas) {
  auto* info = TrackChallengeInfo::Build(root->transform());
  info->Init(std::nullopt, std::nullopt);
  EXPECT_FALSE(info->challenge.has_value());
  Reward reward;
  reward.soft = 50;
  EndRaceChallenge done = Challenge("a", "Trickcombo");
  done.isCompleted = true;
  info->Init(done, reward);
  EXPECT_TRUE(info->softReward.root->activeSelf());
  EXPECT_EQ(info->softReward.label->text(), "50");
  EXPECT_FALSE(info->repReward.root->activeSelf());
  EXPECT_TRUE(info->completed);
  EXPECT_FALSE(info->locked);
  // The same card is set up again without a reward. Init has to switch the soft reward off itself,
  // since the call before left it on.
  info->Init(done, std::nullopt);
  EXPECT_FALSE(info->softReward.root->activeSelf());
}

// Covers the hide requested at set-up meeting the show that comes with the rewards. If a pending
// hide were carried out after the show, the won part would stay invisible.
TEST_F(EndRaceWidgetsTest, AWonPartsRowHidesAtSetUpAndComesInWithTheRewards) {
  BikePart* epic = Part(BikePartType::Engine, 2, BikePartRarity::Epic);
  ASSERT_TRUE(epic);
  EndRaceRewardsLayer* layer = EndRaceRewardsLayer::Build(root->transform());
  CareerEndRace race;
  Reward paid(100, 0, 0, 0, 0, 0);
  paid.AddItem(epic->id, 1);
  paid.AddItem("no_such_part", 1);
  race.trackReward = paid;
  layer->Initialize(race, true, paid, [](bool) {});
  // Fatal on purpose, as the first row is fetched and used right after.
  ASSERT_EQ(layer->rewards.size(), 1u) << "an unknown id gets no row";
  EndRaceRewardsLayerReward* row = layer->GetFirstReward();
  layer->gameObject().SetActive(true);
  engine::Engine::StepFrames(2);
  // Finds the latest recorded request that starts with the prefix, or an empty string if there is
  // none. Later matches overwrite earlier ones.
  auto last = [&](const std::string& prefix) {
    std::string found;
    for (const std::string& r : row->requestsDone)
      if (r.rfind(prefix, 0) == 0) found = r;
    return found;
  };
  // However the frame orders them, the rarity is set and the show is the last word.
  EXPECT_EQ(last("rarity"), "rarity 2");
  EXPECT_EQ(last("part"), "part show");
  EXPECT_EQ(last("shine"), "shine show");
  // A flag still set here would hide the part again on a later frame.
  EXPECT_FALSE(row->needToHideBikePart || row->needToHideShine);
}

}  // namespace

namespace {

using Progress = ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult;

// Derives the gain from the two levels, so the three fields always agree: 4 to 6 gives 2, and 4 to
// 4 gives 0, which is the case without a level-up.
Progress Gained(int32_t from, int32_t to) {
  Progress p;
  p.levelBefore = from;
  p.levelAfter = to;
  p.levelsGained = to - from;
  return p;
}

// Both cases show the layer and continue only through the claim. The sound and the slide belong to
// the case with a gained level; without one the rewards stay at their resting place.
TEST_F(EndRaceWidgetsTest, TheLevelUpLayerSlidesItsRewardsInOnlyWhenALevelWasGained) {
  struct Case {
    const char* name;
    Progress progress;
    bool sound;
  };
  Audio::instance();
  for (const Case& c : std::vector<Case>{{"no level", Gained(4, 4), false}, {"4 to 6", Gained(4, 6), true}}) {
    Audio::ClearPlayedSounds();
    engine::Handle<engine::GameObject> parent = engine::CreateUIObject("Layers", &root->transform());
    EndRaceLevelUpLayer* layer = EndRaceLevelUpLayer::Build(parent->transform());
    int continued = 0;
    layer->Initialize(c.progress, [&] { ++continued; });
    EXPECT_TRUE(layer->hasLoaded) << c.name;
    // Read before Show, since the slide would move it; the case without a level compares against
    // it afterwards.
    const float restX = layer->rewardContentParent->position().x;
    layer->gameObject().SetActive(true);
    layer->Show();
    EXPECT_TRUE(layer->background->activeSelf() && layer->content->activeSelf()) << c.name;
    // One sound for the whole gain, even though 4 to 6 is two levels.
    EXPECT_EQ(Sounds("UI_levelup").size(), c.sound ? 1u : 0u) << c.name;
    // The pause and the slide come one after the other; the extra 0.1 s makes sure that the last
    // frame of the slide has passed.
    Seconds(EndRaceLevelUpLayer::slidePause + EndRaceLevelUpLayer::slideSeconds + 0.1f);
    if (c.sound) {
      EXPECT_EQ(layer->levelUpWidget->oldLevelLabel->text(), "4");
      EXPECT_EQ(layer->levelUpWidget->newLevelLabel->text(), "6");
      EXPECT_FLOAT_EQ(layer->rewardContentParent->position().x, layer->animationCenter->position().x);
      EXPECT_FLOAT_EQ(layer->levelUpAnimateAwayGraphics->position().x, layer->animationOutsideLeft->position().x);
    } else {
      EXPECT_FLOAT_EQ(layer->rewardContentParent->position().x, restX) << "no slide";
    }
    EXPECT_EQ(continued, 0) << c.name << ": only the claim continues";
    layer->OnClickClaim();
    // The second click falls into the shrinking that the first one started. It must not play the
    // sound or continue again, hence the counts of one below.
    layer->OnClickClaim();
    EXPECT_EQ(Sounds("UI_reward_receive").size(), 1u) << c.name;
    Seconds(EndRaceLevelUpLayer::shrinkSeconds + 0.1f);
    EXPECT_EQ(continued, 1) << c.name;
    EXPECT_FALSE(layer->gameObject().activeSelf()) << c.name;
    engine::Destroy(*parent);
  }
}

// The reward names its items out of order. The displays have to come out as part, gear, soft and
// xp, while the trail, the chest and the item of unknown kind get none. Each equip then takes one
// off the counter, and the layer closes when none is left.
TEST_F(EndRaceWidgetsTest, TheLevelUpLayersDisplaysComeInKindOrderAndTheLastEquipClosesIt) {
  BikePart* part = Part(BikePartType::Engine, 2, BikePartRarity::Epic);
  ASSERT_TRUE(part);
  // The kinds' numbers as the store gives them: a part, rider gear, a trail and a mod chest.
  ServicesScope<UserDataServices> kinds([&](UserDataServices& s) {
    s.itemType = [&](const std::string& id) {
      if (id == part->id) return 1;
      if (id == "gear_a") return 4;
      if (id == "trail_a") return 6;
      // Ids not listed, here "mystery", get kind 0.
      return id == "chest_a" ? 9 : 0;
    };
  });
  EndRaceLevelUpLayer* layer = EndRaceLevelUpLayer::Build(root->transform());
  int continued = 0;
  layer->Initialize(Gained(1, 2), [&] { ++continued; });
  Reward reward(150, 0, 40, 0, 0, 0);
  for (const std::string& id :
       {std::string("trail_a"), std::string("gear_a"), part->id, std::string("chest_a"), std::string("mystery")})
    reward.AddItem(id, 1);
  layer->InitDisplayRewards(reward);
  std::vector<std::string> shown;
  for (DisplayItemWidget* d :
       layer->rewardContentParent->gameObject().GetComponentsInChildren<DisplayItemWidget>(true)) {
    const Reward& r = *d->GetReward();
    // A display with an item is named by the item's id. One without is told apart by its soft
    // amount, so 150 soft gives "soft" and the other currency display falls through to "xp".
    shown.push_back(r.itemRewards.empty() ? (r.soft ? "soft" : "xp") : r.itemRewards.begin()->first);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{part->id, "gear_a", "soft", "xp"}));
  ASSERT_EQ(layer->displayWidgetCounter, 4);

  layer->gameObject().SetActive(true);
  layer->Show();
  Audio::instance();
  // Emptied after Show, so that only the sounds of the equips are counted.
  Audio::ClearPlayedSounds();
  // Three of the four displays: the layer must stay open while one is left.
  for (int i = 0; i < 3; ++i) layer->OnDisplayWidgetEquip();
  EXPECT_EQ(Sounds("UI_claim").size(), 3u);
  EXPECT_EQ(continued, 0);
  // No frame is stepped after this call, so the callback and the closing must happen inside it,
  // unlike the claim, which shrinks first.
  layer->OnDisplayWidgetEquip();
  EXPECT_EQ(continued, 1) << "the last equip closes the layer at once";
  EXPECT_FALSE(layer->gameObject().activeSelf());
}

}  // namespace
