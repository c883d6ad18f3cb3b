// Buying whole sleds: the prices with the pro-pass discount, the sled list's and the garage
// widget's answers to a purchase the wallet cannot pay for, the purchase itself, and the repair
// of sleds that hold parts of another tier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikesMenu.h"
#include "menus/garage/GaragePurchaseSledWidget.h"
#include "menus/garage/SledPurchase.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/CurrencyButton.h"
#include "platform/ui/UiHooks.h"
#include "race/core/GameMode.h"
#include "shared/FreshGarage.h"
#include "shared/FreshMenus.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/store/StorePopups.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

// Race modes told apart by their type's name only.
class CareerRace : public GameMode {
 public:
  void OnBackButton() override {}
};
class EditorPublishMode : public GameMode {
 public:
  void OnBackButton() override {}
};

class SledPurchaseTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    PlayerData().equipment.data.OnLoad();
    platform::UiHooks::Clear();
    Pass(false, 1);
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    Pass(false, 1);
    MainMenuTest::TearDown();
  }
  static void Pass(bool active, float multiplier) {
    GarageServices::Edit([active, multiplier](GarageServices& s) {
      EquipmentTools::FillGarageServices(
          s, []() -> ZarnNet::Glimra::UserData::Equipment& { return PlayerData().equipment.data; },
          [] { PlayerData().equipment.Save(); });
      s.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
      s.earnItems = [](const std::string& id, int count, const std::string& source) {
        PlayerData().wallet().EarnItems(id, count, source, true, "");
      };
      s.proPassActive = [active] { return active; };
      s.proPassUpgradePriceMultiplier = [multiplier] { return multiplier; };
    });
  }
  static Wallet& Money() { return PlayerData().wallet(); }
};

TEST_F(SledPurchaseTest, TheDiscountShowsOnlyForAPassWhoseMultiplierIsNotOne) {
  struct Case {
    bool pass;
    float multiplier;
    int32_t soft, hard;  // shown for tier 2 (1,500 and 85 in the table)
    std::string discount;
  };
  const std::vector<Case> cases = {
      {false, 0.5f, 1500, 85, "none"},
      {true, 1.0f, 1500, 85, "none"},
      {true, 0.5f, 750, 42, "-50%"},  // 42.5 to the even 42
      {true, 0.7f, 1050, 60, "-30%"},
  };
  for (const Case& c : cases) {
    Pass(c.pass, c.multiplier);
    const SledPrices p = SledPricesFor(2);
    const std::string what = std::to_string(c.pass) + " " + std::to_string(c.multiplier);
    EXPECT_EQ(p.soft.soft, c.soft) << what;
    EXPECT_EQ(p.hard.hard, c.hard) << what;
    EXPECT_EQ(p.oldSoft.soft, 1500) << what;
    EXPECT_EQ(p.discountText(), c.discount) << what;

    auto root = engine::CreateUIObject("Prices");
    CurrencyButton* soft = CurrencyButton::Make(*engine::AsRect(*root), "Soft");
    CurrencyButton* hard = CurrencyButton::Make(*engine::AsRect(*root), "Hard");
    ShowSledPrices(p, soft, hard);
    const bool discounted = c.discount != "none";
    EXPECT_EQ(soft->priceLabel->text(), Price::Soft(c.soft).ToStringWithSprites()) << what;
    EXPECT_EQ(hard->priceLabel->text(), Price::Hard(c.hard).ToStringWithSprites()) << what;
    EXPECT_EQ(soft->discountShown(), discounted) << what;
    if (discounted) {
      EXPECT_EQ(soft->oldPriceLabel->text(), Price::Soft(1500).ToStringWithSprites()) << what;
      EXPECT_EQ(hard->oldPriceLabel->text(), Price::Hard(85).ToStringWithSprites()) << what;
      EXPECT_EQ(hard->discountPercentageLabel->text(), c.discount) << what;
    }
    engine::DestroyImmediate(root.Get());
  }
}

