// The sled garage's customisation: the buy bar over the preview copy (listing, labels, prices,
// buying and what it copies back), the panel's tabs and headers, the lists' rules, and the plate
// editor's digits, fonts and one-second apply.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/GarageFixture.h"
#include "menus/garage/BikeCustomizationLists.h"
#include "menus/garage/BikeGarageEquipWidget.h"
#include "menus/garage/BikeGaragePlateNumbers.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageSledCustomizationPanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menuscene/MenuBackground.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/PlainTopBar.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "ui/widgets/MultiToggle.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace {

using Panel = GarageSledCustomizationPanel;
using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;

// Part id the tests use as a key into the override maps and hand to GetBikePart; the decal and
// colour overrides of a sled are kept per part id like this one.
constexpr const char* kSeat = "seat_t1_common";
constexpr const char* kDriftSeat = "drift_kings_seat_t1_decal";  // brand tier 3: 600 soft

// Each test starts with the menu open on one owned sled, 5000 soft and 100 hard. Tests that check
// balances compare against those exact sums, so changing the amounts earned in SetUp changes their
// expected values too.
class SledCustomizationTest : public garagetest::GarageSceneFixture {
 protected:
  SledCustomizationTest() : GarageSceneFixture("sledcustom") {}
  // The order matters: the template is registered before BikeMenu::Create, the user data is marked
  // loaded and the background is in place before the menu opens. The tests then reach the preview
  // sled through that background.
  void SetUp() override {
    GarageSceneFixture::SetUp();
    BikeMenu::RegisterTemplate();
    UIServices::Edit([](auto& ui) { ui.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; });
    Purse().EarnItems(BikeUpgrades().BikeId(1), 1, std::string("test"));
    Purse().EarnSoft(5000, std::string("test"));
    Purse().EarnHard(100, std::string("test"));
    PlayerData().deliveries.isLoaded = true;
    PlayerData().didLoadAll = true;
    LoadMenuBackground();
    // A fatal assertion only leaves the function it fails in, so a failure inside a helper has to
    // be looked for here before the menu is built on top of it.
    if (HasFatalFailure()) return;
    menu_ = BikeMenu::Create();
    ASSERT_TRUE(menu_);
    Menu<BikeMenu>::OpenImmediate(menu_);
    // The menu settles over several frames. Both conditions are needed, since a known garage
    // status alone does not say that the sleds have finished loading; the step limit turns a hang
    // into a failure.
    ASSERT_TRUE(engine::Engine::StepUntil(
        [this] {
          return menu_->GetStatus() != BikeMenu::GarageStatus::Uninitialized && !menu_->waitingForSledsToLoad();
        },
        1200));
  }
  static Wallet& Purse() { return PlayerData().wallet(); }
  // Shown() is the sled on the preview and Kept() the one in the saved equipment. Both return
  // references, so a test writes straight into the live data. Nothing is told of such a write,
  // which is why tests call the widget's update themselves afterwards.
  static Bike& Shown() { return MenuBackground::current()->visualEquipment->currentBike(); }
  static Bike& Kept() { return PlayerData().equipment.data.currentBike(); }
  // Presses the part button and then runs the menu's own handler for it, so the panel stands on
  // the seat before a test touches a list.
  void SelectSeat() {
    menu_->sledPartButtons->SelectPart(BikePartType::Seat);
    menu_->OnToggleBikePart(BikePartType::Seat);
  }
  // Chooses the brand, then steps a frame so the decal list can build its buttons before one is
  // looked up. Returns null when the list has no button for the decal, so callers assert on the
  // result before relying on the press.
  BikeDecalButton* Press(const std::string& brand, const std::string& decal) {
    menu_->customizationPanel->OnSelectBrand(brand);
    engine::Engine::StepFrame();
    BikeDecalButton* b = menu_->customizationPanel->decalScroller->ButtonFor(decal);
    if (b) b->OnClickDecal();
    return b;
  }

  BikeMenu* menu_ = nullptr;
};

// ---------------------------------------------------------------- the buy bar

