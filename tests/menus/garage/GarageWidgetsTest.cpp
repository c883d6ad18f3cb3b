// The garage's small widgets over the shipped catalogue: the part buttons' bars and affordable
// dot, the rows' selection rules, the upgrade strip, the stat bars, the sled and progression
// pictures, the tier scroller and the part card's stat rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "garage/StartEquipment.h"
#include "menus/garage/BikeIcon.h"
#include "menus/garage/BikeProgressionIcons.h"
#include "menus/garage/BikeUpgradePopupItem.h"
#include "menus/garage/GarageBikeScroller.h"
#include "menus/garage/GarageBikeStats.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/GarageSledUpgradeProgressWidget.h"
#include "menus/garage/InventoryBikePartStat.h"
#include "menus/garage/DetailComparisonPopup.h"
#include "menus/garage/GarageItemInfoPopup.h"
#include "menus/widgets/BikePartModel.h"
#include "menus/widgets/PartComparison.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "menus/widgets/BuyItemWidget.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "shared/FreshGarage.h"
#include "garage/GarageServices.h"
#include "shared/ServicesScope.h"
#include "ui/widgets/MultiToggle.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// Fixture for the garage widgets. A test gets the catalogue from the source data folder, freshly
// loaded user data, the starting equipment and an empty Root object to build widgets under. The
// static helpers read the catalogue or write straight into the player's saved equipment, so a
// widget that already exists does not hear of a change made through them. Make the widget after
// such a change, or refresh it.
class GarageWidgetsTest : public udtest::UserDataTest {
 protected:
  // The order matters: the garage is reset and the catalogue loaded before the user data, and the
  // start equipment is taken once the equipment section has run its OnLoad. A fatal failure at
  // LoadAll leaves this method at once, so root is then still empty. GoogleTest skips the test
  // body in that case but still runs TearDown.
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    ASSERT_TRUE(LoadAll());
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    PlayerData().equipment.data.OnLoad();
    StartEquipment::Take(PlayerData().equipment.data);
    root = engine::CreateUIObject("Root");
  }
  // Widgets go first, while the user data they read still exists, and the base fixture is torn
  // down last, the reverse of SetUp. The check on root covers a SetUp that failed before creating
  // it. The server-time flag is put back to false here because it is global and would carry over
  // into the next test.
  void TearDown() override {
    if (root) engine::Destroy(root);
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    LocalizationManager::Reset();
    udtest::UserDataTest::TearDown();
  }
  static BikePart* Part(BikePartType type, int tier, BikePartRarity rarity) {
    return BikeUpgrades().GetBikePart(type, tier, rarity);
  }
  static UD::Equipment& Gear() { return PlayerData().equipment.data; }
  // Puts a catalogue part on the saved sled of the given tier by writing its id into the part map,
  // keyed by the type's integer value. No equip method runs, so nothing is bought, announced or
  // redrawn. The assertion returns from this helper alone: on an unknown part the map stays as it
  // was and the calling test goes on.
  static void Fit(int tier, BikePartType type, BikePartRarity rarity) {
    BikePart* part = Part(type, tier, rarity);
    ASSERT_NE(part, nullptr);
    Gear().GetBike(tier).bikePartsIds[static_cast<int32_t>(type)] = part->id;
  }
  // Returns null when the row has no button of that type. Some callers dereference the result
  // directly and so rely on the row having a button for the type they ask for.
  static GarageSledPartToggleButton* Button(GarageSledPartButtons& row, BikePartType type) {
    for (GarageSledPartToggleButton* b : row.bikePartToggleButtons)
      if (b->type == type) return b;
    return nullptr;
  }
  engine::Handle<engine::GameObject> root;
};

