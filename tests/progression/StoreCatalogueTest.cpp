// The store catalogue's tables: cell kinds, the texts of kinds, sections, promotions and metrics,
// the row checks, the graphics join, offer identity, the product lookups and the part comparison.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Log.h"
#include "garage/BikePart.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "shared/StoreTables.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// One layout line: 35 cells, the given ones (1-based columns) filled.
std::string Row(const std::map<int, std::string>& cells) {
  // Cells are joined in column order and a gap still gets its comma, so {{8, "Bare"}} becomes
  // seven commas, Bare and 27 more commas. A key outside 1 to kLayoutCells is dropped without
  // notice.
  std::string line;
  for (int c = 1; c <= StoreManager::kLayoutCells; ++c) {
    if (c > 1) line += ",";
    // A bare comma inside a cell would shift every later column, so such a cell is quoted and
    // Monday,Friday stays one cell. Quotes inside a cell are not escaped, so the texts given here
    // should not contain any.
    if (auto it = cells.find(c); it != cells.end())
      line += it->second.find(',') == std::string::npos ? it->second : "\"" + it->second + "\"";
  }
  return line;
}

std::vector<uint8_t> Table(const std::vector<std::string>& rows) {
  std::string text = glimra::testkit::kStoreLayoutHeader;
  for (const auto& r : rows) text += r + "\n";
  return {text.begin(), text.end()};
}

// StoreManager is reached through static calls, so offers loaded by one test would still be there
// for the next. Resetting both before and after each test keeps the tests independent of their
// order.
class StoreCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshProgression();
  }
  void TearDown() override { glimra::testkit::FreshProgression(); }

  // Loads a catalogue of one row and returns its offer. The reference points at the object the
  // catalogue holds, so read it before another load or reset. A failed load is reported with
  // EXPECT because ASSERT only works in functions that return void.
  const StoreOffer& LoadOne(const std::map<int, std::string>& cells) {
    // The first argument is the graphics table. With nullptr there is no join, and only the layout
    // row fills the offer.
    const auto loaded = StoreManager::LoadFromBytes(nullptr, Table({Row(cells)}));
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    // Static because a reference to it is returned. When the load leaves no offer, the caller
    // compares against this default one and fails normally, where back() on an empty list would be
    // undefined behaviour.
    static const StoreOffer none;
    return StoreManager::GetAllStoreOffers().empty() ? none : *StoreManager::GetAllStoreOffers().back();
  }
};

