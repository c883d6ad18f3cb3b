// The price widgets on a local platform store: the discount label's cases (computed, rounded to
// fives, from money prices, manual, worth shown), currency marks and money texts, the currency
// button's discount group, the buy button's money-price retry and experience-boost countdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "garage/GarageContent.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/CurrencyButton.h"
#include "menus/store/DiscountProductPriceLabel.h"
#include "menus/store/PurchaseButton.h"
#include "platform/purchases/LocalStore.h"
#include "platform/purchases/ProductCatalog.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/Purchases.h"
#include "shared/FreshGarage.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshProgression.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/PlayerBuffsInfo.h"

namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::Decimal;
using ZarnothUtils::TimeSpan;

// Parent folders are made first, so a test can name any depth of path. Binary mode keeps the \n in
// the tables as written on every platform, and the temporary stream closes at the end of the
// statement, so a reader started on the next line finds the whole text.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The reference pack (50 hard) and the products the offers below sell, at the script's prices.
const char* kCatalog = R"({"products": [
  {"id": "com.zarnoth.glimra.medal.0.a", "type": "Consumable", "price": "2.50"},
  {"id": "com.zarnoth.glimra.packone.a", "type": "Consumable", "price": "5.99"},
  {"id": "com.zarnoth.glimra.packtwo.a", "type": "Consumable", "price": "9.60"},
  {"id": "com.zarnoth.glimra.packthree.a", "type": "Consumable", "price": "1.00"},
  {"id": "com.zarnoth.glimra.boost.a", "type": "Consumable", "price": "0.99"}
]})";

// Gives each test its own content folder, reward tables and store folder. The purchase service is
// left off here: a test calls StartPurchases itself, which lets some of them look at a widget
// before the store is ready.
class PriceWidgetsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    glimra::testkit::FreshGarage();
    // The garage content comes from the source data folder by explicit path, so the small content
    // folder built below needs no garage files.
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    // Kept before the path is switched below, because TearDown has to put the same folder back for
    // the tests that follow.
    savedContent_ = engine::Application::ContentPath();
    const fs::path content = dir_.path() / "content";
    WriteText(content / platform::purchases::ProductCatalog::kFileName, kCatalog);
    // 200 hard is worth 10.00 at 2.50 a 50.
    WriteText(content / "Resource Packs Rewards.csv",
              "Reward Key,Item,Amount\nrwd_hard_200,hard_currency,200\nrwd_hard_100,hard_currency,100\n"
              "rwd_hard_1000,hard_currency,1000\nrwd_boost,battle_pass_xp_boost_50,3\n");
    // A header and no rows: these tables add no reward keys to the four written above.
    for (const char* table : {"Bundled Offers.csv", "Achievements Rewards.csv", "Color Rewards.csv"})
      WriteText(content / table, "Reward Key,Item,Amount\n");
    WriteText(content / "Daily goals Rewards.csv", "Zone,Regular,Difficult,Complete all\n");
    WriteText(content / "Career challenges Rewards.csv",
              "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
              "Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft\n");
    // The folder is complete before the path points to it, and the path is switched before the
    // progression is renewed and the tables are loaded.
    engine::Application::SetContentPath(content.string());
    glimra::testkit::FreshProgression();
    // Load wants a component to run on, so an empty script on a throwaway object serves as its
    // host.
    auto host = engine::GameObject::Create("tables-host");
    bool loaded = false;
    CSVRewardManager::Load(
        engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()))
        .Done([&] { loaded = true; });
    // Loading ends through a promise, so the engine is stepped until Done has fired. A failed
    // assertion in SetUp also keeps the test body from running against missing rewards.
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 60));
    platform::purchases::LocalStore::SetStoreDir((dir_.path() / "store").string());
    root_ = engine::CreateUIObject("Root");
  }
  // The store folder and the content path are process-wide, so both are reset here. The
  // progression is renewed after the content path is back, the same order as in SetUp, and the
  // base fixture is torn down last.
  void TearDown() override {
    glimra::testkit::FreshPlatform();
    platform::purchases::LocalStore::SetStoreDir("");
    engine::Application::SetContentPath(savedContent_);
    glimra::testkit::FreshProgression();
    MainMenuTest::TearDown();
  }
  // The purchase service on the local store, the euro prices written as the store prints them.
  void StartPurchases(bool euro = false) {
    // The script has to be on disk before the store below is made and started. It prices just two
    // products in euros, the 50 hard reference pack and packthree; the texts use a decimal comma
    // and put the mark last.
    if (euro)
      WriteText(engine::Application::PersistentDataPath() + "/" + platform::purchases::LocalStore::kScriptFileName,
                R"({"prices": {"com.zarnoth.glimra.medal.0.a": {"price": 2.50, "text": "2,50 €", "currency": "EUR"},
                              "com.zarnoth.glimra.packthree.a": {"price": 1.00, "text": "1,00 €", "currency": "EUR"}}})");
    platform::PlatformObjects objects;
    objects.purchasing = std::make_shared<platform::purchases::LocalStore>();
    // The platform objects are moved in before Purchases::instance() is asked for, so that the
    // service starts on this local store.
    glimra::testkit::FreshPlatform(std::move(objects));
    Purchases* p = Purchases::instance();
    // Initialization takes frames; returning earlier would leave tests with a service that has no
    // prices yet.
    ASSERT_TRUE(engine::Engine::StepUntil([p] { return p->isInitialized(); }, 30));
  }
  engine::RectTransform& Root() { return *engine::AsRect(*root_); }

  std::string savedContent_;
  engine::Handle<engine::GameObject> root_;
};