TEST_F(GarageWidgetsTest, PartButtonsShowTheRarityAndWhetherEitherBalanceCoversTheNextUpgrade) {
  // The price of the step from Common to Rare, which is the next upgrade for the Common engine in
  // the table. Both prices must be above zero. With a zero price the "one short of each" case
  // would ask for a balance of -1, and the two "covers it" cases would add no money.
  const BikeUpgradeCost rare = UpgradeCosts().GetCost(1, BikePartType::Engine, BikePartRarity::Rare, true);
  ASSERT_GT(rare.soft, 0);
  ASSERT_GT(rare.hard, 0);
  struct Case {
    const char* what;
    BikePartRarity fitted;
    // The balances the wallet holds when the button is refreshed. Either currency is enough by
    // itself: the dot is expected with the full soft price and no hard money, and the other way
    // round, but not with both balances one below their price.
    int64_t soft, hard;
    float progress;
    bool dot;
  } cases[] = {
      {"nothing in the wallet", BikePartRarity::Common, 0, 0, 0.0f, false},
      {"soft covers it", BikePartRarity::Common, rare.soft, 0, 0.0f, true},
      {"hard covers it", BikePartRarity::Common, 0, rare.hard, 0.0f, true},
      {"one short of each", BikePartRarity::Common, rare.soft - 1, rare.hard - 1, 0.0f, false},
      {"legendary: full, no dot", BikePartRarity::Legendary, 100000, 100000, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fit(1, BikePartType::Engine, c.fitted);
    Wallet& wallet = PlayerData().wallet();
    // The user data lives through the whole loop, so money from the previous case would add to
    // this one. Spending the entire balance of both currencies brings the wallet to zero before
    // the case's own amounts are earned.
    wallet.SpendSoft(wallet.softAmount());
    wallet.SpendHard(wallet.hardAmount());
    if (c.soft > 0) wallet.EarnSoft(c.soft, std::string("test"));
    if (c.hard > 0) wallet.EarnHard(c.hard, std::string("test"));
    GarageSledPartButtons* row = GarageSledPartButtons::Make(root->transform());
    GarageSledPartToggleButton* engineButton = Button(*row, BikePartType::Engine);
    ASSERT_NE(engineButton, nullptr);
    // The marks are computed from the fitted part and the wallet at the time of this call, so it
    // comes after both have been set. A Legendary engine has no further step: its progress is 1
    // and the dot stays off even with 100000 of each currency.
    engineButton->RefreshUpgradeMarks();
    EXPECT_TRUE(engineButton->upgradable());
    EXPECT_FLOAT_EQ(engineButton->progress(), c.progress);
    EXPECT_EQ(engineButton->dotShown(), c.dot);
    EXPECT_EQ(engineButton->canUpgradeNotification->activeSelf(), c.dot);
    EXPECT_FLOAT_EQ(engineButton->upgradeBarFill->fillAmount, c.progress);
    // The bar changes colour at a progress of 1. Of these cases the Legendary one alone reaches
    // it; the Common ones stay at 0 and keep the in-progress colour.
    EXPECT_EQ(engineButton->upgradeBarFill->color, c.progress >= 1 ? engineButton->upgradeBarUpgradeBarComplete
                                                                   : engineButton->upgradeBarUpgradeBarInProgress);
    // Root outlives the loop, so the row is removed before the next case builds its own under the
    // same parent.
    engine::Destroy(&row->gameObject());
  }
}

// The wallet is filled with 100000 of each currency so that money cannot be the reason for a
// missing dot. What remains is whether the catalogue offers more than one rarity for the type on
// tier 1, and both the bar group and the dot must follow that answer.
TEST_F(GarageWidgetsTest, ATypeWithOneRarityOnTheTierHidesItsBarAndShowsNoDot) {
  PlayerData().wallet().EarnSoft(100000, std::string("test"));
  PlayerData().wallet().EarnHard(100000, std::string("test"));
  GarageSledPartButtons* row = GarageSledPartButtons::Make(root->transform());
  row->RefreshUpgradeMarks();
  for (GarageSledPartToggleButton* b : row->bikePartToggleButtons) {
    const bool upgradable = BikeUpgrades().IsPartUpgradable(b->type, 1);
    SCOPED_TRACE(static_cast<int>(b->type));
    EXPECT_EQ(b->upgradebGroup->activeSelf(), upgradable);
    EXPECT_EQ(b->dotShown(), upgradable);
  }
  // Keeps the loop above from passing for the wrong reason. If the catalogue made every type
  // upgradable, the hidden bar and missing dot would not have been checked at all, so one type
  // that is known not to be upgradable is pinned by name.
  EXPECT_FALSE(BikeUpgrades().IsPartUpgradable(BikePartType::Hood, 1)) << "the shipped hood has one rarity";
  EXPECT_FALSE(Button(*row, BikePartType::Hood)->canUpgradeNotification->activeSelf());
}

TEST_F(GarageWidgetsTest, TheGarageRowSelectsOneViewAtATimeAndRaisesItsEvent) {
  GarageSledPartButtons* row = GarageSledPartButtons::Make(root->transform());
  // One frame runs before the listeners are attached, so an event raised while the row starts up
  // would not end up in the recorded list. The list then holds just what the steps below cause.
  engine::Engine::StepFrames(1);
  std::vector<std::string> events;
  row->onToggleBikePart.AddListener([&](BikePartType t) { events.push_back("part " + std::to_string(int(t))); });
  row->onToggleFullSet.AddListener([&] { events.push_back("fullset"); });
  row->onToggleMods.AddListener([&] { events.push_back("mods"); });
  ASSERT_EQ(row->bikePartToggleButtons.front()->type, BikePartType::Engine) << "Engine comes first";
  ASSERT_EQ(row->bikePartToggleButtons[1]->type, BikePartType::Track) << "then Track";

  // A click on a toggle goes through the toggle's own change.
  Button(*row, BikePartType::Track)->multiToggle->SetIsOn(true);
  EXPECT_EQ(row->GetSelectedPart(), BikePartType::Track);
  EXPECT_FALSE(row->IsFullSetSelected());
  row->SelectFullSet();
  EXPECT_TRUE(row->IsFullSetSelected());
  // The full set and the part toggles exclude each other: selecting the full set has to switch off
  // the Track toggle that was turned on just before, along with the rest.
  for (GarageSledPartToggleButton* b : row->bikePartToggleButtons) EXPECT_FALSE(b->multiToggle->isOn());
  row->SelectMods();
  EXPECT_TRUE(row->IsModsSelected());
  EXPECT_FALSE(row->IsFullSetSelected());
  row->SelectPart(BikePartType::Engine);
  EXPECT_EQ(row->GetSelectedPart(), BikePartType::Engine);
  EXPECT_FALSE(row->IsModsSelected());
  // Counts the toggles that are on, since GetSelectedPart alone would not reveal a second toggle
  // left on from an earlier selection.
  int on = 0;
  for (GarageSledPartToggleButton* b : row->bikePartToggleButtons) on += b->multiToggle->isOn() ? 1 : 0;
  EXPECT_EQ(on, 1);
  // Clicking the toggle already on keeps it on and reports nothing new.
  Button(*row, BikePartType::Engine)->multiToggle->SetIsOn(false);
  EXPECT_EQ(row->GetSelectedPart(), BikePartType::Engine);
  // Five actions give four events. Track reports as 4 and Engine as 6, the integer values of their
  // types, with the full set and the mods between them. Switching off the selected Engine toggle
  // adds no entry, and SelectPart from code raises the event just as a click does.
  EXPECT_EQ(events, (std::vector<std::string>{"part 4", "fullset", "mods", "part 6"}));
}

TEST_F(GarageWidgetsTest, TheSledListRowParsesTypeNamesAndStaysOffOnTheCarousel) {
  GarageBikePartButtons* row = GarageBikePartButtons::Make(root->transform());
  std::vector<BikePartType> raised;
  row->onToggleBikePart.AddListener([&](BikePartType t) { raised.push_back(t); });
  struct Case {
    const char* name;
    // The row takes the part as text. "Wheel" is the one name here that differs from its
    // enumerator and has to arrive as Bar; the other two match theirs.
    BikePartType type;
  } cases[] = {{"Track", BikePartType::Track}, {"Engine", BikePartType::Engine}, {"Wheel", BikePartType::Bar}};
  // After Init(false) the full set is the selection. The first part toggled in the loop has to
  // clear it, and the selected type then follows the latest name.
  row->Init(false);
  EXPECT_TRUE(row->IsFullSetSelected());
  for (const Case& c : cases) {
    row->OnTogglePart(c.name);
    EXPECT_EQ(raised.back(), c.type) << c.name;
    EXPECT_EQ(row->GetSelectedType(), c.type) << c.name;
    EXPECT_FALSE(row->IsFullSetSelected());
  }
  // In the carousel mode a press still raises its event but leaves no toggle on. The last type
  // raised by the loop was Bar, from "Wheel", so finding Track at the end of the list proves that
  // a new event was raised.
  row->InitFromBikesMenu();
  row->OnTogglePart("Track");
  EXPECT_EQ(raised.back(), BikePartType::Track);
  for (GarageBikePartCategoryToggleButton* b : row->bikePartCategoryToggleButtons) EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(row->IsFullSetSelected());
  row->OnToggleSet();
  EXPECT_FALSE(row->IsFullSetSelected()) << "the carousel switches everything off again";
}

// The slider shows the rarity as a share of four steps, counting from one: Common is 1/4 = 0.25,
// Epic 3/4 = 0.75 and Legendary 4/4 = 1. This differs from the part buttons' bar, which starts at
// 0 for Common. Particles belong to Legendary alone.
TEST_F(GarageWidgetsTest, CategoryToggleSliderAndParticlesFollowTheRarity) {
  GarageBikePartButtons* row = GarageBikePartButtons::Make(root->transform());
  GarageBikePartCategoryToggleButton* toggle = row->bikePartCategoryToggleButtons.front();
  // The slider and the particles object are put on the toggle by the test, so UpdateGraphics has
  // something to drive and the test can read the results back.
  auto* slider = engine::CreateUIObject("Slider", &root->transform())->AddComponent<engine::Slider>();
  toggle->upgradeSlider = slider;
  toggle->particles = engine::CreateUIObject("Particles", &root->transform());
  struct Case {
    BikePartRarity rarity;
    float slider;
    bool particles;
  } cases[] = {{BikePartRarity::Common, 0.25f, false},
               {BikePartRarity::Epic, 0.75f, false},
               {BikePartRarity::Legendary, 1.0f, true}};
  for (const Case& c : cases) {
    toggle->UpdateGraphics(true, Part(BikePartType::Engine, 1, c.rarity), true);
    EXPECT_FLOAT_EQ(slider->value(), c.slider);
    EXPECT_EQ(toggle->particles->activeSelf(), c.particles);
    EXPECT_EQ(toggle->GetRarity(), c.rarity);
    EXPECT_EQ(toggle->frameImage->color, GarageRarityColor(c.rarity));
  }
}

// One strip is reused for four rarities in rising order. For each, the fill, the colour of fill
// and current marker, the marker's position and the brightness of the four icons have to agree
// with the rarity passed in.
TEST_F(GarageWidgetsTest, TheUpgradeStripFillsToTheRarityAndDimsTheIconsAbove) {
  GarageSledUpgradeProgressWidget* strip = GarageSledUpgradeProgressWidget::Make(root->transform());
  // Epic's fill is set to exactly the limit at which the strip counts as completed. The Epic case
  // then expects 0.9 and the completed colour, which shows that reaching the limit is enough.
  // Rare, at a third, stays in the progress colour.
  strip->upgradeTiers[2].fillAmount = GarageSledUpgradeProgressWidget::kCompletedFill;
  const engine::Color dim = strip->unupgradedColor;
  ASSERT_EQ(dim, strip->upgradeTiers[0].icon->color) << "taken from the first icon when made";
  struct Case {
    BikePartRarity rarity;
    float fill;
    bool completed;
  } cases[] = {{BikePartRarity::Common, 0.0f, false},
               {BikePartRarity::Rare, 1.0f / 3.0f, false},
               {BikePartRarity::Epic, 0.9f, true},
               {BikePartRarity::Legendary, 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rarity));
    strip->SetUpgradeTier(1, c.rarity, BikePartType::Track);
    EXPECT_FLOAT_EQ(strip->imageFill->fillAmount, c.fill);
    const engine::Color colour = c.completed ? strip->completedColor : strip->progressColor;
    EXPECT_EQ(strip->imageFill->color, colour);
    EXPECT_EQ(strip->currentTier->color, colour);
    // The marker is moved to the anchor stored for the tier, and the rarity's integer value is the
    // index of that tier. The order of upgradeTiers must therefore match the order of the
    // rarities.
    EXPECT_EQ(engine::AsRect(strip->currentTier->transform())->anchoredPosition(),
              strip->upgradeTiers[static_cast<size_t>(c.rarity)].position->anchoredPosition());
    // Icons up to and including the current rarity take the current icon's colour, and those above
    // it take the dim one. For Rare, with value 1, icons 0 and 1 are lit and icons 2 and 3 are
    // dim; for Legendary none is dim.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(strip->upgradeTiers[i].icon->color,
                static_cast<int>(c.rarity) < static_cast<int>(i) ? dim : strip->currentTierIcon->color)
          << i;
  }
}