// Almost every column gets a distinctive value, so a cell read into the wrong field shows up as a
// mismatch in one of the checks below.
TEST_F(StoreCatalogueTest, CellsOfEveryKind) {
  LogCapture log;
  const StoreOffer& o = LoadOne({{1, "all"},
                                 {2, "Monday,Friday"},
                                 {3, "15:30"},
                                 {4, "1h 30m"},
                                 {5, "Sale"},
                                 {6, "winter"},
                                 {7, "12"},
                                 {8, "Coins A"},
                                 {9, "CoinsTitle"},
                                 {10, "CoinsDesc"},
                                 {11, "HARD"},
                                 {12, "120.9"},
                                 {13, "$9.99"},
                                 {14, "Min Player Level"},
                                 {15, "5"},
                                 {16, "sled"},
                                 {17, "sled 4 rare"},
                                 {18, "rwd_medal_1"},
                                 {19, "Coins"},
                                 {20, "Regular"},
                                 {21, "3"},
                                 {22, "2.5"},
                                 {23, "Both Repeated"},
                                 {24, "Y"},
                                 {25, "yes"},
                                 {26, "2"},
                                 {27, "30"},
                                 {28, "medal.1"},
                                 {29, "store_offer_1"},
                                 {30, "2"},
                                 {31, "TRUE"},
                                 {32, "no"},
                                 {33, "US,FR"},
                                 {34, "NL"},
                                 {35, "ignored"}});
  EXPECT_EQ(o.week1, "all");
  EXPECT_EQ(o.day, "Monday,Friday");
  // Times may be written as a clock, here 15:30, or in units, as in the 1h 30m of the next check.
  // Both end up as a TimeSpan.
  EXPECT_EQ(o.timeOfDay, ZarnothUtils::TimeSpan::FromParts(0, 15, 30, 0));
  EXPECT_EQ(o.duration, ZarnothUtils::TimeSpan::FromParts(0, 1, 30, 0));
  // One activation cell drives two flags. "Sale" sets this one and must leave the timer event flag
  // off.
  EXPECT_TRUE(o.isSaleActivated);
  EXPECT_FALSE(o.isTimerEventActivated);
  EXPECT_EQ(o.eventName, "winter");
  EXPECT_EQ(o.offerName, "Coins A");
  EXPECT_EQ(o.nameLocKey, "StoreOffers/CoinsTitle");
  EXPECT_EQ(o.descLocKey, "StoreOffers/CoinsDesc");
  EXPECT_EQ(o.price.hard, 120);  // cut, not rounded
  EXPECT_EQ(o.price.soft, 0);
  // A dollar amount is turned into hard currency at 25 per dollar: 9.99 * 25 = 249.75. The
  // fraction is kept here, while the price in column 12 loses its own.
  EXPECT_EQ(o.overrideHcValue.ToString(), "249.75");
  EXPECT_EQ(o.firstSegmentationMetric, SegmentationMetric::MinLevel);
  EXPECT_EQ(o.firstSegmentationAmount, 5);
  // A sled condition packs two values into its amount cell. "sled 4 rare" gives tier 4 and rarity
  // Rare, and the plain amount stays 0, so code using this metric has to read the tier and rarity
  // fields.
  EXPECT_EQ(o.secondSegmentationMetric, SegmentationMetric::Sled);
  EXPECT_EQ(o.secondSegmentationBikeTier, 4);
  EXPECT_EQ(o.secondSegmentationRarityType, static_cast<int32_t>(BikePartRarity::Rare));
  EXPECT_EQ(o.secondSegmentationAmount, 0);
  EXPECT_EQ(o.rewardKey, "rwd_medal_1");
  EXPECT_EQ(o.section, "Coins");
  EXPECT_EQ(o.offerType, OfferType::Regular);
  EXPECT_EQ(o.sectionPriority, 3);
  // The template is kept as text, so 2.5 is accepted here, although the priority one column
  // earlier must be a whole number.
  EXPECT_EQ(o.offerTemplate, "2.5");
  EXPECT_EQ(o.specialBehaviour, OfferSpecialBehaviour::BothRepeated);
  // The yes/no cells take several spellings: Y, yes and TRUE all count as true in this row, and
  // "no" as false.
  EXPECT_TRUE(o.repeatable);
  EXPECT_TRUE(o.isExclusionary);
  EXPECT_EQ(o.purchaseLimit, 2);
  EXPECT_EQ(o.percentageOff, 30);
  EXPECT_EQ(o.productName, "medal.1");
  EXPECT_EQ(o.abTestKey, "store_offer_1");
  EXPECT_EQ(o.abTestValue, 2);
  EXPECT_TRUE(o.needServerTime);
  EXPECT_FALSE(o.iapDiscountAvailable);
  EXPECT_EQ(o.includedCountries, "US,FR");
  EXPECT_EQ(o.excludedCountries, "NL");
  // No layout column holds an end time or a count of purchases, so a freshly loaded offer has the
  // defaults for both.
  EXPECT_EQ(o.endTime, ZarnothUtils::DateTime::MinValue());
  EXPECT_EQ(o.purchaseAmount, 0);
}

// A row with nothing but a name must still load. Each empty cell falls back to its field's
// default, and of the fallbacks checked here the offer type is the one expected to be logged.
TEST_F(StoreCatalogueTest, EmptyCellsGiveDefaults) {
  LogCapture log;
  const StoreOffer& o = LoadOne({{8, "Bare"}});
  EXPECT_EQ(o.nameLocKey, "");  // no prefix on an empty term
  EXPECT_EQ(o.offerType, OfferType::Regular);
  // The message ends with the text that was not recognised, which is empty here, so the check
  // stops after the colon and space.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not find a offerType for string: "));
  EXPECT_EQ(o.specialBehaviour, OfferSpecialBehaviour::None);
  EXPECT_EQ(o.firstSegmentationMetric, SegmentationMetric::None);
  EXPECT_TRUE(o.price.isZero());
  EXPECT_EQ(o.duration.ticks, 0);
  EXPECT_EQ(o.purchaseLimit, 0);
  EXPECT_FALSE(o.isSaleActivated || o.isTimerEventActivated);
}