// The name joins reward key, product and price, so offers that differ in one of them get different
// names, while the type is not part of it. The product is given in its short form, as in packone
// for com.zarnoth.glimra.packone.a.
StoreOffer Offer(OfferType type, const std::string& rewardKey, const Price& price, const std::string& product = "") {
  StoreOffer o;
  o.offerName = rewardKey + "/" + product + "/" + price.ToString();
  o.offerType = type;
  o.rewardKey = rewardKey;
  o.price = price;
  o.productName = product;
  return o;
}

// The service is started first because a money offer set on a label before that stays hidden, as
// the next test shows.
TEST_F(PriceWidgetsTest, TheDiscountLabelShowsWhatAnOfferGivesBeyondItsPrice) {
  StartPurchases();
  struct Case {
    const char* what;
    StoreOffer offer;
    bool useValue, minus;
    bool shown;
    std::string text;
  };
  // Takes the offer by value and returns the changed copy, so the helper can wrap an Offer call
  // inside the table.
  auto manual = [](StoreOffer o, int pct) {
    o.percentageOff = pct;
    return o;
  };
  // Sets the worth in hard currency by hand, in place of what the reward holds: 1000 here
  // outweighs the 100 of rwd_hard_100.
  auto overridden = [](StoreOffer o, int hard) {
    o.overrideHcValue = Decimal(hard);
    return o;
  };
  // Hard prices round to fives: 73 for 100 leaves 27, shown as 25%, and 977 for 1000 leaves 2.3,
  // which becomes 0 and hides the label. Money prices round to whole percents: 5.99 for 10.00
  // gives 40, and 9.60 for 50.00 gives 80.8, shown as 81. At 9.60 for 10.00 the text is set to -4%
  // but the label stays hidden. A manual percentage beats the computed one, yet does not change a
  // label that shows worth.
  const std::vector<Case> cases = {
      // Game currency: 1 - price / worth, to the nearest five (halves to even).
      {"0.27 off", Offer(OfferType::Regular, "rwd_hard_100", Price::Hard(73)), false, false, true, "25%"},
      {"0.975 off", Offer(OfferType::Regular, "rwd_hard_200", Price::Hard(5)), false, true, true, "-100%"},
      {"0.023 off", Offer(OfferType::Regular, "rwd_hard_1000", Price::Hard(977)), false, false, false, "0%"},
      {"worth in hard", Offer(OfferType::Regular, "rwd_hard_200", Price::Hard(150)), true, false, true,
       "<sprite name=currency hard>200"},
      {"manual wins", manual(Offer(OfferType::Regular, "rwd_hard_1000", Price::Hard(977)), 30), false, true, true,
       "-30%"},
      {"manual is no worth", manual(Offer(OfferType::Regular, "rwd_hard_1000", Price::Hard(900)), 30), true, false,
       true, "<sprite name=currency hard>1000"},
      // Money: worth 10.00 in local money (200 hard at 2.50 a 50).
      {"5.99 for 10.00", Offer(OfferType::IAP, "rwd_hard_200", Price(), "packone"), false, true, true, "-40%"},
      {"9.60 for 10.00", Offer(OfferType::IAP, "rwd_hard_200", Price(), "packtwo"), false, true, false, "-4%"},
      {"no product", Offer(OfferType::IAP, "rwd_hard_200", Price(), "packnone"), false, true, false, ""},
      {"worth in money", Offer(OfferType::IAP, "rwd_hard_200", Price(), "packone"), true, false, true, "$10.00"},
      // A set worth: 1000 hard is 50.00.
      {"override", overridden(Offer(OfferType::IAP, "rwd_hard_100", Price(), "packtwo"), 1000), false, true, true,
       "-81%"},
      {"override without a product", overridden(Offer(OfferType::Regular, "rwd_hard_100", Price::Hard(10)), 1000),
       false, true, false, ""},
      // Nothing worth anything: the manual percentage alone.
      {"worthless", manual(Offer(OfferType::Regular, "rwd_none", Price::Hard(10)), 66), false, true, true, "-66%"},
  };
  for (const Case& c : cases) {
    // The worth and minus switches are fixed when a label is made, so each case gets a label of
    // its own.
    DiscountProductPriceLabel* label = DiscountProductPriceLabel::Make(Root(), c.what, c.useValue, c.minus);
    label->SetStoreOffer(c.offer);
    EXPECT_EQ(label->shown(), c.shown) << c.what;
    // A hidden label's text is compared too when the case names one, such as 0% or -4%. An empty
    // text on a hidden case means the text is left unchecked.
    if (c.shown || !c.text.empty()) {
      EXPECT_EQ(label->text(), c.text) << c.what;
    }
  }
}