// The bars and the better or worse verdict work on the raw numbers, while the label may show a
// derived one. With a constant of 1640 a viewed weight of 1000 is labelled 1640 - 1000 = 640, yet
// the bar is filled to 1000 / 2000 = 0.5 and 1000 against an equipped 900 counts as better. A
// constant of -1 leaves the label raw.
TEST_F(GarageWidgetsTest, StatBarsCompareRawStatsAndShowWeightFromTheConstant) {
  GarageBikeStatsProgressBar* bar = GarageBikeStatsProgressBar::Make(root->transform(), "Bar", "General/Weight", 0);
  struct Case {
    const char* what;
    int equipped, viewed, max, legendary, constant;
    const char* label;
    // A pointer to member lets the table name which of the bar's colours is expected, while the
    // colour itself is read from the bar at the time of the check.
    engine::Color GarageBikeStatsProgressBar::*colour;
    bool worseMark;
    float viewedValue, equippedValue;
  } cases[] = {
      {"weight 1000 shows 640, heavier counts as better", 900, 1000, 2000, 0, 1640, "640",
       &GarageBikeStatsProgressBar::betterColor, false, 0.5f, 0.45f},
      {"equal: no mark", 50, 50, 200, 0, -1, "50", &GarageBikeStatsProgressBar::equalColor, false, 0.25f, 0.25f},
      {"worse: the mark", 60, 40, 200, 0, -1, "40", &GarageBikeStatsProgressBar::worseColor, true, 0.2f, 0.3f},
      {"as legendary fills the viewed bar", 60, 40, 200, 150, -1, "40", &GarageBikeStatsProgressBar::worseColor, true,
       0.75f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar->UpdateGraphics(c.equipped, c.viewed, c.max, c.legendary, c.constant);
    EXPECT_EQ(bar->statsLabel->text(), c.label);
    EXPECT_EQ(bar->statsLabel->color, bar->*c.colour);
    EXPECT_EQ(bar->progressBarViewedWoresSquare->enabled(), c.worseMark);
    EXPECT_FLOAT_EQ(bar->progressBarViewed->value(), c.viewedValue);
    EXPECT_FLOAT_EQ(bar->progressBarEquipped->value(), c.equippedValue);
    // The viewed bar's image turns white when a legendary value is given; without one it takes the
    // bar's colour for parts not owned.
    EXPECT_EQ(bar->progressBarImageViewed->color,
              c.legendary != 0 ? engine::Color::white() : bar->nonOwnedProgressBarViewedColor);
  }
  // The opponent comparison shows its second argument. 60 is judged against 70 and comes out
  // worse, with the mark, just as in the equipped comparison.
  bar->UpdateOponentCompareGraphics(70, 60, 200, -1);
  EXPECT_EQ(bar->statsLabel->text(), "60");
  EXPECT_EQ(bar->statsLabel->color, bar->worseColor);
  EXPECT_TRUE(bar->progressBarViewedWoresSquare->enabled());
}

TEST_F(GarageWidgetsTest, ThePanelShowsTheEquippedPowerAgainstTheTiersBest) {
  GarageBikeStats* stats = GarageBikeStats::Make(root->transform());
  stats->UpdateSledStats();
  // The expected values are worked out on a copy of the saved sled, so recalculating its stats
  // here does not touch the data the panel has read. The best possible sled is built separately,
  // with Legendary parts for the same tier.
  UD::Equipment::Bike equipped = Gear().GetBike(1);
  BikeTools::ReCalculateStats(equipped);
  const UD::Equipment::Bike legendary = BikeTools::CreateWithRarity(BikePartRarity::Legendary, 1, -1);
  EXPECT_EQ(stats->totalPower(), equipped.totalStats());
  EXPECT_EQ(stats->maxTotalPower(), legendary.totalStats());
  EXPECT_EQ(stats->totalPowerLabel->text(), std::to_string(equipped.totalStats()));
  // Weight is shown as a constant minus the sled's weight, while speed is shown as it is.
  // Comparing the weight bar with the raw weight would fail.
  EXPECT_EQ(stats->bars[GarageBikeStats::Weight]->shownValue(), GarageBikeStats::kWeightConstant - equipped.weight);
  EXPECT_EQ(stats->bars[GarageBikeStats::Speed]->shownValue(), equipped.speed);
  // A tier not owned shows its own power against its own best.
  stats->UpdateNonOwnedSledStats(3);
  UD::Equipment::Bike third = Gear().GetBike(3);
  BikeTools::ReCalculateStats(third);
  EXPECT_EQ(stats->totalPower(), third.totalStats());
  EXPECT_EQ(stats->maxTotalPower(), BikeTools::CreateWithRarity(BikePartRarity::Legendary, 3, -1).totalStats());
}

// Tiers count from 1 and the sprite arrays from 0, so tier 2 Rare shows rareSprites[1], which is
// b. Tier 2 Common lies past the end of a one-entry array, Epic has an empty array and 7 is not a
// rarity at all; these three fall back to the default sprite instead of reading out of range.
TEST_F(GarageWidgetsTest, SledPictureFallsBackToTheDefaultBeyondItsArray) {
  BikeIcon* icon = BikeIcon::Make(root->transform(), "Icon");
  const engine::SpriteRef a = std::make_shared<engine::Sprite>(), b = std::make_shared<engine::Sprite>(),
                          d = std::make_shared<engine::Sprite>();
  icon->commonSprites = {a};
  icon->rareSprites = {a, b};
  icon->epicSprites.clear();
  icon->defaultSprite = d;
  struct Case {
    int tier;
    BikePartRarity rarity;
    engine::SpriteRef shown;
  } cases[] = {{1, BikePartRarity::Common, a},
               {2, BikePartRarity::Rare, b},
               {2, BikePartRarity::Common, d},
               {1, BikePartRarity::Epic, d},
               {1, static_cast<BikePartRarity>(7), d}};
  for (const Case& c : cases) {
    icon->ApplyIcon(c.tier, c.rarity);
    EXPECT_EQ(icon->image->sprite, c.shown) << c.tier << " " << static_cast<int>(c.rarity);
  }
  EXPECT_EQ(BikeIcon::SpriteName(3, BikePartRarity::Legendary), "garage_sled_3_legendary");
}

// The fields whose names end in Color hold alpha values here and are compared with the icon
// group's alpha. At Rare the past icon is Common, Rare and Epic share the current alpha and the
// larger scale, and Legendary gets the next alpha at normal size.
TEST_F(GarageWidgetsTest, ProgressionStripAtRareFadesThePastAndPointsFromRareToEpic) {
  BikeProgressionIcons* strip = BikeProgressionIcons::Make(root->transform());
  strip->SetIcons(BikePartRarity::Rare, true, BikePartType::Engine);
  struct Case {
    BikePartIcon* icon;
    float alpha, scale;
  } cases[] = {{strip->common, strip->pastPartColor, 1.0f},
               {strip->rare, strip->currentPartColor, strip->scaleCurrentAndNext},
               {strip->epic, strip->currentPartColor, strip->scaleCurrentAndNext},
               {strip->legendary, strip->nextPartColor, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.icon->group->alpha, c.alpha);
    EXPECT_FLOAT_EQ(c.icon->transform().localScale().x, c.scale);
    EXPECT_EQ(c.icon->part->sprite, c.icon->parts[static_cast<size_t>(BikePartType::Engine)]);
  }
  EXPECT_EQ(strip->legendary->image->color, GarageRarityColor(BikePartRarity::Legendary));
  // Separator k sits between rarity k and rarity k + 1. Index 1 is therefore the gap from Rare to
  // Epic and shows the arrow; the other two show the point. Arrow and point are swapped in each
  // gap, so exactly one of them is visible.
  const bool arrows[] = {false, true, false};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(strip->arrowSeparators[k]->activeSelf(), arrows[k]) << k;
    EXPECT_EQ(strip->pointSeparators[k]->activeSelf(), !arrows[k]) << k;
  }
}