// Each lookup turns free text from the sheet into an enum value without regard to case, and each
// has its own fallback for text it does not know. A new enum value needs its text added to the
// matching lookup, or its rows quietly get the fallback.
TEST_F(StoreCatalogueTest, TextTables) {
  struct TypeCase {
    const char* text;
    OfferType type;
    bool logged;
  };
  // Known words give their type silently. Empty and unknown text both give Regular and log an
  // error, so an unlabelled row still loads as an ordinary offer.
  for (const auto& c : std::vector<TypeCase>{{"iap", OfferType::IAP, false},
                                             {"IAP", OfferType::IAP, false},
                                             {"Freebie", OfferType::Freebie, false},
                                             {"subscription", OfferType::Subscription, false},
                                             {"banner", OfferType::Banner, false},
                                             {"", OfferType::Regular, true},
                                             {"Gift", OfferType::Regular, true}}) {
    // The capture is made anew for each case. A message left over from an earlier case would
    // otherwise make a later check of c.logged wrong.
    LogCapture log;
    EXPECT_EQ(StoreManager::GetOfferType(c.text), c.type) << c.text;
    EXPECT_EQ(log.Contains(LogLevel::Error, "Could not find a offerType for string: "), c.logged) << c.text;
  }
  {
    LogCapture log;
    StoreManager::GetOfferType("Gift");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "string: gift"));  // lower-cased
  }

  struct BehaviourCase {
    const char* text;
    OfferSpecialBehaviour behaviour;
  };
  // The words must match exactly apart from case: "pop-up" is known, but "popup" without the
  // hyphen falls back to None, as does an empty cell.
  for (const auto& c : std::vector<BehaviourCase>{{"neither", OfferSpecialBehaviour::None},
                                                  {"No", OfferSpecialBehaviour::None},
                                                  {"", OfferSpecialBehaviour::None},
                                                  {"Store Front", OfferSpecialBehaviour::StoreFront},
                                                  {"pop-up", OfferSpecialBehaviour::Popup},
                                                  {"both", OfferSpecialBehaviour::Both},
                                                  {"BOTH REPEATED", OfferSpecialBehaviour::BothRepeated},
                                                  {"always show", OfferSpecialBehaviour::AlwaysShow},
                                                  {"can be owned", OfferSpecialBehaviour::CanBeOwned},
                                                  {"no main menu", OfferSpecialBehaviour::DontShowInMainMenu},
                                                  {"popup", OfferSpecialBehaviour::None}})
    EXPECT_EQ(StoreManager::GetSpecialBehaviour(c.text), c.behaviour) << c.text;

  using S = StoreManager::StoreSection;
  struct SectionCase {
    const char* text;
    S section;
  };
  // SpecialOffer is both a known section and the fallback. Empty text gives it, and so does
  // "special offer", whose space keeps it from matching the known word.
  for (const auto& c : std::vector<SectionCase>{{"SpecialOffer", S::SpecialOffer},
                                                {"", S::SpecialOffer},
                                                {"hidden", S::Hidden},
                                                {"DailyDeal", S::DailyDeal},
                                                {"propass", S::ProPass},
                                                {"SeasonPass", S::SeasonPass},
                                                {"NoAds", S::NoAds},
                                                {"Coins", S::Coins},
                                                {"consumables", S::Consumables},
                                                {"LimitedOffer", S::LimitedOffer},
                                                {"Carousel", S::Carousel},
                                                {"ModChests", S::ModChests},
                                                {"special offer", S::SpecialOffer}})
    EXPECT_EQ(StoreManager::ConvertStringToSection(c.text), c.section) << c.text;
  // The comparison follows the same conversion, so empty text counts as SpecialOffer and not as a
  // section that matches nothing. The case of the text does not matter either.
  EXPECT_TRUE(StoreManager::CompareStringToSection("", S::SpecialOffer));
  EXPECT_FALSE(StoreManager::CompareStringToSection("", S::Coins));
  EXPECT_TRUE(StoreManager::CompareStringToSection("COINS", S::Coins));

  struct MetricCase {
    const char* text;
    SegmentationMetric metric;
  };
  // The texts are whole phrases and do not always resemble the enum names: "battle pass no
  // premium" stands for BattlePassPremiumNotActive. A partial phrase such as "level" gives None,
  // the same result as an empty cell.
  for (const auto& c :
       std::vector<MetricCase>{{"", SegmentationMetric::None},
                               {"max track", SegmentationMetric::MaxTrackCompleted},
                               {"Min Track", SegmentationMetric::MinTrackCompleted},
                               {"min track zone 1", SegmentationMetric::MinTrackCompletedZone1},
                               {"winning streak", SegmentationMetric::CareerWinningStreak},
                               {"versus losing streak", SegmentationMetric::VersusLosingStreak},
                               {"battle pass active or grace", SegmentationMetric::BattlePassActiveOrGrace},
                               {"battle pass no premium", SegmentationMetric::BattlePassPremiumNotActive},
                               {"daily deal", SegmentationMetric::DailyDeal},
                               {"max date", SegmentationMetric::MaxDate},
                               {"level", SegmentationMetric::None}})
    EXPECT_EQ(StoreManager::GetSegmentationMetric(c.text), c.metric) << c.text;

  // Rarity falls back to Common for empty or unknown text, so a misspelt rarity does not stop
  // anything.
  EXPECT_EQ(StoreManager::GetBikePartRarity("EPIC"), BikePartRarity::Epic);
  EXPECT_EQ(StoreManager::GetBikePartRarity(""), BikePartRarity::Common);
  EXPECT_EQ(StoreManager::GetBikePartRarity("mythic"), BikePartRarity::Common);
  EXPECT_TRUE(StoreManager::GetMainMenuShowCurrencies("YES"));
  // This lookup is stricter than the flags of the layout table: "YES" counts but "true" does not,
  // while TRUE in layout column 31 is accepted.
  EXPECT_FALSE(StoreManager::GetMainMenuShowCurrencies("true"));
}

