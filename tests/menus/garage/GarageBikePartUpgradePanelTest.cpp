// The part upgrade panel over the shipped tier-1 cost rows: the delivery spans and cut prices as
// rules, then a part bought, shipped, arrived and fitted, bought with hard currency, cut short,
// refused for want of currency, bought by a pro pass holder, and brought at once by an advert.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageFixture.h"
#include "menus/garage/BikeUpgradePopupItem.h"
#include "menus/garage/GarageSkipDeliveryTimePopup.h"
#include "menus/garage/GarageSledUpgradeProgressWidget.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "menus/store/CurrencyButton.h"
#include "menus/store/WatchAdRewards.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "shared/FreshGarage.h"
#include "shared/FreshMenus.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/StorePopups.h"
#include "ui/framework/StandinPopupCalls.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/StoreInfo.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

using Panel = GarageBikePartUpgradePanel;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// A span of hours, minutes and seconds with the days left at zero.
TimeSpan Hms(int h, int m, int s) { return TimeSpan::FromParts(0, h, m, s); }

// The fraction is carried down unit by unit and cut off at whole seconds: 8.333 h is 8 h, then
// 0.333 * 60 = 19.98 gives 19 min, then 0.98 * 60 = 58.8 gives 58 s. Rounding would give 59 s.
TEST(PartDeliveryRules, EachUnitOfTheSpanIsTruncated) {
  const struct {
    float hours;
    TimeSpan span;
  } cases[] = {
      {0.0f, Hms(0, 0, 0)},  {0.0027777778f, Hms(0, 0, 10)}, {0.01f, Hms(0, 0, 36)},    {0.25f, Hms(0, 15, 0)},
      {0.5f, Hms(0, 30, 0)}, {8.333f, Hms(8, 19, 58)},       {1.9999f, Hms(1, 59, 59)},
  };
  for (const auto& c : cases) EXPECT_EQ(Panel::DeliverySpan(c.hours), c.span) << c.hours;
}

// The price is cost * left / delivery hours, rounded up: half of 5 is 2.5 and costs 3, and 0.51 of
// 20 is 10.2 and costs 11. Even 0.36 s left costs 1, while zero or negative time costs nothing. A
// span longer than the delivery is held at the full cost.
TEST(PartDeliveryRules, TheCutPriceIsTheShareLeftOfTheRowsCostRoundedUp) {
  const struct {
    int32_t cost;
    float hours;
    TimeSpan left;
    int32_t hard;
  } cases[] = {
      {5, 1, Hms(1, 0, 0), 5},
      {5, 1, Hms(0, 30, 0), 3},
      {5, 1, TimeSpan::FromSeconds(0.36), 1},
      {5, 1, TimeSpan(), 0},
      {5, 1, -Hms(0, 0, 10), 0},
      {20, 1, Hms(0, 30, 0), 10},
      {20, 1, TimeSpan::FromSeconds(0.51 * 3600), 11},
      {20, 1, TimeSpan(INT64_MAX), 20},  // no shipment: the whole cost
      {20, 0, Hms(0, 30, 0), 0},         // a row without hours: nothing to cut
  };
  for (const auto& c : cases) {
    BikeUpgradeCost row;
    row.deliveryHours = c.hours;
    row.deliveryCostHard = c.cost;
    EXPECT_EQ(Panel::RemoveDeliveryHard(c.left, row), c.hard)
        << c.cost << " over " << c.hours << " h, " << c.left.TotalSeconds() << " s left";
  }
}