TEST_F(PriceWidgetsTest, TheLabelWaitsForThePurchaseServiceAndComputesOncePerOffer) {
  DiscountProductPriceLabel* label = DiscountProductPriceLabel::Make(Root(), "Label", false, true);
  StoreOffer offer = Offer(OfferType::IAP, "rwd_hard_200", Price(), "packone");
  label->SetStoreOffer(offer);
  EXPECT_FALSE(label->shown());
  // The refused offer must not be remembered. If it were, setting the same offer again once the
  // service runs would count as a repeat and the label would stay hidden.
  EXPECT_FALSE(label->storeOffer.has_value());
  StartPurchases();
  label->SetStoreOffer(offer);
  EXPECT_TRUE(label->shown());
  EXPECT_EQ(label->text(), "-40%");
  // The same offer again is not computed again.
  label->discountPercentageLabel->SetText("kept");
  label->SetStoreOffer(offer);
  EXPECT_EQ(label->text(), "kept");
}

TEST_F(PriceWidgetsTest, MoneyWorthTakesTheStoresCurrencyMark) {
  StartPurchases(true);
  DiscountProductPriceLabel* label = DiscountProductPriceLabel::Make(Root(), "Label", true, false);
  // 100 hard at 2,50 € a 50 is 5.00, more than the 1,00 € it costs.
  label->SetStoreOffer(Offer(OfferType::IAP, "rwd_hard_100", Price(), "packthree"));
  EXPECT_TRUE(label->shown());
  // The mark and its side follow the store's text, with € after the number. The number itself is
  // written with a dot and without the space of 1,00 €.
  EXPECT_EQ(label->text(), "5.00€");
}

