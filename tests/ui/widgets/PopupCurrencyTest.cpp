// The popups' currency strip: it opens on the wallet's balances and rolls to a new balance over
// about a second, writing plain digits.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Text.h"
#include "shared/FreshUserData.h"
#include "ui/widgets/PopupCurrency.h"
#include "ui/widgets/WidgetTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

// Checks the currency strip against wallet balances that the tests write straight into the
// player's data. The strip is never told of a change: it has to notice it during the frames that
// follow and bring its labels to the new balance. One test watches the roll frame by frame, the
// other where the strip is attached.
class PopupCurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Returns a reference into the live player data, so writing through it changes the balance the
  // strip reads.
  static auto& Currencies() { return PlayerData().walletCurrencies.data; }
};

TEST_F(PopupCurrencyTest, OpensOnTheBalanceAndRollsToANewOne) {
  Currencies().soft.earned = 12;
  Currencies().hard.earned = 12345;
  auto strip = PopupCurrency::Build();
  PopupCurrency* currency = strip->GetComponent<PopupCurrency>();
  ASSERT_TRUE(currency && currency->softLabel && currency->hardLabel);
  engine::Engine::StepFrame();
  EXPECT_EQ(currency->softLabel->text(), "12");
  EXPECT_EQ(currency->hardLabel->text(), "12345") << "plain digits, no separators";

  // The balance is earned less spent: 12 - 5 = 7.
  Currencies().soft.spent = 5;
  std::string previous = currency->softLabel->text();
  int changes = 0, framesToSeven = -1;
  for (int frame = 1; frame <= 120; ++frame) {
    engine::Engine::StepFrame();
    const std::string now = currency->softLabel->text();
    if (now != previous) ++changes;
    EXPECT_LE(std::stoi(now), std::stoi(previous)) << "rolls down without overshooting";
    EXPECT_GE(std::stoi(now), 7);
    previous = now;
    // Keeps only the first frame that shows 7, the end of the roll.
    if (now == "7" && framesToSeven < 0) framesToSeven = frame;
  }
  EXPECT_EQ(currency->softLabel->text(), "7");
  // From 12 to 7 there are at most five changes; three are enough, as a frame may skip a number.
  EXPECT_GE(changes, 3) << "it rolls, not jumps";
  EXPECT_GE(framesToSeven, 30);
  EXPECT_LE(framesToSeven, 75) << "about one second";
  EXPECT_EQ(currency->displayedSoftAmount(), 7);
  EXPECT_EQ(currency->hardLabel->text(), "12345") << "the other side is left alone";
}

}  // namespace

namespace {

TEST_F(PopupCurrencyTest, ShowPutsTheStripUnderThePopup) {
  // The templates are registered before Show is called.
  RegisterWidgetTemplates();
  Currencies().hard.earned = 3;
  auto popup = engine::CreateUIObject("SomePopup");
  auto* host = popup->AddComponent<engine::Text>();
  // Show is given a component of the popup, and the strip becomes a child of that component's
  // object.
  PopupCurrency* currency = PopupCurrency::Show(*host);
  ASSERT_TRUE(currency);
  EXPECT_EQ(currency->transform().parent(), &popup->transform());
  engine::Engine::StepFrame();
  EXPECT_EQ(currency->hardLabel->text(), "3");
}

}  // namespace