// The popup rule takes hours: 0.0165 h is 59.4 s and opens nothing, 0.0166 h is 59.76 s and opens
// it. The advert rule takes the time left, and exactly 30 s still hides the advert.
TEST(PartDeliveryRules, TheSkipPopupNeedsMoreThanAMinuteAndTheAdvertMoreThanThirtySeconds) {
  const struct {
    float hours;
    bool popup;
  } popups[] = {{0.0f, false}, {0.01f, false}, {0.0165f, false}, {0.0166f, true}, {0.25f, true}};
  for (const auto& c : popups) EXPECT_EQ(Panel::OpensSkipPopup(c.hours), c.popup) << c.hours;
  const struct {
    double seconds;
    bool hidden;
  } ads[] = {{-1, true}, {0, true}, {30, true}, {30.001, false}, {900, false}};
  for (const auto& c : ads) EXPECT_EQ(Panel::HidesAd(TimeSpan::FromSeconds(c.seconds)), c.hidden) << c.seconds;
}

// Tests change the live player data, call InitEngine again so that the panel takes up the new
// state, and then read its status, prices or buttons. The garage set up by the base fixture stays
// underneath throughout.
class UpgradePanelTest : public garagetest::GarageFixture {
 protected:
  UpgradePanelTest() : GarageFixture("upgradepanel") {}

  void SetUp() override {
    GarageFixture::SetUp();
    glimra::testkit::FreshMenus();
    engine::Canvas::SetScreenSize(1280, 720);
    GarageSkipDeliveryTimePopup::RegisterTemplate();
    // The recorded calls are held statically, so those of an earlier test are dropped before this
    // one starts.
    StandinPopupCalls::Clear();
    root_ = engine::CreateUIObject("Garage");
    panel_ = Panel::Build(root_->transform());
    // Counting the event lets a test tell a press that went through from one that was refused.
    panel_->onNewUpgrade = [this] { ++raised_; };
  }
  // Returned by reference, so tests see what the panel writes to the sled without fetching a copy
  // again.
  static ZarnNet::Glimra::UserData::Equipment::Bike& Sled() { return PlayerData().equipment.data.GetBike(1); }
  static auto& Deliveries() { return PlayerData().deliveries.data; }
  static Wallet& Purse() { return PlayerData().wallet(); }
  // The id is dereferenced unchecked, so the sled must have a part of this type.
  static std::string Fitted(BikePartType type) { return *Sled().PartId(static_cast<int32_t>(type)); }
  void InitEngine() { panel_->Init(BikePartType::Engine, Sled(), 1); }
  // Brings a shipment's arrival into the past, as waiting would.
  static void Arrive(const std::string& id) {
    // The shipment must exist, as at() throws otherwise. Moving the date does not deliver anything
    // by itself: the part still has to be popped as arrived or cut short.
    auto& s = Deliveries().shipment.at(id);
    s.arrivalDate = ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(1);
  }
  // Asking also moves the engine on by four frames, so anything waiting on frames advances too.
  static bool SkipPopupOpen() {
    engine::Engine::StepFrames(4);  // a popup counts once it shows
    return Popup<>::IsOpen<GarageSkipDeliveryTimePopup>();
  }
  static bool CalledFor(const std::string& call) {
    const auto& all = StandinPopupCalls::All();
    return std::find(all.begin(), all.end(), call) != all.end();
  }

  engine::Handle<engine::GameObject> root_;
  // Built beneath root_ and not deleted by the fixture.
  Panel* panel_ = nullptr;
  int raised_ = 0;
};