TEST_F(GarageWidgetsTest, TheScrollerHidesPreviousOnTheFirstTierAndNextOnTheLast) {
  engine::GameObject* object = engine::CreateUIObject("Scroller", &root->transform()).Get();
  auto* scroller = object->AddComponent<GarageBikeScroller>();
  auto child = [&](const char* name) { return engine::CreateUIObject(name, &object->transform()); };
  scroller->nextBikeButton = child("Next");
  scroller->previousBikeButton = child("Previous");
  scroller->lockedRoot = child("Locked");
  scroller->equippedRoot = child("Equipped");
  scroller->equipButtonRoot = child("Equip");
  // Three dots make three tiers, with dot 0 standing for tier 1. The scroller is assembled by
  // hand, so every graphic a dot may switch on or off is supplied here.
  for (int i = 0; i < 3; ++i) {
    auto* dot = engine::CreateUIObject("Dot", &object->transform())->AddComponent<GarageBikeScrollerDot>();
    dot->regularGraphics = engine::CreateUIObject("R", &dot->transform());
    dot->equippedGraphics = engine::CreateUIObject("E", &dot->transform());
    dot->equippedActiveGraphics = engine::CreateUIObject("EA", &dot->transform());
    dot->lockedGraphics = engine::CreateUIObject("L", &dot->transform());
    dot->lockedActiveGraphics = engine::CreateUIObject("LA", &dot->transform());
    scroller->allDots.push_back(dot);
  }
  int next = 0;
  scroller->Initialize(0, [&] { ++next; }, {}, {});
  EXPECT_FALSE(scroller->previousBikeButton->activeSelf());
  EXPECT_TRUE(scroller->nextBikeButton->activeSelf());
  EXPECT_EQ(scroller->allDots[0]->state, GarageBikeScrollerDot::States::Equipped);
  EXPECT_TRUE(scroller->allDots[0]->equippedActiveGraphics->activeSelf());
  EXPECT_TRUE(scroller->equippedRoot->activeSelf()) << "tier 1 is owned and equipped";
  // Two steps lead from index 0 to index 2, the last dot, and the callback runs once for each. At
  // that end the next button disappears and the previous one is back.
  scroller->OnClickNext();
  scroller->OnClickNext();
  EXPECT_EQ(next, 2);
  EXPECT_TRUE(scroller->previousBikeButton->activeSelf());
  EXPECT_FALSE(scroller->nextBikeButton->activeSelf());
  EXPECT_TRUE(scroller->lockedRoot->activeSelf()) << "tier 3 is not owned";
  EXPECT_EQ(scroller->allDots[2]->state, GarageBikeScrollerDot::States::Locked);
  EXPECT_TRUE(scroller->allDots[2]->lockedActiveGraphics->activeSelf());
  // A dot has a state and, apart from that, a look for being the current one. Dot 0 is still the
  // equipped tier, but it is no longer the one in view, so it changes from the equipped-active
  // graphic to the plain equipped one.
  EXPECT_TRUE(scroller->allDots[0]->equippedGraphics->activeSelf());
}