TEST_F(SledCustomizationTest, TheBarListsPricesAndLabelsWhatThePreviewHoldsUnowned) {
  // Prices add up item by item. The seat decal is 600 soft and 25 hard, the hood decal 700 and 25,
  // the colour 250 and 10, so all three come to 1550 and 60. Two decals of one set are labelled as
  // a full set, but adding a colour turns the label into the general one. A team-only item still
  // counts in the sum (450 of the 700) while it moves the whole bar to "cannot". Decals are listed
  // before colours, and the hood before the seat whichever the case names first.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> decals;  // part -> decal on the preview
    std::vector<std::pair<std::string, std::string>> colours;
    std::vector<std::string> owned;
    std::string line;
  } cases[] = {
      {"one decal",
       {{kSeat, kDriftSeat}},
       {},
       {},
       "shop items drift_kings_seat_t1_decal soft 600 hard 25 label Menus/BikeMenu/GetItem group buy"},
      {"owned", {{kSeat, kDriftSeat}}, {}, {kDriftSeat}, "shop items none soft 0 hard 0 label none group none"},
      {"one colour",
       {},
       {{kSeat, "fire_red"}},
       {},
       "shop items fire_red soft 250 hard 10 label Menus/BikeMenu/GetItem group buy"},
      {"two of one set",
       {{kSeat, kDriftSeat}, {"hood_t1_common", "drift_kings_hood_t1_decal"}},
       {},
       {},
       "shop items drift_kings_hood_t1_decal,drift_kings_seat_t1_decal soft 1300 hard 50 label "
       "Menus/BikeMenu/GetFullSet group buy"},
      {"two of a set and a colour",
       {{kSeat, kDriftSeat}, {"hood_t1_common", "drift_kings_hood_t1_decal"}},
       {{kSeat, "fire_red"}},
       {},
       "shop items drift_kings_hood_t1_decal,drift_kings_seat_t1_decal,fire_red soft 1550 hard 60 label "
       "Menus/Garage/buyItems group buy"},
      {"team only among buyable",
       {{kSeat, "frostpeak_seat_t1_decal"}},
       {{kSeat, "fire_red"}},
       {},
       "shop items frostpeak_seat_t1_decal,fire_red soft 700 hard 30 label Menus/Garage/TeamOnly group cannot"},
      {"one advert decal",
       {{kSeat, "aurvik_seat_t1_decal"}},
       {},
       {},
       "shop items aurvik_seat_t1_decal soft 300 hard 10 label Watch Ad group advert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the preview back to the saved sled, otherwise the overrides of the case before would
    // still be listed and priced.
    MenuBackground::current()->ResetEquipment();
    for (const std::string& id : c.owned) Purse().EarnItems(id, 1, std::string("test"));
    for (const auto& [part, id] : c.decals) Shown().overrideBikePartDecal[part] = id;
    for (const auto& [part, id] : c.colours) Shown().overrideBikePartColor0[part] = id;
    menu_->shopWidget->UpdateOfferToBuyUnownedParts();
    EXPECT_EQ(menu_->shopWidget->StatusLine(), c.line);
    // Takes the items away again, because later cases need the same seat decal to be unowned.
    for (const std::string& id : c.owned) Purse().SpendItems(id, 1);
  }
}

TEST_F(SledCustomizationTest, AnItemTheSavedSledWearsElsewhereIsNotListed) {
  // The decal is worn on the saved sled's bar but never earned, so the empty list below comes from
  // its being worn there and not from ownership. It is written before the reset so that the
  // preview starts from a sled that has it.
  Kept().overrideBikePartDecal["bar_t1_common"] = kDriftSeat;
  MenuBackground::current()->ResetEquipment();
  Shown().overrideBikePartDecal[kSeat] = kDriftSeat;
  menu_->shopWidget->UpdateOfferToBuyUnownedParts();
  EXPECT_TRUE(menu_->shopWidget->equippedNotOwnedItems.empty());
}

TEST_F(SledCustomizationTest, HardOnlyPricesRoundToFivesHalvesToEven) {
  GarageStoreManager& store = GarageStore();
  // At this rate 1000 soft is 10 hard and stays 10. 1250 gives 12.5, which is two and a half fives
  // and goes to the even two, so 10. 1750 gives 17.5, three and a half fives, and goes to four, so
  // 20. 1749 gives 17.49, just under the half, and drops to 15.
  store.hardCurrencyRate = 0.01;
  const struct { int32_t soft, hard; } cases[] = {{1000, 10}, {1250, 10}, {1750, 20}, {1749, 15}};
  for (const auto& c : cases) EXPECT_EQ(store.MakePriceHardCurrencyOnly({c.soft, 0}).hard, c.hard) << c.soft;
}