// Follows one part through its states: offered, delivering, waiting to be fitted, fitted. The
// purse goes from 4900 to 4600 after the rare part at 300, and to 3700 after the epic one at 900.
TEST_F(UpgradePanelTest, ASoftPurchaseShipsArrivesAndIsFittedThenTheNextRarityWaitsLonger) {
  Purse().EarnSoft(4900, std::string("test"));
  ASSERT_EQ(Fitted(BikePartType::Engine), "engine_t1_common");
  InitEngine();
  EXPECT_EQ(panel_->StatusLine(),
            "upgrade Engine Upgrade part engine_t1_rare soft 300 hard 7 delivery 10 cut 1 ad off");

  panel_->OnClickSoft();
  EXPECT_GT(raised_, 0);
  EXPECT_FALSE(SkipPopupOpen()) << "ten seconds is too short to offer a skip";
  ASSERT_TRUE(Deliveries().IsDelivering("engine_t1_rare"));
  EXPECT_EQ(Deliveries().shipment.at("engine_t1_rare").deliveryTimeSpan, Hms(0, 0, 10));
  EXPECT_EQ(Purse().softAmount(), 4600);
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_common") << "bought, not yet fitted";
  InitEngine();
  EXPECT_EQ(panel_->status(), Panel::Status::Delivering);
  // The whole delivery is ten seconds, under the thirty an advert needs.
  EXPECT_TRUE(panel_->adForcedOff());

  Arrive("engine_t1_rare");
  bool notified = false;
  // Popping takes the arrived part off the deliveries and returns its id. The panel can then offer
  // to fit it.
  EXPECT_EQ(Deliveries().PopArrivedBikeParts(notified), std::vector<std::string>{"engine_t1_rare"});
  InitEngine();
  EXPECT_EQ(panel_->status(), Panel::Status::FitPart);
  // Set back to zero so that the next check counts a single press, not the events of the purchase.
  raised_ = 0;
  panel_->OnClickSoft();
  EXPECT_EQ(raised_, 1) << "an owned part only raises the event";
  EXPECT_EQ(Purse().softAmount(), 4600);
  panel_->OnClickFitPart();
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare");
  panel_->OnClickFitPart();
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare") << "fitting twice does nothing";

  // Fitting the rare part moves the offer on to the next rarity, with its own prices and a wait of
  // 900 s, or 15 minutes.
  InitEngine();
  EXPECT_EQ(panel_->StatusLine(),
            "upgrade Engine Upgrade part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on");
  panel_->OnClickSoft();
  EXPECT_TRUE(SkipPopupOpen());
  InitEngine();
  // Compared with the line before the purchase, just the status word differs. The cut price is
  // still 2 although a moment has passed, because the share left is rounded up.
  EXPECT_EQ(panel_->StatusLine(),
            "upgrade Engine Delivering part engine_t1_epic soft 900 hard 22 delivery 900 cut 2 ad on");
  EXPECT_EQ(Purse().softAmount(), 3700);
}

// Hard currency goes from 90 to 83 for the rare part and to 82 for the cut. The soft currency pays
// for the epic part, whose delivery is long enough to be cut.
TEST_F(UpgradePanelTest, HardCurrencyAndCuttingShortSkipTheWait) {
  Purse().EarnHard(90, std::string("test"));
  Purse().EarnSoft(2000, std::string("test"));
  InitEngine();
  panel_->OnClickHard();
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare") << "no delivery for hard currency";
  EXPECT_TRUE(Deliveries().shipment.empty());
  EXPECT_EQ(Purse().hardAmount(), 83);

  InitEngine();
  panel_->OnClickSoft();
  ASSERT_TRUE(Deliveries().IsDelivering("engine_t1_epic"));
  // Half of the 15 minutes left: half of the row's 2, rounded up.
  Deliveries().shipment.at("engine_t1_epic").arrivalDate =
      ZarnothUtils::TimeUtil::serverTime() + TimeSpan::FromSeconds(450);
  InitEngine();
  // 450 of 900 s left is half of 2, which is 1. Time that passes between setting the date and this
  // check lowers the share, and rounding up keeps the price at 1.
  EXPECT_EQ(panel_->GetCutDeliveryPrice().hard, 1);
  // One press pays, removes the shipment and fits the part, whereas an arrival by itself leaves
  // the fitting to the player.
  panel_->OnClickCutDelivery();
  EXPECT_EQ(Purse().hardAmount(), 82);
  EXPECT_TRUE(Deliveries().shipment.empty());
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_epic");
}

