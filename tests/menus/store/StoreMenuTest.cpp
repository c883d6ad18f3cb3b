// The store's offer cards and screen on the real menu canvas over a small catalogue: the cards'
// re-evaluation, stickers, daily-deal prices, the order of claim and callback, sale records,
// impressions, template errors, the shipped template rows, and the screen's list with its
// advert buttons, refresh gate and scrolls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/RegisterMenuStandins.h"
#include "menus/devtools/DebugSettingsPopup.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/StoreComponents.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/StoreOfferWidget.h"
#include "menus/store/WatchAdRewards.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/purchases/LocalStore.h"
#include "platform/purchases/ProductCatalog.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/StoreInfo.h"

namespace {

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

// One fixed noon serves as both the UTC clock and the server time, so results do not depend on the
// day the tests run.
const DateTime kNow(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);

// Thirty-five columns. Row and the Gold row further down fill them by counting commas: the name is
// the 8th, the price the 12th, the reward key the 18th and the product the 28th. A column added
// here needs a comma at the same place in both.
const char* kLayoutHeader =
    "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard value,"
    "Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special behaviour,Repeatable,"
    "Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server time,Sale product,"
    "Included countries,Excluded countries,Notes\n";

// Builds one catalogue line for an offer that runs in all weeks and is repeatable, with purchase
// limit, percentage and product left empty. Values are joined without quoting, so a comma inside
// one would shift the columns after it.
std::string Row(const std::string& name, const std::string& kind, const std::string& price, const std::string& reward,
                const std::string& section, int priority, const std::string& templ = "1") {
  return "all,,,,,,," + name + "," + name + "/Title,," + kind + "," + price + ",,,,,," + reward + "," + section +
         ",regular," + std::to_string(priority) + "," + templ + ",store front,yes,,,,,,,,,,,\n";
}

// Gives each test its own content folder, reward tables, clock and log capture. Tests of single
// cards build offers by hand with Offer and show them with Card; tests that need a catalogue pass
// rows to Catalogue.
class StoreMenuTest : public mainmenutest::MainMenuTest {
 protected:
  // The order matters: the content path must point at the temporary folder and the tables must be
  // written before CSVRewardManager::Load reads them. The log sink comes last, so lines from the
  // set-up do not reach the tests.
  void SetUp() override {
    MainMenuTest::SetUp();
    DateTime::SetUtcNowSource(&Now);
    KnowServerTime(kNow);
    savedContent_ = engine::Application::ContentPath();
    fs::create_directories(content_);
    engine::Application::SetContentPath(content_.string());
    // The tests rely on these amounts: rwd_soft pays the 1000 soft checked after a purchase, and
    // rwd_hard is the 130 hard that caps the daily deal's price.
    Write("Resource Packs Rewards.csv",
          "Reward Key,Item,Amount\nrwd_soft,soft_currency,1000\nrwd_nitro,nitro,100\nrwd_rewind,rewind,5\n"
          "rwd_hard,hard_currency,130\nrwd_medal_0,hard_currency,50\n");
    // These tables and the two after them hold headings only, so the rewards in play are those of
    // the resource packs table above.
    for (const char* table : {"Bundled Offers.csv", "Achievements Rewards.csv", "Color Rewards.csv"})
      Write(table, "Reward Key,Item,Amount\n");
    Write("Daily goals Rewards.csv", "Zone,Regular,Difficult,Complete all\n");
    Write("Career challenges Rewards.csv",
          "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
          "Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft\n");
    glimra::testkit::FreshProgression();
    RegisterMenuStandins();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    // Load takes a component, and an empty script on an object made for the purpose supplies one.
    // The promise is settled over frames, hence the StepUntil below.
    auto host = engine::GameObject::Create("tables-host");
    bool loaded = false;
    CSVRewardManager::Load(
        engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()))
        .Done([&] { loaded = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 60));
    logs_.clear();
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
  }
  // The sink goes first because it captures this fixture and writes to logs_. The content path is
  // put back while the temporary folder still exists, as members are destroyed only after TearDown
  // returns.
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    engine::Application::SetContentPath(savedContent_);
    glimra::testkit::FreshProgression();
    DateTime::SetUtcNowSource(nullptr);
    MainMenuTest::TearDown();
  }
  static DateTime Now() { return kNow; }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read by the next call. Binary mode keeps line ends the same on all platforms, and an
  // existing file is replaced.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(content_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  // Puts the header before the rows and loads the result as bytes. It returns void because
  // ASSERT_TRUE can only be used in a function that does.
  static void Catalogue(const std::string& rows) {
    const std::string layout = std::string(kLayoutHeader) + rows;
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
  }
  // Makes an offer without going through the catalogue. It is not among the player's current
  // offers until Card puts it there, and it has no purchase limit or sale set unless the test adds
  // them.
  static std::shared_ptr<StoreOffer> Offer(const std::string& name, Price price, const std::string& reward,
                                           const std::string& section = "Coins") {
    auto o = std::make_shared<StoreOffer>();
    o->offerName = name;
    o->nameLocKey = name + "/Title";
    o->price = price;
    o->rewardKey = reward;
    o->section = section;
    o->offerTemplate = "1";
    return o;
  }
  // A card of the row's template under a fresh parent, set up for the offer (listed as current).
  template <class W = StoreOfferWidget>
  W* Card(const std::shared_ptr<StoreOffer>& offer, const std::string& templ = "1") {
    offer->offerTemplate = templ;
    // Listing the offer matters beyond set-up: a card looks at its offer again only while the
    // offer is in this list. It is added at the end, so a test can take the newest one out with
    // pop_back.
    PlayerData().storeInfo.data.currentStoreOffers.push_back(offer);
    // Made on the first call and reused, so all the cards of one test sit under the same canvas.
    if (!parent_) {
      parent_ = engine::CreateUIObject("cards");
      parent_->AddComponent<engine::Canvas>();
    }
    const auto* row = StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(offer.get());
    EXPECT_NE(row, nullptr);
    if (!row) return nullptr;
    StoreOfferWidget* w = row->widgetTemplate(*engine::AsRect(*parent_));
    w->SetupWidget(offer, nullptr, "store");
    // Null when the template's row builds a different kind of card than the test asked for, so a
    // null check in the test also checks the row's widget type.
    return dynamic_cast<W*>(w);
  }
  static Wallet& W() { return PlayerData().wallet(); }
  // Looks for a part of a line among those captured since logs_ was last cleared. The log level is
  // not kept, so this cannot tell an error from a notice.
  bool Logged(const std::string& part) const {
    for (const std::string& l : logs_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Must stay above content_, which is initialised from its path: members are built in the order
  // they are declared. Its lifetime also decides how long the folder can be used.
  testkit::TempDir contentDir_{"store-content"};
  fs::path content_ = contentDir_.path();
  std::string savedContent_;
  std::vector<std::string> logs_;
  engine::Handle<engine::GameObject> parent_;
};

// Reads the offers from the source data, not from the fixture's temporary content. An offer added
// there with a new template name fails here until the shipped list has a row for it.
TEST_F(StoreMenuTest, TheShippedTemplatesHoldARowForEveryTemplateTheCatalogueNames) {
  std::ifstream in(fs::path(GLIMRA_SOURCE_DATA_DIR) / "Store" / "src" / "offers.json");
  const auto doc = nlohmann::json::parse(in);
  for (const auto& row : doc["offers"]) {
    StoreOffer o;
    o.offerName = row.value("offerName", "");
    o.offerTemplate = row.value("offerTemplate", "");
    // An offer may have no template at all; the lookup then gives null without an error, so such
    // rows are passed over.
    if (o.offerTemplate.empty()) continue;
    EXPECT_NE(StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(&o), nullptr)
        << "no template row " << o.offerTemplate << " for " << o.offerName;
  }
  // Checked by name as well, so these rows stay required even when no offer in the source data
  // uses them at the moment.
  for (const char* name : {"1", "1.1", "2", "2.1", "2.5", "2.6", "2.9", "3"}) {
    StoreOffer o;
    o.offerTemplate = name;
    EXPECT_NE(StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(&o), nullptr) << name;
  }
}

// Checks that the keys exist, not what they say, so the wording can be edited freely while a
// renamed or removed key fails.
TEST_F(StoreMenuTest, TheScreensTermsAreInTheEnglishTable) {
  std::ifstream in(fs::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json");
  const auto table = nlohmann::json::parse(in);
  for (const char* term : {"Menus/Store/Title",
                           "Menus/Store/Section/SpecialOffer",
                           "Menus/Store/Section/LimitedSale",
                           "Menus/Store/Section/LimitedOffer",
                           "Menus/Store/Section/DailyDeal",
                           "Menus/Store/Section/SeasonPass",
                           "Menus/Store/Section/ModChests",
                           "Menus/Store/Section/Consumables",
                           "Menus/Store/Section/Coins",
                           "Menus/Store/Section/NoAds",
                           "Menus/Store/Section/Featured",
                           "Menus/Store/WatchAd",
                           "Menus/Store/FreeNitro",
                           "Menus/Store/FreeRewind",
                           "Menus/Store/FreeModChest",
                           "Menus/Store/NoInternetTitle",
                           "Menus/Store/NoInternetAndroid",
                           "Store/OfferBuy",
                           "Store/OfferBought",
                           "General/TimeDays",
                           "Popup/GenericErrorPopup/NoConnection",
                           "Popup/GenericErrorPopup/CheckConnection"})
    EXPECT_TRUE(table.contains(term)) << term << " is missing from en.json";
}

// Covers four ways to get no row. An unknown name logs the template and the offer, an offer
// without a name is written as 'null', a row whose widget maker is empty logs a different message,
// and an empty template name logs nothing.
TEST_F(StoreMenuTest, AnUnknownOrEmptyTemplateGivesNoneWithItsErrorWordForWord) {
  StoreOffer o;
  o.offerName = "Mystery";
  o.offerTemplate = "9.9";
  EXPECT_EQ(StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(&o), nullptr);
  EXPECT_TRUE(Logged("Trying to use an store offer template that we do not have: '9.9' (in offer 'Mystery')"));
  o.offerName.clear();
  StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(&o);
  EXPECT_TRUE(Logged("(in offer 'null')"));
  StoreOfferTemplateList empty;
  // The empty second field stands for a row that exists but has nothing to build a card with, so
  // the name is found and the lookup still fails.
  empty.templates.push_back({"1", {}, StoreOfferTemplateList::Variant::Currency});
  o.offerTemplate = "1";
  EXPECT_EQ(empty.GetStoreOfferTemplate(&o), nullptr);
  EXPECT_TRUE(Logged("Store offer template '1' is missing or null."));
  o.offerTemplate.clear();
  // The earlier errors are still in the list and would hide the silence that is checked next.
  logs_.clear();
  EXPECT_EQ(StoreOfferTemplateList::Shipped().GetStoreOfferTemplate(&o), nullptr);
  EXPECT_TRUE(logs_.empty()) << "an offer without a template is no error";
}

TEST_F(StoreMenuTest, StickersShowTheValueOrTheColourOfThePercentage) {
  struct Case {
    const char* sticker;
    bool value, percent;
    const char* colour;
    const char* label;
  };
  // An x in either case followed by digits is a value; digits before a percent sign are a
  // discount, and text after the sign is ignored. Blue applies at both 19 and 44, with yellow at
  // 20 between them, and red at 45. An x without digits or plain letters show neither sticker.
  const Case cases[] = {{"x3", true, false, "", "3"},           {"X12", true, false, "", "12"},
                        {"20%", false, true, "Yellow", "20"},   {"19%", false, true, "Blue", "19"},
                        {"44% off", false, true, "Blue", "44"}, {"45%", false, true, "Red", "45"},
                        {"abc", false, false, "", ""},          {"x", false, false, "", ""}};
  for (const Case& c : cases) {
    auto offer = Offer(std::string("Pack ") + c.sticker, Price::Hard(10), "rwd_soft", "SpecialOffer");
    offer->sticker = c.sticker;
    auto* w = Card<StarterPackStoreOfferWidget>(offer, "2.1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->stickerValue->activeSelf(), c.value) << c.sticker;
    EXPECT_EQ(w->stickerPercentOff->activeSelf(), c.percent) << c.sticker;
    if (c.value) {
      EXPECT_EQ(w->stickerValueLabel->text(), c.label) << c.sticker;
    }
    if (c.percent) {
      EXPECT_EQ(w->stickerPercentOffLabel->text(), c.label) << c.sticker;
      // The sticker can have children other than the coloured ones, so only the three named for a
      // colour are judged: the expected one must be on and the other two off.
      for (engine::Transform* child : w->stickerPercentOff->transform().children()) {
        const std::string& name = child->gameObject().name;
        if (name == "Red" || name == "Yellow" || name == "Blue") {
          EXPECT_EQ(child->gameObject().activeSelf(), name == c.colour) << c.sticker << " " << name;
        }
      }
    }
  }
}

TEST_F(StoreMenuTest, TheDailyDealPriceIsTheOwnedAwareWorthLessItsDiscountToTheNearestFive) {
  // rwd_hard is worth 130 hard: the deal's price is its own hard price to the nearest five, the
  // full worth when dearer, nothing when free.
  struct Case {
    Price price;
    int hard;
  };
  // 98 goes up to 100 and 92 down to 90. 200 is more than the reward's worth, so it becomes 130.
  // 776 soft comes out as 95 hard, which is why the soft part of the result is zero in each case.
  const Case cases[] = {{Price::Hard(98), 100},
                        {Price::Hard(92), 90},
                        {Price::Soft(776), 95},
                        {Price::Hard(200), 130},
                        {Price::Hard(0), 0}};
  for (const Case& c : cases) {
    auto offer = Offer("Deal", c.price, "rwd_hard", "DailyDeal");
    const Price p = DailyDealStoreOfferWidget::CalculatePrice(*offer);
    EXPECT_EQ(p.hard, c.hard) << c.price.soft << "/" << c.price.hard;
    EXPECT_EQ(p.soft, 0);
  }
}

TEST_F(StoreMenuTest, ACurrencyPurchaseClaimsBeforeTheCallbackAndRecordsOneSaleWhenTheLimitIsReached) {
  {
    // 500 hard is enough for both cases, which cost 100 each.
    const Reward hard(0, 500, 0, 0, 0, 0);
    W().EarnReward(&hard, "test");
  }
  struct Case {
    int limit;
    size_t records;
  };
  // With a limit of 1 the single purchase uses the offer up, so one sale is recorded and the
  // button goes. With a limit of 2 the same purchase leaves one over, so nothing is recorded and
  // the button stays.
  for (const Case& c : {Case{1, 1}, Case{2, 0}}) {
    // Emptied for each case, so the size below counts only the records of the purchase just made.
    PlayerData().storeInfo.data.salePurchaseHistory.clear();
    auto offer = Offer("Sale " + std::to_string(c.limit), Price::Hard(100), "rwd_soft");
    offer->isSaleActivated = true;
    offer->purchaseLimit = c.limit;
    auto* w = Card(offer);
    // Starts at -1 so that a callback which did not run can be told from one that ran before the
    // claim and saw 0.
    int amountAtCallback = -1;
    w->onPurchaseComplete = [&](const auto& o, const Reward& r, engine::Vector3) {
      amountAtCallback = o->purchaseAmount;
      EXPECT_EQ(r.soft, 1000);
    };
    const int64_t soft = W().softAmount();
    w->OnClickBuy();
    EXPECT_EQ(amountAtCallback, 1) << "claimed, then the callback";
    EXPECT_EQ(W().softAmount(), soft + 1000);
    EXPECT_EQ(PlayerData().storeInfo.data.salePurchaseHistory.size(), c.records) << c.limit;
    EXPECT_EQ(w->purchaseButton->gameObject().activeSelf(), c.limit != 1) << "a used-up offer hides its button";
  }
}

TEST_F(StoreMenuTest, AMoneyPurchaseCallsBackBeforeItClaims) {
  // The catalogue's file name may include a folder, so the file's parent is created, not just the
  // content folder.
  fs::create_directories((content_ / platform::purchases::ProductCatalog::kFileName).parent_path());
  Write(platform::purchases::ProductCatalog::kFileName,
        R"({"products": [{"id": "com.zarnoth.glimra.medal.0.a", "type": "Consumable", "price": "1.99"}]})");
  Catalogue(",,,,,,,Gold,Gold/Title,,iap,1.99,,,,,,rwd_medal_0,Coins,iap,1,1,store front,yes,,,,medal.0,,,,,,,\n");
  testkit::TempDir storeDir{"store-local"};
  platform::purchases::LocalStore::SetStoreDir(storeDir.path().string());
  platform::purchases::LocalStore::Options options;
  platform::PlatformObjects objects;
  // The local store is put in place before Purchases::instance() is called, and a few frames pass
  // before the click. The catalogue file and the store folder are ready by then as well.
  objects.purchasing = std::make_shared<platform::purchases::LocalStore>(std::move(options));
  glimra::testkit::FreshPlatform(std::move(objects));
  Purchases::instance();
  Frames(3);
  // FromParts(199, 2) is 199 with two decimals, 1.99, the same price as in the product file and
  // the catalogue row. The soft and hard parts are zero, so this is a purchase for money alone.
  auto offer = Offer("Gold", Price(0, 0, ZarnothUtils::Decimal::FromParts(199, 2), {}, "", ""), "rwd_medal_0");
  offer->offerType = OfferType::IAP;
  offer->productName = "medal.0";
  auto* w = Card(offer);
  int amountAtCallback = -1;
  w->onPurchaseComplete = [&](const auto& o, const Reward&, engine::Vector3) { amountAtCallback = o->purchaseAmount; };
  w->OnClickBuy();
  // A money purchase is finished over frames, unlike the currency one, which is done when
  // OnClickBuy returns. Waiting for purchaseAmount waits for the claim, the later of the two
  // events, so the callback's value is already recorded.
  engine::Engine::StepUntil([&] { return offer->purchaseAmount > 0; }, 240);
  EXPECT_EQ(amountAtCallback, 0) << "the callback, then the claim";
  EXPECT_EQ(offer->purchaseAmount, 1);
  // The platform holding the local store is replaced and the store folder setting cleared before
  // storeDir goes out of scope at the end of the test.
  glimra::testkit::FreshPlatform();
  platform::purchases::LocalStore::SetStoreDir("");
}

// The wallet starts without hard currency, so the price is out of reach. Two frames leave room for
// a late callback, and the balance must still be zero, not below it.
TEST_F(StoreMenuTest, AnOfferThePlayerCannotAffordIsNeitherBoughtNorClaimed) {
  auto offer = Offer("Dear", Price::Hard(100000), "rwd_soft");
  auto* w = Card(offer);
  bool called = false;
  w->onPurchaseComplete = [&](const auto&, const Reward&, engine::Vector3) { called = true; };
  w->OnClickBuy();
  Frames(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(offer->purchaseAmount, 0);
  EXPECT_EQ(W().hardAmount(), 0);
}

TEST_F(StoreMenuTest, TheCardLooksAgainASecondAfterShowingAndStopsOnceItsOfferIsNoLongerCurrent) {
  auto offer = Offer("Once", Price::Hard(10), "rwd_soft");
  offer->purchaseLimit = 1;
  auto* w = Card(offer);
  // Changed directly on the offer, so nothing tells the card. Only its own repeated look can
  // notice that the limit of 1 is reached.
  offer->purchaseAmount = 1;
  // At 60 frames a second this is half a second, too early for the first look. The 50 frames after
  // it bring the total to 80, past the one-second mark.
  Frames(30);
  EXPECT_TRUE(w->purchaseButton->gameObject().activeSelf()) << "no look before a second";
  Frames(50);
  EXPECT_FALSE(w->purchaseButton->gameObject().activeSelf());
  EXPECT_TRUE(offer->isLocked);

  auto gone = Offer("Gone", Price::Hard(10), "rwd_soft");
  gone->purchaseLimit = 1;
  auto* other = Card(gone);
  // Takes out the offer that Card has just added. The card still exists and 80 frames pass, yet
  // neither the button nor the offer's lock changes.
  PlayerData().storeInfo.data.currentStoreOffers.pop_back();
  gone->purchaseAmount = 1;
  Frames(80);
  EXPECT_TRUE(other->purchaseButton->gameObject().activeSelf()) << "not current: left as it was";
  EXPECT_FALSE(gone->isLocked);
}

// Calls the visibility check by hand with a lower and an upper bound around the card's height. The
// first range begins 1000 above the card and must not count; the three that follow contain it and
// must give one event between them.
TEST_F(StoreMenuTest, ACardCountsOneImpressionHoweverOftenItComesIntoView) {
  Analytics::Init();
  Analytics::EnableAnalytics();
  auto offer = Offer("Seen", Price::Hard(10), "rwd_soft");
  auto* w = Card(offer);
  const float y = w->transform().position().y;
  w->CheckOfferImpression(y + 1000, y + 2000);
  EXPECT_FALSE(w->didCountImpression) << "out of view";
  for (int i = 0; i < 3; ++i) w->CheckOfferImpression(y - 1000, y + 1000);
  EXPECT_TRUE(w->didCountImpression);
  int impressions = 0;
  std::ifstream in(engine::Application::PersistentDataPath() + "/" + platform::AnalyticsSink::fileName);
  // The result is read from the analytics file, so this also checks that the event was written and
  // not only that the card's flag was set.
  for (std::string line; std::getline(in, line);)
    if (line.find("\"offer\"") != std::string::npos && line.find("impression") != std::string::npos) ++impressions;
  EXPECT_EQ(impressions, 1);
  glimra::testkit::FreshPlatform();
}

// The two corners cover both outcomes: one name has a PNG in the content folder, the other has no
// file. The missing one must hide its image and log its key, while the other corner still shows.
TEST_F(StoreMenuTest, ACardShowsTheDrawnStorePictureWhenNoBundleHoldsItAndLogsOneThatIsNowhere) {
  fs::create_directories(content_ / "UI" / "Store");
  const std::vector<engine::Color32> pixels(4 * 2, engine::Color32{200, 100, 50, 255});
  // The picture is 4 wide and 2 high, so a sprite width of 4 later shows that this very file was
  // loaded.
  ASSERT_TRUE(engine::WritePNG((content_ / "UI" / "Store" / "corner_drawn.png").string(), 4, 2, pixels.data()));
  auto offer = Offer("Pictured", Price::Hard(10), "rwd_soft");
  offer->backgroundTopCorner = "corner_drawn";
  offer->backgroundBottomCorner = "corner_nowhere";
  auto* w = Card(offer);
  ASSERT_NE(w, nullptr);
  // Card has only called SetupWidget. Initialize is called here by the test, with the card itself
  // as the component, and five frames follow before the pictures are checked.
  w->Initialize(engine::Handle<engine::Component>(w), offer, nullptr, "store");
  Frames(5);
  ASSERT_NE(w->backgroundTopCorner, nullptr);
  EXPECT_TRUE(w->backgroundTopCorner->gameObject().activeSelf());
  ASSERT_NE(w->backgroundTopCorner->sprite, nullptr);
  EXPECT_EQ(w->backgroundTopCorner->sprite->texture->width(), 4);
  ASSERT_NE(w->backgroundBottomCorner, nullptr);
  EXPECT_FALSE(w->backgroundBottomCorner->gameObject().activeSelf());
  EXPECT_TRUE(Logged("Unable to load asset with key Store/corner_nowhere."));
}

// ---------------------------------------------------------------- the screen

class StoreScreenTest : public StoreMenuTest {
 protected:
  // Adds a catalogue and 500 hard to the base set-up. The priorities fix the order of the cards
  // within each section, and Soft Pack, at 100 hard, is the one the purchase tests buy. No row
  // belongs to the NoAds section, which leaves it with its title alone.
  void SetUp() override {
    StoreMenuTest::SetUp();
    Catalogue(Row("Nitro Pack 1", "hard", "10", "rwd_nitro", "Consumables", 1) +
              Row("Large Nitro", "hard", "25", "rwd_nitro", "Consumables", 2) +
              Row("Nitro Coin Pack", "soft", "800", "rwd_nitro", "Consumables", 3) +
              Row("Large Rewind", "hard", "40", "rwd_rewind", "Consumables", 4) +
              Row("Rest Of World Pack", "soft", "270", "rwd_soft", "Consumables", 5) +
              Row("Common Mod Chest", "hard", "60", "rwd_soft", "ModChests", 1) +
              Row("Legendary Mod Chest", "hard", "400", "rwd_soft", "ModChests", 2) +
              Row("Soft Pack", "hard", "100", "rwd_soft", "Coins", 1));
    {
      const Reward hard(0, 500, 0, 0, 0, 0);
      W().EarnReward(&hard, "test");
    }
  }
  // Opens the menu, then calls Init and steps the engine until its promise is done, so a test
  // starts with the cards and advert buttons already placed.
  StoreMenu* Open() {
    auto* store = Menu<StoreMenu>::Open();
    EXPECT_NE(store, nullptr);
    bool ready = false;
    store->Init().Done([&] { ready = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return ready; }, 120));

    EXPECT_TRUE(engine::Engine::StepUntil([&] { return ready; }, 120));
    Settle();
    return store;
  }
  // Lists a section's children in order by offer name or advert button. The title is neither, so
  // it is left out, and a child's place in this list is one less than its index under the root.
  static std::vector<std::string> Children(engine::Transform* root, const StoreMenu& m) {
    std::vector<std::string> names;
    for (engine::Transform* c : root->children()) {
      if (auto* w = c->gameObject().GetComponent<StoreOfferWidget>()) names.push_back(w->storeOffer->offerName);
      if (m.adWidgetNitro && c == &m.adWidgetNitro->transform()) names.push_back("ad nitro");
      if (m.adWidgetRewind && c == &m.adWidgetRewind->transform()) names.push_back("ad rewind");
      if (m.adWidgetModChest && c == &m.adWidgetModChest->transform()) names.push_back("ad modchest");
    }
    return names;
  }
};

// Child 4 is the fourth name listed, after the three nitro offers. The reordering then ties each
// button to an offer instead of an index: the nitro one follows Large Nitro and the rewind one
// follows Large Rewind.
TEST_F(StoreScreenTest, InitPlacesTheAdvertButtonsAtTheirChildrenAndTheOrderingMovesThemAfterTheirOffers) {
  StoreMenu* m = Open();
  // The title is child 0; the advert buttons go to children 4 and 8 (past the end: last).
  EXPECT_EQ(Children(m->storeOfferConsumablesRoot, *m),
            (std::vector<std::string>{"Nitro Pack 1", "Large Nitro", "Nitro Coin Pack", "ad nitro", "Large Rewind",
                                      "Rest Of World Pack", "ad rewind"}));
  EXPECT_EQ(Children(m->storeOfferModChestsRoot, *m),
            (std::vector<std::string>{"Common Mod Chest", "Legendary Mod Chest", "ad modchest"}));
  // Eleven seconds of frames, enough for the screen's later ordering to have run.
  Frames(11 * 60);
  EXPECT_EQ(Children(m->storeOfferConsumablesRoot, *m),
            (std::vector<std::string>{"Nitro Pack 1", "Large Nitro", "ad nitro", "Nitro Coin Pack", "Large Rewind",
                                      "ad rewind", "Rest Of World Pack"}));
  EXPECT_TRUE(m->storeOfferConsumablesRoot->gameObject().activeSelf());
  EXPECT_FALSE(m->storeOfferNoAdsRoot->gameObject().activeSelf()) << "a section with its title only is hidden";
}

// A purchase throws the celebration's pieces from where it was bought; they are gone soon after.
TEST_F(StoreScreenTest, APurchaseThrowsTheCelebrationFromTheCardBoughtAndItClearsAway) {
  StoreMenu* m = Open();
  // An empty list would let the loops below pass without checking anything.
  ASSERT_FALSE(m->buyCelebrationParticles.empty());
  StoreOfferWidget* w = nullptr;
  for (StoreOfferWidget* card : m->addedStoreOfferWidgets)
    if (card->storeOffer->offerName == "Soft Pack") w = card;
  ASSERT_NE(w, nullptr);
  Frames(2);
  for (engine::ParticleSystem* p : m->buyCelebrationParticles) EXPECT_EQ(p->particleCount(), 0);
  w->OnClickBuy();
  // One frame is enough for the pieces to appear while they are still within 40 units of where
  // they started; a longer wait would let them spread.
  Frames(1);
  const engine::Vector3 at = m->buyCelebrationParticlesParent->position();
  for (engine::ParticleSystem* p : m->buyCelebrationParticles) {
    EXPECT_EQ(p->particleCount(), kCelebrationPieces);
    for (const engine::Particle& piece : p->particles()) {
      // Pieces are converted to world coordinates so that they can be compared with the world
      // position of the celebration's parent.
      const engine::Vector3 where = p->WorldPosition(piece);
      EXPECT_NEAR(where.x, at.x, 40);
      EXPECT_NEAR(where.y, at.y, 40);
    }
  }
  Frames(2 * 60);
  for (engine::ParticleSystem* p : m->buyCelebrationParticles) EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(StoreScreenTest, APurchaseStopsRefreshesUntilTheScreenIsLeftHoweverItIsLeft) {
  StoreMenu* m = Open();
  StoreOfferWidget* w = nullptr;
  for (StoreOfferWidget* card : m->addedStoreOfferWidgets)
    if (card->storeOffer->offerName == "Soft Pack") w = card;
  ASSERT_NE(w, nullptr);
  w->OnClickBuy();
  EXPECT_FALSE(m->isAllowingUpdates);
  EXPECT_EQ(m->celebrations, 1);
  // Asking while updates are stopped must not lose the request: after two frames the flag is still
  // set, neither dropped nor carried out.
  m->RequestStoreUpdate();
  Frames(2);
  EXPECT_TRUE(m->isRequestingStoreUpdate) << "the request waits";
  // Back by the bar, not the close button: the next opening still refreshes.
  m->Close();
  Settle();
  Frames(3);
  EXPECT_TRUE(m->isAllowingUpdates);
}

// The developer functions: emptied daily deals refresh the store only while it is the screen shown.
TEST_F(StoreScreenTest, ResettingTheDailyDealsRefreshesTheStoreWhileItIsShown) {
  StoreMenu* m = Open();
  // A reference to the player's live data, so the emptying done by the developer function shows up
  // here directly.
  auto& deals = PlayerData().storeInfo.data.currentDailyDealOfferIds;
  deals = {"Soft Pack"};
  DebugFunctions().ResetDailyDeals();
  EXPECT_TRUE(deals.empty());
  EXPECT_TRUE(m->isRequestingStoreUpdate);
  Frames(1);
  EXPECT_FALSE(m->isRequestingStoreUpdate) << "refreshed";
  m->Close();
  Settle();
  // The same call after closing: the flag was cleared by the refresh above, so it can only be set
  // now if the closed store was asked again.
  DebugFunctions().ResetDailyDeals();
  EXPECT_FALSE(m->isRequestingStoreUpdate) << "a store not shown was asked to refresh";
}

TEST_F(StoreScreenTest, AScrollWaitsForTheThirdFrameEndAndAMissingOfferScrollsToTheTop) {
  StoreMenu* m = Open();
  // With the usual limits the scroll rect could pull the content back by itself, and that would
  // look like the scroll under test.
  m->scrollRect->movementType = engine::ScrollRect::MovementType::Unrestricted;
  m->storeOfferRoot->SetAnchoredPosition({0, 500});
  auto missing = std::make_shared<StoreOffer>();
  missing->offerName = "Nowhere";
  m->ScrollToOffer(missing);
  // After two frames the content is still at 500; two more take it past the third frame's end, and
  // it is at 0 with the request cleared.
  Frames(2);
  EXPECT_EQ(m->storeOfferRoot->anchoredPosition().y, 500);
  Frames(2);
  EXPECT_EQ(m->storeOfferRoot->anchoredPosition().y, 0) << "no card: the top";
  EXPECT_FALSE(m->scrollToTop);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- components

class StoreComponentsTest : public StoreMenuTest {
 protected:
  // Builds a carousel by hand with its content root, two views and the given number of items. The
  // views are assigned before SetItems is called. The items are plain objects with the same name,
  // since the tests look only at the current index.
  UICarousel* Carousel(int items) {
    auto root = engine::CreateUIObject("carousel-canvas");
    root->AddComponent<engine::Canvas>();
    auto* box = engine::AsRect(*engine::CreateUIObject("UICarousel", &root->transform()));
    auto* c = box->gameObject().AddComponent<UICarousel>();
    c->contentRoot = engine::AsRect(*engine::CreateUIObject("Content", box));
    for (const char* name : {"ViewA", "ViewB"}) {
      auto* view = engine::CreateUIObject(name, box)->AddComponent<UICarouselView>();
      // The fifth letter of the name, A or B, decides which of the two fields gets the view.
      view->group = view->gameObject().AddComponent<engine::CanvasGroup>();
      (name[4] == 'A' ? c->viewA : c->viewB) = view;
    }
    std::vector<engine::RectTransform*> list;
    for (int i = 0; i < items; ++i) list.push_back(engine::AsRect(*engine::CreateUIObject("Item", box)));
    c->SetItems(list);
    return c;
  }
};

TEST_F(StoreComponentsTest, TheCarouselStepsEveryFourSecondsAndWaitsTwoAfterATouch) {
  UICarousel* one = Carousel(1);
  Frames(5 * 60);
  EXPECT_EQ(one->currentItemIndex, 0) << "one item never cycles";

  UICarousel* c = Carousel(3);
  // 180 frames are three seconds, still on the first item; 62 more make 242, just past the 240
  // that four seconds take.
  Frames(3 * 60);
  EXPECT_EQ(c->currentItemIndex, 0);
  Frames(62);
  EXPECT_EQ(c->currentItemIndex, 1) << "four seconds";
  // A finger held for three seconds, lifted at 3 s into the period: the next step waits 2 s.
  Frames(60);
  engine::Input::InjectTouch(3, engine::TouchPhase::Began, {10, 10});
  // With the 62 frames since the last step, holding for 180 goes past four seconds, so a step
  // would have been due without the finger down.
  Frames(3 * 60);
  EXPECT_EQ(c->currentItemIndex, 1) << "held";
  engine::Input::InjectTouch(3, engine::TouchPhase::Ended, {10, 10});
  // After release, 90 frames are 1.5 seconds and change nothing; 40 more make 130, past the
  // two-second wait.
  Frames(90);
  EXPECT_EQ(c->currentItemIndex, 1) << "less than two seconds after the touch";
  Frames(40);
  EXPECT_EQ(c->currentItemIndex, 2);
  // The step came only about ten frames earlier, so this swipe is ignored. After 30 more frames,
  // half a second, the same swipe is taken and goes back from 2 to 1.
  c->SwipeRight();
  EXPECT_EQ(c->currentItemIndex, 2) << "a swipe right after a step waits 0.3 s";
  Frames(30);
  c->SwipeRight();
  EXPECT_EQ(c->currentItemIndex, 1);
}

TEST_F(StoreComponentsTest, TheSectionCountdownShowsDaysOrTheTimeAndHidesOnceOver) {
  // The format is set here so that the expected text does not depend on the shipped translations.
  LocalizationManager::SetTerm("General/TimeDays", "{0} days");
  auto box = engine::CreateUIObject("section");
  auto* section = box->AddComponent<StoreSectionWithCountdown>();
  section->countdownText = engine::CreateUIObject("label", &box->transform())->AddComponent<engine::Text>();
  using ZarnothUtils::TimeSpan;
  struct Case {
    TimeSpan left;
    const char* text;
    bool shown;
  };
  // Exactly one day is shown in days and one second less as a clock. 3.5 days are cut to 3, not
  // rounded up. The last case expects the text of the case before it, because an ended countdown
  // hides the section without writing, so the order of the rows matters.
  const Case cases[] = {{TimeSpan::FromDays(1), "1 days", true},
                        {TimeSpan::FromSeconds(23 * 3600 + 59 * 60 + 59), "23:59:59", true},
                        {TimeSpan::FromDays(3.5), "3 days", true},
                        {TimeSpan::FromSeconds(-1), "3 days", false}};
  for (const Case& c : cases) {
    section->endTime = StoreManager::serverTime() + c.left;
    section->RefreshCountdown();
    EXPECT_EQ(section->countdownText->text(), c.text) << c.left.ticks;
    EXPECT_EQ(box->activeSelf(), c.shown) << c.left.ticks;
  }
  // An end time of MinValue is treated differently from one that has passed: the text is cleared
  // instead of being left as it was.
  section->endTime = ZarnothUtils::DateTime::MinValue();
  section->RefreshCountdown();
  EXPECT_EQ(section->countdownText->text(), "");
}

TEST_F(StoreComponentsTest, RewardLabelsShowOnlyTheAmountsThereAreAndTheSledsTier) {
  auto box = engine::CreateUIObject("labels");
  auto* labels = box->AddComponent<RewardLabelsComponent>();
  // Takes the component's two pointers by reference and fills them with a new section and a text
  // beneath it, so each call below wires up one kind of reward.
  auto section = [&](engine::GameObject*& g, engine::Text*& t) {
    g = engine::CreateUIObject("section", &box->transform()).Get();
    t = engine::CreateUIObject("text", &g->transform())->AddComponent<engine::Text>();
  };
  section(labels->sledSection, labels->sledSectionText);
  section(labels->goldSection, labels->goldSectionText);
  section(labels->silverSection, labels->silverSectionText);
  section(labels->nitroSection, labels->nitroSectionText);
  section(labels->rewindSection, labels->rewindSectionText);
  // Only soft currency and one item are set. The silver section must show 250, and the amounts
  // left at zero must hide their sections.
  Reward r;
  r.soft = 250;
  r.itemRewards = {{"bike_10", 1}};
  labels->Init(r);
  EXPECT_TRUE(labels->silverSection->activeSelf());
  EXPECT_EQ(labels->silverSectionText->text(), "250");
  EXPECT_FALSE(labels->goldSection->activeSelf());
  EXPECT_FALSE(labels->nitroSection->activeSelf());
  EXPECT_FALSE(labels->rewindSection->activeSelf());
  // Compared with the store manager's own answer rather than a fixed value, so the label and the
  // item's type must agree whichever way bike_10 is classed.
  EXPECT_EQ(labels->sledSection->activeSelf(), StoreManager::GetItemType("bike_10") == StoreManager::ItemType::Bike);
}

}  // namespace
