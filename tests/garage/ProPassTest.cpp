// A pro pass holder owns the purchasable colours and garage trails, sees nothing as new and pays
// upgrade prices times the pass's factor (halves to even); delivery is never discounted.
#include <gtest/gtest.h>

#include "garage/BikeUpgradeCosts.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "GarageTestKit.h"

namespace {

// The tests set pass and factor and then ask the garage objects, which reach those members through
// two service callbacks. Each callback reads its member when it is called, so an assignment in the
// middle of a test takes effect at the next price or ownership query, with nothing to install
// again. The callbacks hold a pointer to the fixture and are valid only while it lives.
class ProPassTest : public garagetest::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    // Edited after the base set-up, so that nothing the base installs can replace these two
    // callbacks.
    GarageServices::Edit([this](GarageServices& s) {
      s.proPassActive = [this] { return pass; };
      s.proPassUpgradePriceMultiplier = [this] { return factor; };
    });
  }
  bool pass = false;
  float factor = 1.0f;
};

TEST_F(ProPassTest, OwnershipAndNewMarks) {
  ItemColor purchasable, notForSale;
  purchasable.id = "red";
  notForSale.id = "gold";
  notForSale.isPurchasable = false;
  EffectHandler::BikeTrails garageTrail, prizeTrail;
  garageTrail.id = "cyber_trail";
  garageTrail.purchasableInGarage = true;
  prizeTrail.id = "fire_trail";
  // Only the prize trail is in the wallet, so in the second case the red colour and the garage
  // trail can be owned through the pass alone.
  player.owned = {"fire_trail"};

  struct Case {
    bool pass;
    bool colour, colourNotForSale, trail, prize, prizeNew;
  };
  for (const Case& c : {Case{false, false, false, false, true, true}, Case{true, true, false, true, true, false}}) {
    pass = c.pass;
    SCOPED_TRACE(c.pass ? "pass held" : "no pass");
    EXPECT_EQ(purchasable.isOwned(), c.colour);
    EXPECT_EQ(notForSale.isOwned(), c.colourNotForSale) << "a colour not for sale stays the wallet's";
    EXPECT_EQ(garageTrail.isOwned(), c.trail);
    EXPECT_EQ(prizeTrail.isOwned(), c.prize);
    EXPECT_EQ(prizeTrail.isNew(), c.prizeNew) << "nothing counts as new while a pass is held";
    EXPECT_FALSE(purchasable.isNew()) << "owned through the pass, not the wallet: never new";
  }
}

TEST_F(ProPassTest, UpgradePricesTakeThePassFactor) {
  BikeUpgradeCosts::Table table;
  BikeUpgradeCosts::BikeCosts tier;
  tier.soft = 5;
  tier.hard = 3;
  // Soft, hard, delivery hours and delivery price; the odd amounts make a factor of 0.5 land on
  // halves.
  tier.parts[BikePartType::Engine].upgrades[BikePartRarity::Epic] = {101, 3, 2.5f, 7};
  table[4] = tier;
  UpgradeCosts().bikes = std::make_shared<BikeUpgradeCosts::Table>(table);

  struct Case {
    bool pass;
    float factor;
    bool apply;
    int32_t soft, hard, sledSoft, sledHard;
  };
  // The first three cases keep the full price, each for one reason: no pass, a factor of 1, or
  // apply being false. With 0.5, 101 gives 50.5 and so 50, and 3 gives 1.5 and so 2. With 0.75,
  // 101 gives 75.75 and so 76, and the tier's 5 gives 3.75 and so 4.
  for (const Case& c : {Case{false, 0.5f, true, 101, 3, 5, 3}, Case{true, 1.0f, true, 101, 3, 5, 3},
                        Case{true, 0.5f, false, 101, 3, 5, 3}, Case{true, 0.5f, true, 50, 2, 2, 2},
                        Case{true, 0.75f, true, 76, 2, 4, 2}}) {
    pass = c.pass;
    factor = c.factor;
    SCOPED_TRACE(::testing::Message() << "pass " << c.pass << " factor " << c.factor << " apply " << c.apply);
    const auto cost = UpgradeCosts().GetCost(4, BikePartType::Engine, BikePartRarity::Epic, c.apply);
    EXPECT_EQ(cost.soft, c.soft);
    EXPECT_EQ(cost.hard, c.hard) << "1.5 rounds to 2, 2.25 to 2";
    EXPECT_FLOAT_EQ(cost.deliveryHours, 2.5f);
    EXPECT_EQ(cost.deliveryCostHard, 7) << "delivery is never discounted";
    EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(4, c.apply), c.sledSoft) << "2.5 rounds to even";
    EXPECT_EQ(UpgradeCosts().GetHardCurrencyCost(4, c.apply), c.sledHard);
  }
}

}  // namespace