// Nothing is earned in this test, so the popup names the full price of the pressed button. Both
// cases expect the same untouched state, so neither depends on the other.
TEST_F(UpgradePanelTest, WithoutTheMoneyTheMissingCurrencyPopupOpensAndNothingIsBought) {
  const struct {
    // A pointer to the handler lets both buttons go through the same checks.
    void (Panel::*press)();
    const char* missing;
  } cases[] = {
      {&Panel::OnClickSoft, "[soft] 300"},
      {&Panel::OnClickHard, "[hard] 7"},
  };
  for (const auto& c : cases) {
    InitEngine();
    raised_ = 0;
    (panel_->*c.press)();
    // A blurred popup shows once the screen behind it has been captured.
    ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::IsOpen<ShowStoreOffersPopup>(); }, 10)) << c.missing;
    auto* offers = dynamic_cast<ShowStoreOffersPopup*>(Popup<>::current());
    ASSERT_NE(offers, nullptr) << c.missing;
    EXPECT_EQ(StorePopups::Readable(offers->money()), c.missing);
    EXPECT_EQ(raised_, 0);
    EXPECT_TRUE(Deliveries().shipment.empty());
    EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_common");
    EXPECT_FALSE(Purse().OwnsItem("engine_t1_rare"));
    // The first case's popup has to go, or the wait in the second would end at once on the old
    // one.
    Popup<>::DestroyAll();
  }
}

// The pass takes away the wait, not the price: the part is still bought with soft currency, but it
// is fitted without ever becoming a shipment.
TEST_F(UpgradePanelTest, AProPassHolderGetsThePartFittedAtOnce) {
  auto& store = PlayerData().storeInfo;
  store.isLoaded = true;
  store.data.subcriptionStatus = true;
  store.data.subscriptionPeriodEnd = DateTime(2030, 1, 1);
  Purse().EarnSoft(2000, std::string("test"));
  // There is no delivery for this head start to shorten. It is set so that the test can see the
  // purchase clear it.
  Deliveries().bikePartTimeReductions["engine_t1_rare"] = TimeSpan::FromSeconds(2);
  InitEngine();
  panel_->OnClickSoft();
  EXPECT_TRUE(Deliveries().shipment.empty());
  EXPECT_TRUE(Deliveries().bikePartTimeReductions.empty()) << "the head start goes with the purchase";
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare");
  EXPECT_FALSE(SkipPopupOpen());
}

TEST_F(UpgradePanelTest, AHeadStartShortensTheDeliveryAndTheFittedPartKeepsItsLooks) {
  // Stored against the epic part before it is on offer, and applied once the panel reaches it: 900
  // - 600 leaves 300 s.
  Deliveries().bikePartTimeReductions["engine_t1_epic"] = TimeSpan::FromSeconds(600);
  Purse().EarnHard(90, std::string("test"));
  Purse().EarnSoft(2000, std::string("test"));
  InitEngine();
  // Hard currency fits the rare part at once, which makes the epic part the next offer without
  // waiting for a delivery.
  panel_->OnClickHard();
  InitEngine();
  EXPECT_NE(panel_->StatusLine().find(" delivery 300 "), std::string::npos) << panel_->StatusLine();
  panel_->OnClickSoft();
  // The shipment must record the shortened span that the panel displayed, not the full one of the
  // cost row.
  EXPECT_EQ(Deliveries().shipment.at("engine_t1_epic").deliveryTimeSpan, TimeSpan::FromSeconds(300));
}