TEST_F(SledCustomizationTest, AnUnpricedItemIsNotGivenAwayAndBuyRefusesWhileAnyCannotBeBought) {
  BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(kDriftSeat);
  ASSERT_TRUE(decal);
  // Changes the shared catalogue entry itself, so the shop finds this tier when it prices the
  // previewed decal.
  decal->brandTier = 99;  // no pricing row
  MenuBackground::current()->ResetEquipment();
  Shown().overrideBikePartDecal[kSeat] = kDriftSeat;
  BikeGarageShopWidget& shop = *menu_->shopWidget;
  shop.UpdateOfferToBuyUnownedParts();
  EXPECT_EQ(shop.group(), "cannot");
  EXPECT_FALSE(shop.softButton->interactable());
  // A price of zero is one the purse can always meet, so the refusal can only come from the item
  // that cannot be bought. The checks after it make sure that nothing was granted or charged.
  EXPECT_FALSE(shop.Buy(Price::zero()));
  EXPECT_FALSE(Purse().OwnsItem(kDriftSeat));
  EXPECT_EQ(Purse().softAmount(), 5000);
}

TEST_F(SledCustomizationTest, BuyingPaysGrantsAndCopiesOwnedPreviewsBack) {
  // Only the chosen currency moves: paying soft leaves 5000 - 600 = 4400 and all 100 hard, paying
  // hard leaves 100 - 25 = 75 and all 5000 soft.
  const struct {
    bool hard;
    int64_t soft, hardLeft;
  } cases[] = {{false, 4400, 100}, {true, 5000, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hard ? "hard" : "soft");
    // Undoes the pass before, so that both start alike. The decal is spent in whatever number is
    // held, and each balance is moved by its difference from the start; after the soft pass that
    // is 5000 - 4400 = 600 back.
    Purse().SpendItems(kDriftSeat, Purse().NumItems(kDriftSeat));
    Purse().DebugChangeSoft(5000 - Purse().softAmount());
    Purse().DebugChangeHard(100 - Purse().hardAmount());
    Kept().overrideBikePartDecal.erase(kSeat);
    // A saved colour and decal on parts the preview has none for: reset by the copy.
    Kept().overrideBikePartColor0["bar_t1_common"] = "pumped_blue";
    Kept().overrideBikePartDecal["hood_t1_common"] = "drift_kings_hood_t1_decal";
    MenuBackground::current()->ResetEquipment();
    // The erasing has to follow the reset, which brings the saved overrides into the preview. Only
    // then does the saved sled hold something that the preview lacks.
    Shown().overrideBikePartColor0.erase("bar_t1_common");
    Shown().overrideBikePartDecal.erase("hood_t1_common");
    Shown().overrideBikePartDecal[kSeat] = kDriftSeat;
    BikeGarageShopWidget& shop = *menu_->shopWidget;
    shop.UpdateOfferToBuyUnownedParts();
    // The soft case goes through Buy and checks its result. The hard case goes through the click
    // handler, so the comma expression runs the click first and then takes ownership as the
    // outcome.
    EXPECT_TRUE(c.hard ? (shop.OnClickBuyHardCurreny(), Purse().OwnsItem(kDriftSeat)) : shop.Buy(shop.price));
    EXPECT_EQ(Purse().softAmount(), c.soft);
    EXPECT_EQ(Purse().hardAmount(), c.hardLeft);
    EXPECT_EQ(Kept().overrideBikePartDecal[kSeat], kDriftSeat);
    // Buying also marks the decal as looked at, so it does not turn up as a new item afterwards.
    EXPECT_TRUE(PlayerData().equipment.data.IsLookedAt(kDriftSeat));
    EXPECT_FALSE(Kept().overrideBikePartColor0.count("bar_t1_common")) << "a colour the preview dropped";
    // The two kinds of override are dropped differently: a colour's entry is removed from the
    // saved sled, while a decal's entry is set to the default decal for that part type and tier.
    const BikePartDecal* hoodDefault = BikeUpgrades().GetDefaultBikePartDecal(BikePartType::Hood, 1);
    ASSERT_TRUE(hoodDefault);
    EXPECT_EQ(Kept().overrideBikePartDecal["hood_t1_common"], hoodDefault->id) << "a decal the preview dropped";
    // The test does not update the bar after buying, so this also checks that the purchase
    // refreshes it.
    EXPECT_EQ(shop.group(), "none");
  }
}