// Covers the cells that hold numbers in more than one notation. Empty text gives zero in these
// parsers, while text that cannot be read throws, which is what lets a load name the faulty cell.
TEST_F(StoreCatalogueTest, PricesOverridesLimitsAndAmounts) {
  struct PriceCase {
    const char* kind;
    const char* amount;
    int32_t soft, hard;
    const char* dollars;
  };
  // The kind decides which single field receives the amount, and the others stay 0. Soft and hard
  // prices are whole numbers cut toward zero, so 50.7 becomes 50 and -2.5 becomes -2, where
  // rounding down would give -3. Dollar prices keep their cents.
  for (const auto& c : std::vector<PriceCase>{{"hard", "50.7", 0, 50, "0"},
                                              {"hard", "-2.5", 0, -2, "0"},
                                              {"Soft", "800", 800, 0, "0"},
                                              {"IAP", "1.99", 0, 0, "1.99"},
                                              {"", "5", 0, 0, "0"},
                                              {"gems", "5", 0, 0, "0"}}) {
    const Price p = StoreManager::GetPrice(c.kind, *ZarnothUtils::Decimal::Parse(c.amount));
    EXPECT_EQ(p.soft, c.soft) << c.kind;
    EXPECT_EQ(p.hard, c.hard) << c.kind;
    EXPECT_EQ(p.csvDollarPrice, *ZarnothUtils::Decimal::Parse(c.dollars)) << c.kind;
  }
  {
    // An unknown kind yields a zero price rather than an exception, so the log entry with the
    // kind's name is the sign that something was off.
    LogCapture log;
    StoreManager::GetPrice("gems", 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could no find price of type gems"));
  }

  // The dollar sign goes wherever it stands; the rest is a dollar amount.
  struct OverrideCase {
    const char* text;
    const char* hard;
  };
  // Without a dollar sign the number is already hard currency and is kept, as with 120. With one
  // it is multiplied by 25, so $2 gives 50, and 9.99 gives 249.75 with the sign before or after
  // it.
  for (const auto& c :
       std::vector<OverrideCase>{{"", "0"}, {"120", "120"}, {"$9.99", "249.75"}, {"9.99$", "249.75"}, {"$2", "50"}})
    EXPECT_EQ(StoreManager::ParseOverrideHcValue(c.text), *ZarnothUtils::Decimal::Parse(c.hard)) << c.text;
  // A lone dollar sign leaves no number to read once the sign is taken away. It throws, unlike an
  // empty cell, which gives 0.
  EXPECT_ANY_THROW(StoreManager::ParseOverrideHcValue("$"));
  EXPECT_ANY_THROW(StoreManager::ParseOverrideHcValue("ten"));

  // An empty cell, a dash and a plain 0 all give the same limit of 0, so later code cannot tell
  // them apart.
  for (const char* none : {"", "-", "0"}) EXPECT_EQ(StoreManager::ParsePurchaseLimit(none), 0) << none;
  EXPECT_EQ(StoreManager::ParsePurchaseLimit("3"), 3);

  // One cell takes three forms: a whole number, a date, or a sled with tier and rarity. A number
  // fills only the amount and leaves the tier at 0.
  const auto number = StoreManager::ParseSegmentationAmount("1500");
  EXPECT_EQ(number.amount, 1500);
  EXPECT_EQ(number.bikeTier, 0);
  // 5000000000 is above the largest 32-bit value, 2147483647, so this fails if the amount is ever
  // narrowed. The tick counts used for dates need the same room.
  const auto big = StoreManager::ParseSegmentationAmount("5000000000");
  EXPECT_EQ(big.amount, 5000000000LL);
  // A date is taken as midnight UTC and stored as the ticks of the matching local time. The
  // expected value makes the same conversion, so the check holds in whatever time zone the machine
  // runs.
  const auto date = StoreManager::ParseSegmentationAmount("2024-03-01");
  EXPECT_EQ(date.amount,
            ZarnothUtils::DateTime(2024, 3, 1, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc).ToLocalTime().Ticks());
  const auto sled = StoreManager::ParseSegmentationAmount("sled 4 rare");
  EXPECT_EQ(sled.amount, 0);
  EXPECT_EQ(sled.bikeTier, 4);
  EXPECT_EQ(sled.rarity, BikePartRarity::Rare);
  EXPECT_EQ(StoreManager::ParseSegmentationAmount("").amount, 0);
  // A sled needs both tier and rarity, so "sled 4" is an error and gets no default rarity. A date
  // with month 13 throws as well and is not read as 0.
  EXPECT_ANY_THROW(StoreManager::ParseSegmentationAmount("sled 4"));
  EXPECT_ANY_THROW(StoreManager::ParseSegmentationAmount("2024-13-01"));
}

// These checks look at how cells fit together, not at whether each can be read. A row that breaks
// a rule is reported but still becomes an offer, unlike a row with an unreadable cell, which ends
// the load.
TEST_F(StoreCatalogueTest, RowChecksAreLoggedAndRowsKept) {
  struct Case {
    std::map<int, std::string> cells;
    const char* problem;  // nullptr: none
  };
  // Each faulty row breaks exactly one rule, as the loop expects a single problem. Row D, for
  // example, carries a duration of 2h so that the missing-duration rule of row F stays out of it.
  // Row B shows that a price of kind iap needs a product name even when the type cell is empty.
  const std::vector<Case> cases = {
      {{{8, "A"}, {20, "iap"}}, "Offer with type IAP does not have a product name - A</color>"},
      {{{8, "B"}, {11, "iap"}, {12, "0.99"}}, "Offer with type IAP does not have a product name - B"},
      {{{8, "C"}, {20, "iap"}, {28, "medal.0"}}, nullptr},
      {{{8, "D"}, {5, "event"}, {3, "10:00"}, {4, "2h"}},
       "Offer cannot be started by event and have a starting time - D"},
      {{{8, "E"}, {5, "Event"}, {24, "yes"}, {4, "2h"}},
       "Offer is event activated but also repeatable, when the timer runs out it may still be there - E"},
      {{{8, "F"}, {5, "event"}, {6, "x"}}, "Offers timer is event activated, but there is no duration - F"},
      {{{8, "G"}, {5, "sale"}, {6, "x"}, {3, "1h"}}, "Sale activated offers must not have a starting time - G"},
      {{{8, "H"}, {5, "sale"}, {6, "x"}, {4, "1h"}}, "Sale activated offers must not have a duration - H"},
      {{{8, "I"}, {5, "SALE"}}, "Sale activated offers must have an event name - I"},
      {{{8, "J"}, {5, "sale"}, {6, "x"}}, nullptr},
  };
  for (const auto& c : cases) {
    // Starting from an empty catalogue makes the size check below count this case's row alone.
    glimra::testkit::FreshProgression();
    LogCapture log;
    // The problems are collected apart from the log because the log also holds other errors. Row J
    // has an empty type, which logs the type fallback, yet its problem list must be empty.
    std::vector<std::string> problems;
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, Table({Row(c.cells)}), &problems));
    EXPECT_EQ(StoreManager::GetAllStoreOffers().size(), 1u);
    if (c.problem) {
      ASSERT_EQ(problems.size(), 1u) << c.cells.at(8);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
      // rfind with position 0 can only match at the very start, so this tests for a prefix. Row
      // A's expected text ends with the closing tag, which shows that the offer's name is the last
      // thing inside the markup.
      EXPECT_EQ(problems[0].rfind("<color=red>", 0), 0u);
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
    } else {
      // problems[0] is evaluated only when the expectation fails, and then the list has an
      // element, so the empty list of a good row is never indexed.
      EXPECT_TRUE(problems.empty()) << c.cells.at(8) << ": " << problems[0];
    }
  }
}