TEST_F(GarageWidgetsTest, StatLinesShowTheFittedValueAndOnlyAGain) {
  InventoryBikePartStat* row = InventoryBikePartStat::Make(root->transform(), BikePartStat::Speed, 0);
  BikePart fitted, light, heavy, fast;
  fitted.speed = 10;
  fitted.weight = 100;
  // Copies of the fitted part that will differ from it in a single stat each, so a difference in
  // the label can come from that stat alone.
  light = heavy = fast = fitted;
  light.weight = 90;
  heavy.weight = 105;
  fast.speed = 13;
  struct Case {
    const char* what;
    BikePartStat stat;
    const BikePart* current;
    bool showStats;
    const char* value;
    const char* diff;
  } cases[] = {
      {"lighter: no difference", BikePartStat::Weight, &light, true, "310", ""},
      {"heavier: minus the amount", BikePartStat::Weight, &heavy, true, "310", "-5"},
      {"same speed: no difference", BikePartStat::Speed, &fitted, true, "10", ""},
      {"faster: plus", BikePartStat::Speed, &fast, true, "10", "+3"},
      {"without stats", BikePartStat::Speed, &fast, false, "???", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    row->Setup(c.stat, c.current, &fitted, c.showStats, true);
    EXPECT_EQ(row->valueLabel->text(), c.value);
    EXPECT_EQ(row->differenceLabel->text(), c.diff);
    // An empty difference selects the background without a difference. The two backgrounds exclude
    // each other, so both are checked.
    const bool gain = std::string(c.diff).size() > 0;
    EXPECT_EQ(row->background->activeSelf(), gain);
    EXPECT_EQ(row->backgroundNoDiff->activeSelf(), !gain);
  }
  row->Setup(BikePartStat::Speed, &fast, &fitted, true, false);
  EXPECT_EQ(row->differenceLabel->text(), "") << "the difference is shown only when asked for";
}

TEST_F(GarageWidgetsTest, APartCardHidesTheStatsThePartDoesNotHave) {
  BikeUpgradePopupItem* card = BikeUpgradePopupItem::Make(root->transform());
  BikePart* epic = Part(BikePartType::Engine, 1, BikePartRarity::Epic);
  ASSERT_NE(epic, nullptr);
  // The catalogue part is copied before its weight is set to zero, because a change through the
  // pointer would alter the shared catalogue entry. A zero stat has to hide its line, while speed,
  // which the copy keeps, stays visible.
  BikePart weightless = *epic;
  weightless.weight = 0;
  card->Init(Gear().GetBike(1), weightless);
  EXPECT_FALSE(card->stats[static_cast<size_t>(BikePartStat::Weight)]->gameObject().activeSelf());
  EXPECT_TRUE(card->stats[static_cast<size_t>(BikePartStat::Speed)]->gameObject().activeSelf());
  EXPECT_EQ(card->frame->color, GarageRarityColor(BikePartRarity::Epic));
  const BikePart* fitted = BikeTools::GetPart(Gear().GetBike(1), BikePartType::Engine);
  ASSERT_NE(fitted, nullptr);
  // The expected text is worked out from the catalogue instead of being fixed: a plus sign and the
  // gain over the fitted engine, or nothing if the epic one is not faster.
  EXPECT_EQ(card->stats[static_cast<size_t>(BikePartStat::Speed)]->differenceLabel->text(),
            epic->speed > fitted->speed ? "+" + std::to_string(epic->speed - fitted->speed) : "");
}

TEST_F(GarageWidgetsTest, TheHarnessLinesReadWhatTheRowAndPanelShow) {
  // These two checks come first because they describe the state before a row or a panel has been
  // made. Both status functions are static and find the live widget by themselves.
  EXPECT_EQ(GarageSledPartButtons::StatusLines(), std::vector<std::string>{"parts none"});
  EXPECT_EQ(GarageBikeStats::StatusLine(), "stats none");
  // A new player's tier-1 sled (all Common) against the tier's legendary best.
  GarageBikeStats* stats = GarageBikeStats::Make(root->transform());
  stats->UpdateSledStats();
  const std::string line = "stats power 560 max 860 speed 100 acceleration 96 handling 84 traction 92 weight 1552";
  EXPECT_EQ(GarageBikeStats::StatusLine(), line);
  // The garage's part deck hides the panel; its values still print.
  stats->gameObject().SetActive(false);
  EXPECT_EQ(GarageBikeStats::StatusLine(), line);
  stats->gameObject().SetActive(true);
  GarageSledPartButtons* row = GarageSledPartButtons::Make(root->transform());
  row->RefreshUpgradeMarks();
  const std::vector<std::string> lines = GarageSledPartButtons::StatusLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "part Engine upgradable yes progress 0 dot no");
  EXPECT_EQ(lines[2], "part Skis upgradable no progress 0 dot no");
  // Fit writes to the saved sled without telling the row, so the marks are refreshed before the
  // line is read again. Epic is two of the three steps above Common, and 2 / 3 is printed as 0.67.
  Fit(1, BikePartType::Track, BikePartRarity::Epic);
  row->RefreshUpgradeMarks();
  EXPECT_EQ(GarageSledPartButtons::StatusLines()[1], "part Track upgradable yes progress 0.67 dot no");
}