TEST_F(SledCustomizationTest, AnAdvertUnlocksTheOneDecalAndCopiesIt) {
  MenuBackground::current()->ResetEquipment();
  Shown().overrideBikePartDecal[kSeat] = "aurvik_seat_t1_decal";
  BikeGarageShopWidget& shop = *menu_->shopWidget;
  shop.UpdateOfferToBuyUnownedParts();
  ASSERT_EQ(shop.group(), "advert");
  // The main asset group is in and there is no advert service: the advert counts as watched.
  struct Downloaded {
    // The flag is global to the asset manager. Setting it in a constructor and clearing it in the
    // destructor keeps it from reaching later tests, whichever way this one ends.
    Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true; }
    ~Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false; }
  } downloaded;
  shop.OnClickWatchAd();
  // The reward is looked for a few frames after the click, not directly after it, to give the
  // advert's completion time to run.
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(Purse().OwnsItem("aurvik_seat_t1_decal"));
  EXPECT_EQ(Kept().overrideBikePartDecal[kSeat], "aurvik_seat_t1_decal");
  EXPECT_EQ(shop.group(), "none");
}

TEST_F(SledCustomizationTest, TheExplanationListsEveryDistinctReason) {
  MenuBackground::current()->ResetEquipment();
  Shown().overrideBikePartDecal[kSeat] = "frostpeak_seat_t1_decal";
  Shown().overrideBikePartDecal["bar_t1_common"] = "frostpeak_bar_t1_decal";
  Shown().overrideBikePartDecal["hood_t1_common"] = "frostpeak_hood_t1_decal";
  // This decal can be bought, so it takes no part in the reasons: four overrides are previewed but
  // only three items are counted below.
  Shown().overrideBikePartDecal["skis_t1_common"] = kDriftSeat;
  menu_->shopWidget->UpdateOfferToBuyUnownedParts();
  // The seat's and the hood's team-only reasons read alike: one line for both, one for the bar.
  EXPECT_EQ(menu_->shopWidget->equippedItemsThatCannotBeBought.size(), 3u);
  const std::string text = menu_->shopWidget->CannotBuyInfoText();
  size_t lines = 0;
  // Counts the bullets by their opening marker. The search resumes one character past the last
  // hit, or it would find the same one for ever.
  for (size_t at = text.find("- <color"); at != std::string::npos; at = text.find("- <color", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << text;
  EXPECT_NE(text.find("Team riders only"), std::string::npos) << "the table's reason is shown: " << text;
}

// ---------------------------------------------------------------- the panel

TEST_F(SledCustomizationTest, StatusesShowTabsAndCorrectTheOpenOne) {
  Panel& panel = *menu_->customizationPanel;
  // Each case opens a tab, applies a status and checks where the panel ends up; -1 means that no
  // tab is open. An ecu is moved both ways, from Upgrade to Color and from Color to Upgrade. The
  // colour target does not return to primary on every correction: a track moved from Decals to
  // Color keeps secondary.
  const struct {
    const char* name;
    BikePartType part;
    bool canUpgrade;
    int32_t before;
    Panel::Status status;
    int32_t after;
    bool primary;  // the colour target back to primary
  } cases[] = {
      {"seat not upgradable on Upgrade", BikePartType::Seat, false, Panel::Upgrade, Panel::Status::Part, Panel::Decals,
       false},
      {"ecu not upgradable on Upgrade", BikePartType::Ecu, false, Panel::Upgrade, Panel::Status::UpgradePart,
       Panel::Color, false},
      {"ecu on Color goes to the hidden Upgrade", BikePartType::Ecu, false, Panel::Color, Panel::Status::UpgradePart,
       Panel::Upgrade, true},
      {"not owned on FullSets", BikePartType::Hood, false, Panel::FullSets, Panel::Status::NotOwned, -1, true},
      {"full set back to a track", BikePartType::Track, true, Panel::FullSets, Panel::Status::Part, Panel::Color, true},
      {"decals to the full set", BikePartType::Hood, false, Panel::Decals, Panel::Status::FullSet, Panel::FullSets,
       true},
      {"track on Decals", BikePartType::Track, true, Panel::Decals, Panel::Status::Part, Panel::Color, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel.SetStatus(Panel::Status::FullSet);  // every tab back in view
    panel.ShowTab(panel.brandAndTierTab, true, true);
    panel.ChangeTab(c.before);
    // Set after ChangeTab and away from primary, so that a return to primary can only be the work
    // of SetStatus.
    panel.colorScroller->target = BikeColorScroller::Target::secondary;
    // The part and its upgrade flag go in before the status, because the tab that SetStatus
    // settles on depends on them.
    panel.currentPart = BikeUpgrades().GetBikePartOfTypeAndTier(c.part, 1);
    panel.canUpgradeCurrentPart = c.canUpgrade;
    panel.SetStatus(c.status);
    EXPECT_EQ(panel.GetTabIndex(), c.after);
    EXPECT_EQ(panel.colorScroller->target,
              c.primary ? BikeColorScroller::Target::primary : BikeColorScroller::Target::secondary);
  }
  // On a sled that is not owned these tabs stay in view but cannot be pressed, so visibility and
  // interactability are checked apart.
  panel.SetStatus(Panel::Status::NotOwned);
  EXPECT_TRUE(panel.upgradeTab->gameObject().activeSelf());
  EXPECT_FALSE(panel.upgradeTab->interactable());
  EXPECT_TRUE(panel.brandAndTierTab->gameObject().activeSelf());
  EXPECT_FALSE(panel.brandAndTierTab->interactable());
}

TEST_F(SledCustomizationTest, HeadersFollowTheViewAndTab) {
  Panel& panel = *menu_->customizationPanel;
  SelectSeat();
  EXPECT_EQ(panel.StatusLine(), "custom status Part tab Decals brand Vantrel header Menus/BikeMenu/TabDecals");
  panel.ChangeTab(Panel::Color);
  EXPECT_EQ(panel.headerTerm(), "Menus/BikeMenu/TabColor");
  // The track is used here because its Upgrade tab is open to it in the part view.
  menu_->sledPartButtons->SelectPart(BikePartType::Track);
  menu_->OnToggleBikePart(BikePartType::Track);
  panel.ChangeTab(Panel::Upgrade);
  EXPECT_EQ(panel.headerTerm(), "Menus/BikeMenu/TabUpgrade");
  EXPECT_EQ(panel.headerLabel->text(), "Upgrade level 1");
  menu_->sledPartButtons->SelectFullSet();
  menu_->OnToggleSeeFullSet();
  // The same tab index carries another header in the full set view: statistics in place of
  // upgrade, with the sled's name below.
  panel.ChangeTab(Panel::Upgrade);
  EXPECT_EQ(panel.headerTerm(), "Menus/BikeMenu/TabStatistics");
  EXPECT_EQ(panel.subheaderLabel->text(), "Sled 1");
}

TEST_F(SledCustomizationTest, AFullSetHoodStartsThePartViewOnTheDefaultBrand) {
  // The saved hood wears a decal of a full-set brand. The part view cannot offer that brand, so it
  // falls back to Vantrel and gives the colour list no decal; the full set view picks the brand up
  // again from the same saved sled.
  Kept().overrideBikePartDecal["hood_t1_common"] = "aurvik_hood_t1_decal";
  Purse().EarnItems("aurvik_hood_t1_decal", 1, std::string("test"));
  Panel& panel = *menu_->customizationPanel;
  panel.Init(BikePartType::Hood, Kept(), 1);
  EXPECT_EQ(panel.brand, "Vantrel");
  EXPECT_EQ(panel.colorScroller->decal, nullptr);
  panel.OnToggleFullSet(Kept(), 1);
  EXPECT_EQ(panel.brand, "Aurvik");
}

TEST_F(SledCustomizationTest, ReleaseMemoryEmptiesTheIconsOnlyPastTheLimit) {
  Panel& panel = *menu_->customizationPanel;
  const int32_t limit = QualityUtil::garageDecalPreviewCachingMax();
  // Tests both sides of the boundary. Exactly the limit is kept whole, while one icon more empties
  // the cache entirely and does not trim it back to the limit.
  for (int32_t extra : {0, 1}) {
    panel.decalScroller->ResetIcons();
    // Empty icons under distinct names are enough, since only the number of entries is compared
    // with the limit.
    for (int32_t i = 0; i < limit + extra; ++i) panel.decalScroller->decalsIcons["d" + std::to_string(i)] = {};
    panel.ReleaseMemory();
    EXPECT_EQ(panel.decalScroller->GetIconsCachingNumber(), extra ? 0 : limit);
  }
}

// ---------------------------------------------------------------- the lists

TEST_F(SledCustomizationTest, BrandsLeaveOutFullSetBrandsAndVantrelIsAlwaysOwnedNeverNew) {
  BikeBrandScroller& brands = *menu_->customizationPanel->brandScroller;
  // Gives Vantrel a newly earned item too, so that its not being new below is a rule about the
  // brand and not a lack of items. Both items are earned before Init, which builds the order of
  // the list.
  Purse().EarnItems("mesh1_tier1_vantrel_focus_seat_decal", 1, std::string("test"));
  Purse().EarnItems(kDriftSeat, 1, std::string("test"));
  brands.Init(BikePartType::Seat, "Vantrel", false);
  EXPECT_TRUE(std::find(brands.brands.begin(), brands.brands.end(), "Aurvik") == brands.brands.end());
  EXPECT_TRUE(brands.OwnsBrand("Vantrel"));
  EXPECT_FALSE(brands.IsNewBrandItem("Vantrel"));
  EXPECT_TRUE(brands.IsNewBrandItem("Drift Kings"));
  ASSERT_GE(brands.brands.size(), 2u);
  EXPECT_EQ(brands.brands[0], "Drift Kings") << "owned and new first";
  // The last argument asks for the full set view, where the brand left out above has to be
  // present.
  brands.Init(BikePartType::Hood, "Aurvik", true);
  EXPECT_FALSE(std::find(brands.brands.begin(), brands.brands.end(), "Aurvik") == brands.brands.end());
}

TEST_F(SledCustomizationTest, DecalsAboveTierTenAreNeverListed) {
  BikeDecalScroller& decals = *menu_->customizationPanel->decalScroller;
  for (const char* brand : {"Drift Kings", "Vantrel"}) {
    decals.Init(BikeUpgrades().GetBikePart(kSeat), 1, false, brand);
    // Without this check an empty list would pass the tier loop below without testing anything.
    EXPECT_FALSE(decals.decals.empty()) << brand;
    for (const BikePartDecal* d : decals.decals) EXPECT_LE(d->tier, 10) << d->id;
  }
}

TEST_F(SledCustomizationTest, DecalButtonsMarkOwnershipPriceAndWhatIsWorn) {
  SelectSeat();
  Purse().EarnItems("vantrel_pro_seat_t1_decal", 1, std::string("test"));
  Kept().overrideBikePartDecal[kSeat] = "vantrel_pro_seat_t1_decal";
  MenuBackground::current()->ResetEquipment();
  Shown().overrideBikePartDecal[kSeat] = kDriftSeat;
  // Selected follows the preview and equipped follows the saved sled, so the two marks can sit on
  // different decals. An unowned decal that can be bought shows the lock and its price; a
  // team-only one shows the lock and the locked mark but no price; an owned one shows none of
  // these.
  const struct {
    const char* brand;
    const char* decal;
    bool selected, lock, locked, price, equipped;
  } cases[] = {
      {"Drift Kings", kDriftSeat, true, true, false, true, false},
      {"Vantrel Pro", "vantrel_pro_seat_t1_decal", false, false, false, false, true},
      {"Frostpeak", "frostpeak_seat_t1_decal", false, true, true, false, false},
  };
  BikeDecalScroller& decals = *menu_->customizationPanel->decalScroller;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decal);
    decals.Init(BikeUpgrades().GetBikePart(kSeat), 1, false, c.brand);
    engine::Engine::StepFrame();
    BikeDecalButton* b = decals.ButtonFor(c.decal);
    ASSERT_TRUE(b);
    // The marks are worked out again here, after the button exists, so they reflect the purse and
    // both sleds as set up above.
    b->SetStatus();
    EXPECT_EQ(b->marks.selected, c.selected);
    EXPECT_EQ(b->marks.lock, c.lock);
    EXPECT_EQ(b->marks.locked, c.locked);
    EXPECT_EQ(b->marks.price, c.price);
    EXPECT_EQ(b->marks.equipped, c.equipped);
  }
}

TEST_F(SledCustomizationTest, ADecalPressOverAFullSetKeepsTheSavedLookUnlessOwned) {
  Purse().EarnItems("aurvik_hood_t1_decal", 1, std::string("test"));
  const struct {
    bool owned;
    // Whether the saved hood loses its full-set decal. The unowned case has to run first, since
    // the decal earned for the second is not taken away.
    bool savedReset;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owned ? "owned" : "not owned");
    if (c.owned) Purse().EarnItems(kDriftSeat, 1, std::string("test"));
    // Put back on every pass, because the press in the owned case removes it from the saved sled.
    Kept().overrideBikePartDecal["hood_t1_common"] = "aurvik_hood_t1_decal";
    SelectSeat();
    ASSERT_TRUE(Press("Drift Kings", kDriftSeat));
    EXPECT_EQ(Shown().overrideBikePartDecal[kSeat], kDriftSeat);
    EXPECT_NE(Shown().overrideBikePartDecal["hood_t1_common"], "aurvik_hood_t1_decal") << "the preview leaves the set";
    EXPECT_EQ(Kept().overrideBikePartDecal["hood_t1_common"] != "aurvik_hood_t1_decal", c.savedReset);
    // The count comes first so that the lookup, which would insert an empty entry for a missing
    // key, runs only when the key is there.
    EXPECT_EQ(Kept().overrideBikePartDecal.count(kSeat) && Kept().overrideBikePartDecal[kSeat] == kDriftSeat, c.owned);
    // An unowned decal leaves a pending reset on the preview; an owned one is already saved, so
    // there is nothing to take back.
    EXPECT_EQ(MenuBackground::current()->willResetBike, !c.owned);
  }
}