// An unreadable cell ends the load at its row. Offers from the rows before it stay in the
// catalogue, so a caller that gets an error must not assume that the catalogue is empty.
TEST_F(StoreCatalogueTest, BadCellsStopTheLoadKeepingEarlierRows) {
  struct Case {
    int column;
    const char* text;
    const char* name;
  };
  // The name is the column's title as the error message quotes it, which need not match a field
  // name. The price "1,5" reaches the parser as one cell because Row quotes it, so the number
  // itself is refused there and not the column count.
  for (const auto& c : std::vector<Case>{{7, "x", "Id"},
                                         {21, "1.5", "Priority"},
                                         {27, "ten", "Percentage off"},
                                         {30, "a", "A/B value"},
                                         {15, "sled 4", "Amount 1"},
                                         {26, "many", "Purchase limit"},
                                         {12, "1,5", "Price"},
                                         {13, "$x", "Hard value"}}) {
    glimra::testkit::FreshProgression();
    LogCapture log;
    // The faulty row stands between two good ones. That shows both halves of the rule: the row
    // before it is kept and the row after it is not read.
    const auto result = StoreManager::LoadFromBytes(
        nullptr, Table({Row({{8, "Good"}}), Row({{8, "Bad"}, {c.column, c.text}}), Row({{8, "After"}})}));
    ASSERT_FALSE(result) << c.column;
    // The header is line 1, so the bad row is line 3.
    EXPECT_NE(result.error().find(std::string("Store Layout.csv line 3: column \"") + c.name + "\""), std::string::npos)
        << result.error();
    // An ASSERT is needed because the next check indexes the first offer.
    ASSERT_EQ(StoreManager::GetAllStoreOffers().size(), 1u) << c.column;
    EXPECT_EQ(StoreManager::GetAllStoreOffers()[0]->offerName, "Good");
  }
}