TEST_F(UpgradePanelTest, AFittedPartWithoutADecalTakesItsOwnTiersDefault) {
  // Tier 3's tracks, whose tier has a default decal of its own.
  auto& sled = PlayerData().equipment.data.GetBike(3);
  const BikePart* common = BikeUpgrades().GetBikePart(BikePartType::Track, 3, BikePartRarity::Common);
  const BikePart* rare = BikeUpgrades().GetBikePart(BikePartType::Track, 3, BikePartRarity::Rare);
  ASSERT_TRUE(common && rare);
  // With no decal recorded for the old part there is no choice to carry over, so the new part has
  // to fall back on a default.
  sled.overrideBikePartDecal.erase(common->id);
  Panel::SetPartToStyle(sled, *common, *rare);
  const BikePartDecal* own = BikeUpgrades().GetDefaultBikePartDecal(BikePartType::Track, 3);
  const BikePartDecal* first = BikeUpgrades().GetDefaultBikePartDecal(BikePartType::Track, 1);
  ASSERT_TRUE(own && first);
  // If both tiers shared a default, the next check would pass whichever tier was used, so the test
  // stops here instead.
  ASSERT_NE(own->id, first->id) << "the catalogue no longer tells the tiers apart";
  EXPECT_EQ(sled.overrideBikePartDecal.at(rare->id), own->id);

  // The decal of another tier is chosen on purpose: it cannot be mistaken for the tier 3 default,
  // and it must replace the one the first call stored for the rare part.
  sled.overrideBikePartDecal[common->id] = first->id;
  Panel::SetPartToStyle(sled, *common, *rare);
  EXPECT_EQ(sled.overrideBikePartDecal.at(rare->id), first->id) << "a chosen decal is kept";
}

TEST_F(UpgradePanelTest, EachViewShowsItsPricesOnTheCurrencyButtonsAndTheStripFollowsTheFittedRarity) {
  Purse().EarnSoft(4900, std::string("test"));
  InitEngine();
  EXPECT_EQ(panel_->softButton->GetPrice().soft, 300);
  EXPECT_EQ(panel_->hardButton->GetPrice().hard, 7);
  EXPECT_EQ(panel_->softButton->priceLabel->text(), Price::Soft(300).ToStringWithSprites());
  EXPECT_FALSE(panel_->softButton->discountShown());
  // The angle brackets belong to the text markup around the word, so this matches the rarity as a
  // whole word between tags.
  EXPECT_NE(panel_->bikeItem->rarityLabel->text().find(">Rare<"), std::string::npos)
      << "the card shows the part bought: " << panel_->bikeItem->rarityLabel->text();
  const auto* strip = panel_->progressionWidget;
  // The strip shows the fitted rarity, not the one on offer: it is empty for common although the
  // card already shows the rare part, and a third full once that is fitted.
  EXPECT_FLOAT_EQ(strip->imageFill->fillAmount, 0.0f) << "a common engine fitted";
  EXPECT_FALSE(panel_->proPassButtonObject->activeSelf());

  panel_->OnClickSoft();
  Arrive("engine_t1_rare");
  // This test earns no hard currency, so the press can succeed only because a passed arrival date
  // brings the price down to 0.
  panel_->OnClickCutDelivery();  // time is up: nothing to pay, and fitted
  ASSERT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare");
  InitEngine();
  EXPECT_NEAR(strip->imageFill->fillAmount, 1.0f / 3.0f, 1e-4) << "a rare engine fitted";
  panel_->OnClickSoft();
  engine::Engine::StepFrames(2);  // the fixed step fills the delivering view
  InitEngine();
  engine::Engine::StepFrames(2);
  ASSERT_EQ(panel_->status(), Panel::Status::Delivering);
  EXPECT_EQ(panel_->instantDeliveryButton->GetPrice().hard, 2);
  // Active in the hierarchy means that the parents are active too, so this also proves that the
  // view holding the button is showing.
  EXPECT_TRUE(panel_->instantDeliveryButton->gameObject().activeInHierarchy());
  EXPECT_NE(panel_->timeLeftLabel->text().find("min"), std::string::npos) << panel_->timeLeftLabel->text();
  EXPECT_TRUE(panel_->watchAdButton->interactable()) << "15 minutes left: the advert is offered";
}