TEST_F(SledCustomizationTest, PressingADecalRepricesTheBarAndAViewChangeDropsIt) {
  SelectSeat();
  ASSERT_TRUE(Press("Drift Kings", kDriftSeat));
  EXPECT_EQ(menu_->shopWidget->group(), "buy");
  EXPECT_TRUE(MenuBackground::current()->willResetBike);
  // Only the button is pressed here. Leaving the part view is enough to drop the unowned decal,
  // clear the pending reset and empty the bar, without the saved sled ever having worn it.
  menu_->sledPartButtons->SelectFullSet();
  EXPECT_FALSE(MenuBackground::current()->willResetBike);
  EXPECT_NE(Shown().overrideBikePartDecal[kSeat], kDriftSeat);
  EXPECT_NE(Kept().overrideBikePartDecal[kSeat], kDriftSeat);
  EXPECT_EQ(menu_->shopWidget->group(), "none");
}

TEST_F(SledCustomizationTest, TheDefaultColourGivesWayToAnOwnedTwin) {
  BikeColorScroller& colors = *menu_->customizationPanel->colorScroller;
  const BikePart* seat = BikeUpgrades().GetBikePart(kSeat);
  ASSERT_TRUE(seat);
  const ItemColor* twin = nullptr;
  // Looks for a catalogue colour equal to the seat's own base colour. Once such a twin is owned,
  // the list would offer the same colour twice, so the default entry gives way to it.
  for (const auto& c : ItemColors().allColorsList)
    if (c->color == seat->baseDiffuseColor0) twin = c.get();
  colors.target = BikeColorScroller::Target::primary;
  colors.Init(seat, nullptr, Kept(), 1, false);
  EXPECT_FALSE(colors.isDefaultColorRemoved);
  // Asserted before use, since a negative index would mean that the list holds no default entry to
  // fetch.
  ASSERT_GE(colors.currentDefaultColorIndex, 0);
  EXPECT_EQ(colors.GetColorFromRow(colors.currentDefaultColorIndex)->id, "default");
  // The ninth colour sits first on the third row of four.
  EXPECT_EQ(colors.listView->itemCount(), static_cast<int>((colors.colors.size() + 3) / 4));
  if (!twin) GTEST_SKIP() << "no catalogue colour equals the seat's base colour";
  Purse().EarnItems(twin->id, 1, std::string("test"));
  // The list is built anew because ownership has changed since the first Init, and both the
  // removal of the default and the order depend on it.
  colors.Init(seat, nullptr, Kept(), 1, false);
  EXPECT_TRUE(colors.isDefaultColorRemoved);
  EXPECT_FALSE(colors.IsDefaultIndex(0));
  EXPECT_EQ(colors.GetColorFromRow(0)->id, twin->id) << "owned colours lead";
}