// Graphics rows are matched to offers by offer name. When a name occurs twice, the first row
// supplies everything and the second is not used to fill gaps or overwrite values.
TEST_F(StoreCatalogueTest, GraphicsJoinFirstRowWins) {
  // The two Pack rows disagree in the background, the overlay and the currencies flag, so taking
  // the later row would show up in the checks below.
  const std::string graphics =
      "Offer name,Background,Overlay,Top corner,Bottom corner,Extra text,Extra text 2,Main menu currencies,"
      "Main menu image,Base discount,Sticker,Notes\n"
      "Pack,bg1,ov1,top1,bot1,Extra,Raw,Yes,menu1,y,x2,\n"
      "Pack,bg2,ov2,,,,,no,,,,\n";
  const std::vector<uint8_t> g(graphics.begin(), graphics.end());
  ASSERT_TRUE(StoreManager::LoadFromBytes(&g, Table({Row({{8, "Pack"}}), Row({{8, "Other"}})})));
  const auto& pack = *StoreManager::GetAllStoreOffers()[0];
  EXPECT_EQ(pack.backgroundOverrideLayer1, "bg1");
  EXPECT_EQ(pack.backgroundOverrideLayer2, "ov1");
  EXPECT_EQ(pack.backgroundTopCorner, "top1");
  EXPECT_EQ(pack.backgroundBottomCorner, "bot1");
  EXPECT_EQ(pack.extraTextKey, "StoreOffers/Extra");
  // Despite its name this field gets the same StoreOffers/ prefix as the extra text key: Raw
  // becomes StoreOffers/Raw.
  EXPECT_EQ(pack.extraTextRaw, "StoreOffers/Raw");
  EXPECT_TRUE(pack.mainMenuShowCurrencies);
  EXPECT_EQ(pack.mainMenuImage, "menu1");
  EXPECT_TRUE(pack.showBaseDiscount);
  EXPECT_EQ(pack.sticker, "x2");
  const auto& other = *StoreManager::GetAllStoreOffers()[1];
  // An offer without a graphics row keeps empty texts and false flags; the missing match is not an
  // error.
  EXPECT_EQ(other.backgroundOverrideLayer1, "");
  EXPECT_FALSE(other.mainMenuShowCurrencies);
  // Asking for an unknown name directly also gives empty settings, so callers need no check before
  // reading the result.
  EXPECT_EQ(StoreManager::GetGraphicsSettings("Nobody").sticker, "");
}