// These helpers are static and work on plain values, so no fixture, store or content is needed.
TEST(CurrencyMarks, SymbolAndMoneyTexts) {
  struct Case {
    std::string price, symbol;
    Decimal amount;
    std::string money;
  };
  // FromParts takes the digits and the number of decimals, so 125 and 1 make 12.5 and the half
  // cases are exact: 1.005 goes to 1.00 and 1.015 to 1.02. The mark goes in front unless the price
  // text has it after the digits; a text with no digits, such as kr, also puts it in front, and a
  // bare minus sign is no mark.
  const std::vector<Case> cases = {
      {"$4.99", "$", Decimal::FromParts(125, 1), "$12.50"},
      {"4,99 €", "€", Decimal::FromParts(125, 1), "12.50€"},
      {"CHF 5.00", "CHF", Decimal::FromParts(123456, 2), "CHF1,234.56"},
      {"", "", Decimal::FromParts(1, 0), "1.00"},
      {"kr", "kr", Decimal::FromParts(1005, 3), "kr1.00"},  // halves to even
      {"-", "", Decimal::FromParts(1015, 3), "1.02"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiscountProductPriceLabel::GetCurrencySymbol(c.price), c.symbol) << c.price;
    EXPECT_EQ(DiscountProductPriceLabel::MoneyText(c.amount, c.price), c.money) << c.price;
  }
  // Halves go to the even multiple: 97.5 / 5 is 19.5 and becomes 20, giving 100, while 92.5 / 5 is
  // 18.5 and becomes 18, giving 90.
  for (auto [x, five] : std::vector<std::pair<float, int>>{{27, 25}, {97.5f, 100}, {92.5f, 90}, {2.3f, 0}, {40.1f, 40}})
    EXPECT_EQ(DiscountProductPriceLabel::Round5(x), five) << x;
}

TEST_F(PriceWidgetsTest, TheCurrencyButtonShowsItsDiscountOnlyWhileTheOldPriceDiffers) {
  CurrencyButton* button = CurrencyButton::Make(Root(), "Price");
  // A default Price costs nothing, so the button shows the translated word for free instead of a
  // zero.
  button->SetPrice(Price(), false);
  EXPECT_EQ(button->priceLabel->text(), LocalizationManager::GetTranslation("Menus/Store/Free"));
  button->SetPrice(Price::Soft(1500), true);
  // A no-break space sits between the sprite and the number, so the two cannot be split over
  // lines.
  EXPECT_EQ(button->priceLabel->text(), "<sprite name=currency soft>\u00A01500");
  EXPECT_TRUE(button->discountShown());
  button->SetOldPrice(Price::Soft(1500));
  EXPECT_FALSE(button->discountShown()) << "an old price equal to the price is no discount";
  button->SetOldPrice(Price::Soft(2000));
  EXPECT_TRUE(button->discountShown());
  EXPECT_EQ(button->GetPrice(), Price::Soft(1500));
  // The multiplier is the share of the price still paid, so the label shows 1 minus it: 0.875
  // gives 12.5. One decimal is kept when it is needed, as in 66.7 for 0.333, and dropped when it
  // is zero.
  for (auto [multiplier, text] : std::vector<std::pair<float, std::string>>{
           {0.75f, "-25%"}, {0.7f, "-30%"}, {0.5f, "-50%"}, {0.875f, "-12.5%"}, {1.0f, "-0%"}, {0.333f, "-66.7%"}}) {
    button->SetDiscountLabel(multiplier);
    EXPECT_EQ(button->discountPercentageLabel->text(), text) << multiplier;
  }
}