TEST_F(SledCustomizationTest, AnUnownedColourChangesOnlyThePreview) {
  SelectSeat();
  menu_->customizationPanel->ChangeTab(Panel::Color);
  // The colour buttons are looked up only after a frame on the Color tab, as with the decals.
  engine::Engine::StepFrame();
  BikeColorButton* red = menu_->customizationPanel->colorScroller->ButtonFor("fire_red");
  ASSERT_TRUE(red);
  red->OnClickColor();
  EXPECT_EQ(Shown().overrideBikePartColor0[kSeat], "fire_red");
  // Asks with count, because indexing would itself create the entry whose absence is being
  // checked.
  EXPECT_FALSE(Kept().overrideBikePartColor0.count(kSeat));
  EXPECT_EQ(menu_->shopWidget->StatusLine(),
            "shop items fire_red soft 250 hard 10 label Menus/BikeMenu/GetItem group buy");
}

// ---------------------------------------------------------------- the plate

TEST_F(SledCustomizationTest, PlateDigitsCycleThroughEmpty) {
  BikeGaragePlateNumbers& plate = *menu_->plateNumbers;
  // A digit runs through eleven values, with -1 standing for empty between 9 and 0. Going up from
  // 9 therefore passes through empty before 0, and going down from 0 passes through it before 9.
  const struct {
    int32_t from;
    bool up;
    int32_t to;
  } cases[] = {{9, true, -1}, {-1, true, 0}, {3, true, 4}, {0, false, -1}, {-1, false, 9}, {5, false, 4}};
  for (const auto& c : cases) {
    plate.numbers = {c.from, 0, 0};
    c.up ? plate.IncrementNumber(0) : plate.DecrementNumber(0);
    EXPECT_EQ(plate.numbers[0], c.to) << c.from << (c.up ? " up" : " down");
  }
  // An empty place is written as a hyphen, so the text keeps its three positions.
  EXPECT_EQ(BikeGaragePlateNumbers::PlateText({4, -1, 7}), "4-7");
}