TEST_F(SledPurchaseTest, ATierIsBuyableOnlyAboveAnOwnedOne) {
  const SledPrices three = SledPricesFor(3);
  EXPECT_FALSE(three.previousOwned);
  EXPECT_EQ(three.previousTier, 2);
  Money().EarnSoft(1000000, std::string("test"));
  EXPECT_EQ(BuySled(3, three.soft), SledBuyResult::NotBuyable);
  EXPECT_FALSE(BikeUpgrades().OwnsBike(3));

  auto root = engine::CreateUIObject("Garage");
  GaragePurchaseSledWidget* widget = GaragePurchaseSledWidget::Build(*engine::AsRect(*root));
  widget->SetupForTier(3);
  EXPECT_FALSE(widget->buyButtonsFrame->activeSelf());
  EXPECT_FALSE(widget->previousTierCheck->activeSelf());
  EXPECT_EQ(widget->previousTierParams.parameters().at("0"), "2");
  widget->SetupForTier(2);
  EXPECT_TRUE(widget->buyButtonsFrame->activeSelf());
  EXPECT_TRUE(widget->previousTierCheck->activeSelf());
}

TEST_F(SledPurchaseTest, ShortOfCurrencyTheListAlertsAndTheGarageOffersCurrency) {
  const int64_t soft = Money().softAmount();
  ASSERT_LT(soft, 1500);

  BikesMenu list;  // only its purchase step, viewing the saved tier's neighbour
  PlayerData().equipment.data.bikeTier = 2;
  list.BuyBike(SledPricesFor(2).soft);
  ASSERT_FALSE(platform::UiHooks::calls().empty());
  EXPECT_EQ(platform::UiHooks::calls().back().detail, "1|Oops!|You can't afford this item!||");
  EXPECT_TRUE(StandinPopupCalls::All().empty());

  auto root = engine::CreateUIObject("Garage");
  GaragePurchaseSledWidget* widget = GaragePurchaseSledWidget::Build(*engine::AsRect(*root));
  int purchased = 0;
  widget->onPurchasedSled = [&purchased](int32_t) { ++purchased; };
  widget->SetupForTier(2);
  widget->OnClickBuySledSoftCurrency();
  // A blurred popup shows once the screen behind it has been captured.
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::IsOpen<ShowStoreOffersPopup>(); }, 10));
  auto* offers = dynamic_cast<ShowStoreOffersPopup*>(Popup<>::current());
  ASSERT_NE(offers, nullptr);
  EXPECT_EQ(StorePopups::Readable(offers->money()), "[soft] " + std::to_string(1500 - soft));
  EXPECT_EQ(purchased, 0);
  EXPECT_FALSE(BikeUpgrades().OwnsBike(2));
  EXPECT_EQ(Money().softAmount(), soft);
}

TEST_F(SledPurchaseTest, APurchaseMadePaysGrantsTheStartingPartsAndTellsTheGarage) {
  Money().EarnHard(100, std::string("test"));
  auto root = engine::CreateUIObject("Garage");
  GaragePurchaseSledWidget* widget = GaragePurchaseSledWidget::Build(*engine::AsRect(*root));
  std::vector<int32_t> purchased;
  widget->onPurchasedSled = [&purchased](int32_t tier) { purchased.push_back(tier); };
  widget->SetupForTier(2);
  const int64_t hard = Money().hardAmount();
  widget->OnClickBuySledHardCurrency();
  EXPECT_EQ(purchased, std::vector<int32_t>{2});
  EXPECT_TRUE(BikeUpgrades().OwnsBike(2));
  EXPECT_EQ(Money().hardAmount(), hard - 85);
  EXPECT_TRUE(BikeUpgrades().OwnsBikePart(BikePartType::Engine, 2, BikePartRarity::Common));
  EXPECT_TRUE(StandinPopupCalls::All().empty());
}