TEST_F(GarageWidgetsTest, TheComparisonPopupOffersToFitANewPartAndToKeepTheFittedOne) {
  engine::Canvas::SetScreenSize(1280, 720);
  UIResources::RegisterFramework();
  RegisterStandardPopupResources();
  DetailComparisonPopup::RegisterTemplate();
  GarageItemInfoPopup::RegisterTemplate();
  const BikePart* fitted = BikeTools::GetPart(Gear().currentBike(), BikePartType::Engine);
  const BikePart* epic = Part(BikePartType::Engine, 1, BikePartRarity::Epic);
  ASSERT_NE(fitted, nullptr);
  ASSERT_NE(epic, nullptr);
  struct Case {
    std::string id;
    bool equip, keep;
  } cases[] = {{fitted->id, false, true}, {" " + epic->id + " ", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* popup = Popup<DetailComparisonPopup>::Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Init(c.id));
    EXPECT_EQ(popup->newPartEquipButton->activeSelf(), c.equip);
    EXPECT_EQ(popup->newPartKeepButton->activeSelf(), c.keep);
    ASSERT_NE(popup->newSide.model, nullptr);
    EXPECT_FALSE(popup->newSide.comparison->stats.empty());
    int closed = 0;
    popup->onClose = [&] { ++closed; };
    if (c.equip)
      popup->OnClickEquip();
    else
      popup->OnClickKeep();
    // A second way of closing is pressed after the equip or keep button has already closed the
    // popup. The callback must still have run just once.
    popup->OnClickBack();
    EXPECT_EQ(closed, 1) << "closed once";
    // Gives the closing popup time to finish before the next case opens another of the same type.
    engine::Engine::StepFrames(30);
  }
  EXPECT_EQ(BikeTools::GetPart(Gear().currentBike(), BikePartType::Engine)->id, epic->id) << "fitted";

  auto* unknown = Popup<DetailComparisonPopup>::Open();
  ASSERT_NE(unknown, nullptr);
  // With an id the catalogue does not have, Init returns false and switches the popup's object
  // off, so a caller must look at the result before using the popup.
  EXPECT_FALSE(unknown->Init("no_such_part"));
  EXPECT_FALSE(unknown->gameObject().activeSelf());
  Popup<>::DestroyAll();

  auto* info = Popup<GarageItemInfoPopup>::Open();
  ASSERT_NE(info, nullptr);
  info->Init("Why not");
  EXPECT_EQ(info->infoLabel->text(), "Why not");
  info->OnClickBackButton();
  engine::Engine::StepFrames(30);
  EXPECT_EQ(Popup<>::current(), info) << "the back key leaves it open";
  Popup<>::DestroyAll();
}