TEST_F(SledCustomizationTest, PlateFontsWrapAtTheOfferedCount) {
  BikeGaragePlateNumbers& plate = *menu_->plateNumbers;
  const int32_t count = CurrentGarageArt() ? CurrentGarageArt()->fonts.availableFontsCount : 0;
  // With no fonts on offer, count - 1 would be -1 and the wrapping below would mean nothing.
  ASSERT_GT(count, 0);
  plate.currentFontIndex = count - 1;
  plate.IncrementFontSelection(1);
  EXPECT_EQ(plate.currentFontIndex, 0);
  plate.IncrementFontSelection(-1);
  EXPECT_EQ(plate.currentFontIndex, count - 1);
}

TEST_F(SledCustomizationTest, StoredPlatesOpenDigitByDigit) {
  BikeGaragePlateNumbers& plate = *menu_->plateNumbers;
  // A missing plate and an empty one both open blank. A short one fills from the left, and a
  // character that is not a digit leaves its own place empty without shifting the rest.
  const struct {
    std::optional<std::string> stored;
    const char* text;
  } cases[] = {{std::nullopt, "---"}, {"", "---"}, {"1-9", "1-9"}, {"7", "7--"}, {"a2b", "-2-"}};
  for (const auto& c : cases) {
    Kept().plateNumber = c.stored;
    plate.ReadSavedPlate();
    EXPECT_EQ(plate.plateText(), c.text) << c.stored.value_or("none");
  }
}