TEST_F(SledPurchaseTest, EquippingNeedsTheSledAndNoRace) {
  EXPECT_FALSE(EquipSled(2));  // not owned
  EXPECT_EQ(PlayerData().equipment.data.bikeTier, 1);
  Money().EarnSoft(1500, std::string("test"));
  ASSERT_EQ(BuySled(2, SledPricesFor(2).soft), SledBuyResult::Bought);
  EXPECT_FALSE(SledEquipBlockedByRace());
  EXPECT_TRUE(EquipSled(2));
  EXPECT_EQ(PlayerData().equipment.data.bikeTier, 2);
  EXPECT_EQ(PlayerData().equipment.data.storedEquippedBikeTier, 2);
}

TEST_F(SledPurchaseTest, InARaceOnlyThePublishModeEquipsElseCantEquipShows) {
  Money().EarnSoft(1500, std::string("test"));
  ASSERT_EQ(BuySled(2, SledPricesFor(2).soft), SledBuyResult::Bought);
  const struct {
    const char* what;
    bool (*start)(engine::GameObject&);
    bool equips;
  } cases[] = {
      {"a career race", [](engine::GameObject& go) { return go.AddComponent<CareerRace>() != nullptr; }, false},
      {"the editor's publish mode",
       [](engine::GameObject& go) { return go.AddComponent<EditorPublishMode>() != nullptr; }, true},
  };
  for (const auto& c : cases) {
    PlayerData().equipment.data.bikeTier = 1;
    PlayerData().equipment.data.storedEquippedBikeTier = 1;
    auto race = engine::GameObject::Create("Race");
    ASSERT_TRUE(c.start(*race)) << c.what;
    ASSERT_NE(GameMode::current(), nullptr) << c.what;
    EXPECT_EQ(EquipSled(2), c.equips) << c.what;
    EXPECT_EQ(PlayerData().equipment.data.bikeTier, c.equips ? 2 : 1) << c.what;
    EXPECT_EQ(PlayerData().equipment.data.storedEquippedBikeTier, c.equips ? 2 : 1) << c.what;
    engine::Engine::StepFrames(4);  // a popup counts once it shows
    auto* alert = dynamic_cast<GenericPopup*>(Popup<>::current());
    if (c.equips) {
      EXPECT_EQ(alert, nullptr) << c.what;
    } else {
      ASSERT_NE(alert, nullptr) << c.what;
      EXPECT_EQ(alert->title.term, "Popup/AlertPopup/CantEquip");
      EXPECT_EQ(alert->message.term, "Popup/AlertPopup/CantEquipInRace");
    }
    Popup<>::DestroyAll();
    engine::DestroyImmediate(race.Get());
    EXPECT_EQ(GameMode::current(), nullptr) << c.what;
  }
}

TEST_F(SledPurchaseTest, SledsHoldingAnotherTiersPartsGetTheirOwnTiersOfTheSameRarity) {
  BikeUpgradeManager& sleds = BikeUpgrades();
  auto& bikes = PlayerData().equipment.data.bikes;
  const BikePart* foreign = sleds.GetBikePart(BikePartType::Track, 3, BikePartRarity::Rare);
  const BikePart* own = sleds.GetBikePart(BikePartType::Track, 4, BikePartRarity::Rare);
  const BikePart* engine = sleds.GetBikePart(BikePartType::Engine, 4, BikePartRarity::Common);
  ASSERT_NE(foreign, nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(engine, nullptr);
  auto slot = [](BikePartType type) { return static_cast<int32_t>(type); };
  bikes[4].bikePartsIds = {{slot(BikePartType::Track), foreign->id}, {slot(BikePartType::Engine), engine->id}};

  EXPECT_EQ(BikesMenu::RepairFaultyData(), std::vector<int32_t>{4});
  EXPECT_EQ(*bikes[4].PartId(slot(BikePartType::Track)), own->id);
  EXPECT_EQ(*bikes[4].PartId(slot(BikePartType::Engine)), engine->id);
  EXPECT_TRUE(BikesMenu::RepairFaultyData().empty()) << "nothing left to repair";
}

}  // namespace