// Equality and hash follow the content of an offer, not how it is labelled. Two rows that differ
// only in the columns changed here count as the same offer.
TEST_F(StoreCatalogueTest, RowsEqualButForNamesAreOneOffer) {
  LogCapture log;
  // Most identity cells are left empty in the base row, so the loop further down can fill them one
  // at a time and compare the result against it.
  const std::map<int, std::string> base = {{8, "One"}, {9, "T"},    {10, "D1"},    {11, "soft"},   {12, "500"},
                                           {13, "10"}, {18, "rwd"}, {19, "Coins"}, {20, "regular"}};
  auto renamed = base;
  renamed[8] = "Two";
  renamed[10] = "D2";  // the description takes no part either
  // The hard currency override and, on the next line, the sale product flag are left out of the
  // identity as well, so editing either does not turn a row into a new offer.
  renamed[13] = "20";
  renamed[32] = "yes";
  ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, Table({Row(base), Row(renamed)})));
  const auto& offers = StoreManager::GetAllStoreOffers();
  EXPECT_TRUE(*offers[0] == *offers[1]);
  EXPECT_EQ(offers[0]->GetHashCode(), offers[1]->GetHashCode());

  // Each identity field tells offers apart.
  struct Change {
    int column;
    const char* text;
  };
  // Each entry changes one cell of the base row. A cell counts even where it has no effect yet:
  // column 17 sets the second amount although no second metric is given, and column 6 names an
  // event on a row without activation.
  for (const auto& c : std::vector<Change>{{1, "1"},    {2, "Monday"}, {3, "1h"},    {4, "1h"},
                                           {6, "e"},    {9, "U"},      {12, "501"},  {14, "min player level"},
                                           {15, "3"},   {17, "2"},     {18, "rwd2"}, {19, "Hidden"},
                                           {21, "1"},   {22, "2"},     {23, "both"}, {24, "yes"},
                                           {25, "yes"}, {26, "1"},     {27, "5"},    {28, "p"},
                                           {29, "k"},   {30, "1"},     {31, "yes"},  {33, "US"},
                                           {34, "FR"}}) {
    auto changed = base;
    changed[c.column] = c.text;
    // The reset makes offers 0 and 1 the two rows of this case and not those of an earlier one.
    glimra::testkit::FreshProgression();
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, Table({Row(base), Row(changed)})));
    const auto& pair = StoreManager::GetAllStoreOffers();
    EXPECT_FALSE(*pair[0] == *pair[1]) << "column " << c.column;
    // Checked apart from equality because the two can drift: a field added to the comparison but
    // not to the hash would pass the line above and fail here. Unequal offers may share a hash in
    // principle, but these pairs do not.
    EXPECT_NE(pair[0]->GetHashCode(), pair[1]->GetHashCode()) << "column " << c.column;
  }
}

// Saves keep the hash: it must never move.
TEST_F(StoreCatalogueTest, KnownHash) {
  // An offer with no field set still has a fixed hash other than zero. It pins the starting value
  // and the way defaults are mixed in, so a change to either shows here first.
  StoreOffer blank;
  EXPECT_EQ(blank.GetHashCode(), 1015297441);
  // This offer mixes texts, an enum, a decimal, a negative amount, a time span, a flag and a whole
  // number, so a change in how one of these kinds is hashed moves the result.
  StoreOffer o;
  o.nameLocKey = "StoreOffers/Coins";
  o.offerType = OfferType::IAP;
  o.price.csvDollarPrice = *ZarnothUtils::Decimal::Parse("1.99");
  o.rewardKey = "rwd_medal_0";
  o.firstSegmentationAmount = -2;
  o.duration = ZarnothUtils::TimeSpan::FromParts(0, 1, 0, 0);
  o.repeatable = true;
  o.sectionPriority = 3;
  o.productName = "medal.0";
  o.sticker = "x2";
  EXPECT_EQ(o.GetHashCode(), 951564704);
  // Text is hashed by the store's own function with a fixed result. std::hash would not do, as its
  // values may differ between standard libraries and even between runs.
  EXPECT_EQ(StoreOfferHash::OfText("medal.0"), -627155678);
}