TEST_F(SledCustomizationTest, PlateChangesReachTheSledOnceASecondAndOnClose) {
  BikeGaragePlateNumbers& plate = *menu_->plateNumbers;
  // Written while the editor is still closed, since the saved plate is read on opening.
  Kept().plateNumber = "1-9";
  plate.gameObject().SetActive(true);  // opening reads it and applies at once
  engine::Engine::StepFrame();
  // The middle place goes from empty to 0, so "1-9" becomes "109". The saved plate must not follow
  // yet, because the opening has just applied and started the second's wait.
  plate.IncrementNumber(1);
  engine::Engine::StepFrame();
  EXPECT_EQ(Kept().plateNumber.value_or(""), "1-9") << "within the second";
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Kept().plateNumber.value_or("") == "109"; }, 200));
  EXPECT_TRUE(Kept().isPlateNumberActivated);
  EXPECT_EQ(Shown().plateNumber.value_or(""), "109");
  // The last digit goes from 9 to empty. The editor is closed with no frame in between, so the
  // "10-" below can only have been saved by the closing.
  plate.IncrementNumber(2);
  plate.gameObject().SetActive(false);
  EXPECT_EQ(Kept().plateNumber.value_or(""), "10-") << "closing applies the last change";
  plate.gameObject().SetActive(true);
  // Clearing the plate still saves three empty places, not a missing value, and switches the plate
  // off.
  plate.ResetCustomPlate();
  plate.gameObject().SetActive(false);
  EXPECT_EQ(Kept().plateNumber.value_or(""), "---");
  EXPECT_FALSE(Kept().isPlateNumberActivated);
}

// ---------------------------------------------------------------- the equipped label

TEST_F(SledCustomizationTest, TheLabelNamesTheColourOrAsksForOneOnTheFullSet) {
  BikeGarageEquipWidget& label = *menu_->equipWidget;
  menu_->sledPartButtons->SelectFullSet();
  menu_->OnToggleSeeFullSet();
  menu_->customizationPanel->ChangeTab(Panel::Color);
  // Only one part gets the colour at first. The parts then differ, so there is no single name to
  // show and the label asks for a choice.
  Shown().overrideBikePartColor0["hood_t1_common"] = "fire_red";
  label.UpdateEquippedText();
  EXPECT_EQ(label.text(), "Select a colour");
  // Gives the same colour to every part of the sled, taking the part ids from the saved one. With
  // all parts agreeing, the label can name the colour.
  for (const auto& [type, id] : Kept().bikePartsIds) Shown().overrideBikePartColor0[id] = "fire_red";
  label.UpdateEquippedText();
  EXPECT_EQ(label.text(), "Fire Red");
}

}  // namespace