// The retry of a money price runs on time: once a second's calls add up to 2 s, not after 120.
TEST_F(PriceWidgetsTest, TheMoneyPriceIsLookedUpAgainTwoSecondsAfterTheStoreWasNotReady) {
  StoreOffer offer = Offer(OfferType::IAP, "rwd_hard_200", Price(), "packone");
  PurchaseButton* button = PurchaseButton::Make(Root());
  // The store is not running yet, so the button falls back to the general buy text and marks its
  // price lookup as waiting.
  button->Init(offer);
  EXPECT_EQ(button->text(), LocalizationManager::GetTranslation("Store/OfferBuy"));
  EXPECT_TRUE(button->IsIapUpdateCapped);
  StartPurchases();
  int calls = 0;
  // One update per 60 frames stands for a caller that runs once a second. The limit of ten calls
  // ends the loop if the price never arrives.
  while (button->text() != "$5.99" && calls < 10) {
    Frames(60);
    button->UpdateButton();
    ++calls;
  }
  EXPECT_EQ(button->text(), "$5.99");
  // A wait counted in calls instead of elapsed time would still be waiting here, since 120 calls
  // are far beyond the loop's limit.
  EXPECT_LE(calls, 3);
  EXPECT_FALSE(button->IsIapUpdateCapped);
  EXPECT_TRUE(button->interactable());
}

TEST_F(PriceWidgetsTest, AnActiveBoostShowsItsTimeLeftAndCannotBeBoughtAgain) {
  const DateTime now(2024, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
  KnowServerTime(now);
  StartPurchases();
  // Starting the purchases steps the engine, so the server time is read again afterwards. The
  // dates below are built from this reading and no frame runs before Init, which leaves exactly
  // 1:02:05 to go.
  const DateTime at = ZarnothUtils::TimeUtil::serverTime();
  auto& buffs = PlayerData().playerBuffsInfo;
  buffs.isLoaded = true;
  buffs.data.battlePassXpBoost50Enabled = true;
  buffs.data.battlePassXpBoost50StartDate = at - TimeSpan::FromHours(1);
  buffs.data.battlePassXpBoost50EndDate =
      at + TimeSpan::FromHours(1) + TimeSpan::FromMinutes(2) + TimeSpan::FromSeconds(5);
  StoreOffer offer = Offer(OfferType::IAP, "rwd_boost", Price(), "boost");
  PurchaseButton* button = PurchaseButton::Make(Root());
  button->Init(offer);
  // Hours, minutes and seconds are joined without leading zeros.
  EXPECT_EQ(button->text(), "1:2:5");
  EXPECT_FALSE(button->interactable());
  // The end date still lies ahead, so clearing the flag alone is enough to bring back the price
  // and the press.
  buffs.data.battlePassXpBoost50Enabled = false;
  button->UpdateButton();
  EXPECT_EQ(button->text(), "$0.99");
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(PurchaseButton::BoostTimeText(TimeSpan::FromHours(5) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(9)),
            "5:3:9");
  // Hours run past a day instead of turning into days: two days and one hour read as 49.
  EXPECT_EQ(PurchaseButton::BoostTimeText(TimeSpan::FromHours(49)), "49:0:0");
}

TEST_F(PriceWidgetsTest, GameCurrencyOffersShowTheirPriceAndLockedOnesCannotBePressed) {
  // StartPurchases is not called: an offer priced in game currency needs no store price and can be
  // pressed at once.
  StoreOffer offer = Offer(OfferType::Regular, "rwd_hard_200", Price::Hard(100));
  PurchaseButton* button = PurchaseButton::Make(Root());
  button->Init(offer);
  EXPECT_EQ(button->text(), Price::Hard(100).ToStringWithSprites());
  EXPECT_TRUE(button->interactable());
  // The offer is changed after Init and the button picks the change up on its next update, so it
  // works on the caller's offer, not on a copy. The offer therefore has to outlive the button's
  // updates.
  offer.isLocked = true;
  offer.price = Price::Soft(250);
  button->UpdateButton();
  EXPECT_EQ(button->text(), Price::Soft(250).ToStringWithSprites());
  EXPECT_FALSE(button->interactable());
}

}  // namespace