// While a tutorial's layer is up the long delivery ships as ever but offers no skip over it.
TEST_F(UpgradePanelTest, ATutorialLayerHoldsBackTheSkipOffer) {
  // Makes the panel believe that a tutorial layer is up.
  ServicesScope<UIServices> ui([](UIServices& s) { s.onboardingOverlayExists = [] { return true; }; });
  Purse().EarnSoft(4900, std::string("test"));
  Purse().EarnHard(90, std::string("test"));
  InitEngine();
  // Fits the rare part at once, so that the soft purchase below is the epic one. Its 900 s would
  // normally open the skip popup, which makes the missing popup meaningful.
  panel_->OnClickHard();
  InitEngine();
  panel_->OnClickSoft();
  EXPECT_TRUE(Deliveries().IsDelivering("engine_t1_epic"));
  EXPECT_FALSE(SkipPopupOpen());
}

// The advert is a promise that the test settles by hand, first rejected and then resolved on the
// same shipment, so a failure is also shown to leave the part open to another try.
TEST_F(UpgradePanelTest, AWatchedAdvertBringsThePartWithoutFittingItAndAFailedOneChangesNothing) {
  // Declared ahead of the service scope, whose callback refers to both of these, so they are
  // destroyed after it. A filled value means the panel has asked for an advert.
  std::optional<Tessolt::Deferred<>> advert;
  std::vector<std::string> placements;
  ServicesScope<UIServices> ui([&](UIServices& s) {
    s.showRewardedAdFromPool = [&](const std::string& placement) {
      placements.push_back(placement);
      advert.emplace();
      return advert->Promise();
    };
  });
  Purse().EarnSoft(4900, std::string("test"));
  Purse().EarnHard(90, std::string("test"));
  InitEngine();
  panel_->OnClickHard();
  InitEngine();
  panel_->OnClickSoft();
  // The long delivery has opened the skip popup, which is closed so that the advert is started
  // from the panel itself.
  Popup<>::DestroyAll();
  InitEngine();
  ASSERT_EQ(panel_->status(), Panel::Status::Delivering);

  // The advert plays once the main asset group is known to be present, a frame on.
  struct Downloaded {
    // The flag is shared beyond this test, so the destructor sets it back even when a failed
    // assertion returns early.
    Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true; }
    ~Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false; }
  } downloaded;
  panel_->OnClickWatchVideo();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return advert.has_value(); }, 5));
  advert->Reject(Tessolt::Value());
  // Gives the panel's reaction to the settled promise time to run before the deliveries are
  // checked.
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(Deliveries().IsDelivering("engine_t1_epic")) << "a failed advert";

  // Emptied so that the next wait ends on the second request and not on the advert already
  // rejected.
  advert.reset();
  panel_->OnClickWatchVideo();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return advert.has_value(); }, 5));
  advert->Resolve();
  engine::Engine::StepFrames(2);
  // Two entries, one for each press: the failed attempt does not stop the second from asking
  // again, and both use the same placement.
  EXPECT_EQ(placements, (std::vector<std::string>{"garage_delivery_time_reward", "garage_delivery_time_reward"}))
      << "the pool's advert of the delivery placement";
  EXPECT_TRUE(Deliveries().shipment.empty());
  // The advert ends the delivery and goes no further, unlike a paid cut, so the panel's next state
  // is the fitting step.
  EXPECT_EQ(Fitted(BikePartType::Engine), "engine_t1_rare") << "arrived, not fitted";
  InitEngine();
  EXPECT_EQ(panel_->status(), Panel::Status::FitPart);
}

// The panel is filled here without an open garage, and no tutorial step may be recorded as shown.
TEST_F(UpgradePanelTest, TheTutorialsStepsRunOnlyInTheSledGarage) {
  // A new player of the garage tutorial's variant, whose silver step would start in the garage.
  GarageOnboarding::Reset();
  PlayerData().onboarding.data.onboardingVersion = 2;
  InitEngine();
  EXPECT_EQ(GarageOnboarding::lastShownOnboarding, "") << "no garage open";
}

}  // namespace