// Equal values are written plainly, a lower one is wrapped in the red it was given and a higher
// one in green: 3 against 5 becomes FF0000 and 7 against 5 becomes 00FF00. When both are zero the
// line hides itself. Object and label are reset before each case, so the result does not depend on
// the case before.
TEST_F(GarageWidgetsTest, AComparisonStatLineIsHiddenAtZeroAndColouredWhenItDiffers) {
  auto* object = engine::CreateUIObject("Stat", &root->transform()).Get();
  auto* stat = object->AddComponent<DetailComparisonPopup::Stat>();
  stat->label = widgets::Label(*engine::AsRect(*object), {});
  const engine::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
  struct Case {
    int current, compareTo;
    bool shown;
    const char* text;
  } cases[] = {{5, 5, true, "5"},
               {3, 5, true, "<color=#FF0000>3</color>"},
               {7, 5, true, "<color=#00FF00>7</color>"},
               {0, 0, false, ""}};
  for (const Case& c : cases) {
    object->SetActive(true);
    stat->label->SetText("");
    stat->Initialize(c.current, c.compareTo, green, red);
    EXPECT_EQ(object->activeSelf(), c.shown) << c.current;
    EXPECT_EQ(stat->label->text(), c.text) << c.current;
  }
}

TEST_F(GarageWidgetsTest, BuyRowsShowACachedPictureAtOnceAndFadeInADrawnOne) {
  RiderGearDecal cachedGear, drawnGear;
  cachedGear.id = "helmet_cached";
  drawnGear.id = "helmet_drawn";
  ServicesScope<GarageServices> garage(
      [&](GarageServices& g) { g.ownsItem = [&](const std::string& id) { return id == cachedGear.id; }; });
  auto cachedTexture = std::make_shared<engine::Texture2D>(4, 4);
  auto drawnTexture = std::make_shared<engine::Texture2D>(4, 4);
  // Leaves the drawn picture open until the test resolves it, so the row can be observed while it
  // is still waiting.
  Tessolt::Deferred<engine::TextureRef> drawing;
  int drawnSize = 0;
  auto source = std::make_shared<RiderGearIconSource>();
  // The null answer for the second item is what sends its row to render, whereas the cached one
  // gets its texture at once and starts at full alpha without a fade.
  source->cached = [&](const RiderGearDecal& d) { return d.id == cachedGear.id ? cachedTexture : nullptr; };
  source->render = [&](const RiderGearDecal&, int w, int) {
    drawnSize = w;
    return drawing.Promise();
  };
  BuyItemWidget* cached = BuyItemWidget::Make(root->transform());
  cached->iconCache = source;
  cached->Init(cachedGear);
  EXPECT_EQ(cached->picture->texture, cachedTexture);
  EXPECT_FLOAT_EQ(cached->pictureGroup->alpha, 1);
  EXPECT_FLOAT_EQ(cached->glowGroup->alpha, 1);
  EXPECT_TRUE(cached->ownedMark->activeSelf());

  BuyItemWidget* drawn = BuyItemWidget::Make(root->transform());
  drawn->iconCache = source;
  drawn->Init(drawnGear);
  EXPECT_EQ(drawnSize, BuyItemWidget::kIconSize);
  EXPECT_FALSE(drawn->ownedMark->activeSelf());
  EXPECT_FLOAT_EQ(drawn->glowGroup->alpha, 0);
  // Up to here the drawn row's glow is at zero. After the picture arrives, three frames leave the
  // alpha strictly between 0 and 1, and forty more bring picture and glow to 1.
  drawing.Resolve(drawnTexture);
  engine::Engine::StepFrames(3);
  EXPECT_EQ(drawn->picture->texture, drawnTexture);
  EXPECT_GT(drawn->pictureGroup->alpha, 0);
  EXPECT_LT(drawn->pictureGroup->alpha, 1) << "still fading in";
  engine::Engine::StepFrames(40);
  EXPECT_FLOAT_EQ(drawn->pictureGroup->alpha, 1);
  EXPECT_FLOAT_EQ(drawn->glowGroup->alpha, 1);

  ItemColor red;
  red.id = "red";
  red.color = {1, 0, 0, 1};
  red.localizationKey = "Colors/Red";
  // A colour row is given no icon source: it shows the widget's own circle texture tinted with the
  // colour. The owned mark stays off because the ownership hook above answers yes for the cached
  // helmet's id alone.
  BuyItemWidget* colour = BuyItemWidget::Make(root->transform());
  colour->Init(red);
  EXPECT_EQ(colour->picture->texture, colour->circleTexture);
  EXPECT_EQ(colour->picture->color, red.color);
  EXPECT_FALSE(colour->ownedMark->activeSelf());
  engine::Engine::StepFrames(30);
  EXPECT_FLOAT_EQ(colour->pictureGroup->alpha, 1);
}

}  // namespace