// Several rows may sell the same product to different groups of players, so a product name alone
// does not identify an offer. The lookups gather the rows with that product and let the segment
// conditions decide.
TEST_F(StoreCatalogueTest, ProductLookups) {
  LogCapture log;
  // Each row has its own reward key and price, so the results show which row was chosen. The rows
  // limited to level 0 are out of segment for the fresh player, and "Odd" has a product name that
  // itself ends in .a.
  ASSERT_TRUE(StoreManager::LoadFromBytes(
      nullptr, Table({Row({{8, "Gold Young"},
                           {11, "iap"},
                           {12, "1.99"},
                           {14, "max player level"},
                           {15, "0"},
                           {18, "rwd_young"},
                           {20, "iap"},
                           {28, "medal.0"}}),
                      Row({{8, "Gold"}, {11, "iap"}, {12, "2.49"}, {18, "rwd_gold"}, {20, "iap"}, {28, "medal.0"}}),
                      Row({{8, "Odd"}, {11, "iap"}, {12, "4.99"}, {18, "rwd_odd"}, {20, "iap"}, {28, "odd.key.a"}}),
                      Row({{8, "Twin 1"},
                           {11, "iap"},
                           {12, "1"},
                           {14, "max player level"},
                           {15, "0"},
                           {18, "rwd_t1"},
                           {20, "iap"},
                           {28, "twin"}}),
                      Row({{8, "Twin 2"},
                           {11, "iap"},
                           {12, "2"},
                           {14, "max player level"},
                           {15, "0"},
                           {18, "rwd_t2"},
                           {20, "iap"},
                           {28, "twin"}})})));
  // The first candidate within its segment: a level-1 player is past "max level 0".
  EXPECT_EQ(StoreManager::GetIapRewardKeySegmented("com.zarnoth.glimra.medal.0.a"), "rwd_gold");
  // The price lookup makes the same choice as the reward lookup, so it gives 2.49 from "Gold" and
  // not 1.99 from the earlier "Gold Young". It takes the short product name, without prefix or
  // ending.
  EXPECT_EQ(StoreManager::GetCsvIapDollarPrice("medal.0").ToString(), "2.49");
  // No short-key match: the id without the prefix.
  EXPECT_EQ(StoreManager::GetIapRewardKeySegmented("com.zarnoth.glimra.odd.key.a"), "rwd_odd");
  // Two candidates, neither in segment: the first in catalogue order (a paid product never grants
  // an empty pack), with the warning.
  log.Clear();
  EXPECT_EQ(StoreManager::GetIapRewardKeySegmented("com.zarnoth.glimra.twin.a"), "rwd_t1");
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "We could not find the correct IAP offer with product name: com.zarnoth.glimra.twin.a"));
  // An unknown product costs zero and leaves a warning. Callers should treat a zero price as "not
  // found" and not as a free offer.
  EXPECT_TRUE(StoreManager::GetCsvIapDollarPrice("unknown.9").isZero());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "We could not find the correct IAP offer with productName: unknown.9"));
}

// The result is a set of parallel lists: index i of the keys, differences, current values and stat
// types belongs to the same stat.
TEST_F(StoreCatalogueTest, CompareParts) {
  BikePart a, b;
  a.type = BikePartType::Engine;
  b.type = BikePartType::Engine;
  a.speed = 10;
  b.speed = 4;
  a.traction = 0;
  b.traction = 0;  // both zero: no entry
  a.weight = 0;
  b.weight = 7;
  // Equal values still get an entry as long as they are not zero, with a difference of 0. Only a
  // stat that is zero on both parts is left out.
  a.handling = 3;
  b.handling = 3;
  LogCapture log;
  auto c = StoreManager::CompareParts(a, b);
  EXPECT_EQ(c.statLocalizeKey, (std::vector<std::string>{"Speed", "Weight", "Handling"}));
  // Differences are the first part minus the second: speed 10 - 4 = 6 and weight 0 - 7 = -7.
  // Swapping the arguments flips the signs and also changes the current values, which come from
  // the first part.
  EXPECT_EQ(c.statDifferences, (std::vector<int32_t>{6, -7, 0}));
  EXPECT_EQ(c.statCurrent, (std::vector<int32_t>{10, 0, 3}));
  EXPECT_EQ(c.statTypes,
            (std::vector<BikePartStat>{BikePartStat::Speed, BikePartStat::Weight, BikePartStat::Handling}));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "You should not compare"));
  // Only the type changes, so the warning below can come from nothing else, and the same three
  // entries are expected again.
  b.type = BikePartType::Skis;
  c = StoreManager::CompareParts(a, b);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "You should not compare parts of different types."));
  EXPECT_EQ(c.statLocalizeKey.size(), 3u);  // the comparison goes on
}

}  // namespace
