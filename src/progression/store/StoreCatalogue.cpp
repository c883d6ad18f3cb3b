/*
 * Turns two content tables, offer looks and offer layout, into the list of offers the store sells,
 * and finds the offer behind a store product id. The list, the looks by offer name, the daily deal
 * state and the clock offset live in one catalogue inside the progression object, which the static
 * methods here read and change. Looks have to be loaded before the layout, because a layout row
 * copies its look into the offer while it is read. Cell texts pass through small parsers: a
 * malformed amount refuses the row, whereas an unknown word is mostly logged and replaced by a
 * default. A reset empties the list, loads both tables again and only then sets up the offers'
 * time spans.
 */
#include "progression/store/StoreCatalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <sstream>

#include "core/Log.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Errors.h"
#include "foundation/util/StringExt.h"
#include "garage/BikePart.h"
#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

namespace {

// Returned by reference, so changes made through it are seen by the other functions here at once.
StoreCatalogue::Catalogue& catalogue() { return Progression().store; }

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes outside ASCII.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Accepts one optional sign followed by at least one digit, so "-5" and "+5" pass while "" and "-"
// do not. Range is not checked here; ParseSegmentationAmount deals with numbers that are too long.
bool IsWholeNumber(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size()) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "yyyy-MM-dd", or none.
std::optional<DateTime> ParseDate(const std::string& s) {
  // The length test comes first because the fixed positions used here and below exist only in a
  // text of ten characters.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  // The loop above has proved these positions to be digits, and four digits fit an int, so
  // std::stoi cannot throw here.
  const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
  // The month is tested before DaysInMonth is called with it. The day limit depends on the year:
  // "2023-02-29" is refused and "2024-02-29" is accepted.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DateTime::DaysInMonth(y, m)) return std::nullopt;
  return DateTime(y, m, d, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
}

using ZarnothUtils::ContentTable;
using ZarnothUtils::CSVTab;

ZarnothUtils::ContentTableDef GraphicsTable() {
  ZarnothUtils::ContentTableDef def;
  // ReadGraphicsRow asks for its cells by these exact titles, so a renamed column has to change in
  // both places.
  def.columns = {"Offer name",      "Background",    "Overlay",      "Top corner",
                 "Bottom corner",   "Extra text",    "Extra text 2", "Main menu currencies",
                 "Main menu image", "Base discount", "Sticker"};
  def.exactWidth = false;
  return def;
}

ZarnothUtils::ContentTableDef LayoutTable() {
  ZarnothUtils::ContentTableDef def;
  // ReadLayoutRow looks its cells up by these titles, so the two have to be kept in step.
  def.columns = {"Weeks",
                 "Days",
                 "Time of day",
                 "Duration",
                 "Activation",
                 "Event",
                 "Id",
                 "Offer name",
                 "Title",
                 "Description",
                 "Price kind",
                 "Price",
                 "Hard value",
                 "Metric 1",
                 "Amount 1",
                 "Metric 2",
                 "Amount 2",
                 "Reward key",
                 "Section",
                 "Type",
                 "Priority",
                 "Template",
                 "Special behaviour",
                 "Repeatable",
                 "Exclusionary",
                 "Purchase limit",
                 "Percentage off",
                 "Product",
                 "A/B key",
                 "A/B value",
                 "Needs server time",
                 "Sale product",
                 "Included countries",
                 "Excluded countries"};
  def.exactWidth = false;
  return def;
}

// A cell read by one of the catalogue's own parsers; a text it refuses names the line and column.
template <typename Parse>
auto Parsed(const ContentTable::Row& row, const char* column, Parse parse) {
  // Only FormatError is turned into a refusal with the column's title; another exception type
  // thrown by the parser passes through unchanged.
  try {
    return parse(row.Text(column));
  } catch (const ZarnothUtils::FormatError& e) {
    row.Refuse(std::string("column \"") + column + "\": " + e.what());
  }
}

StoreCatalogue::StoreGraphicsSettings ReadGraphicsRow(const ContentTable::Row& row) {
  StoreCatalogue::StoreGraphicsSettings g;
  g.backgroundOverride = row.Text("Background");
  g.backgroundOverlay = row.Text("Overlay");
  g.backgroundTopCorner = row.Text("Top corner");
  g.backgroundBottomCorner = row.Text("Bottom corner");
  g.extraTextKey = row.LocalizationKey("Extra text", "", CSVTab::StoreOffers);
  g.extraTextRaw = row.LocalizationKey("Extra text 2", "", CSVTab::StoreOffers);
  g.mainMenuShowCurrencies = StoreCatalogue::GetMainMenuShowCurrencies(row.Text("Main menu currencies"));
  g.mainMenuImage = row.Text("Main menu image");
  g.showBaseDiscount = row.Bool("Base discount");
  g.sticker = row.Text("Sticker");
  return g;
}

void ReadGraphicsRows(const ContentTable& table) {
  auto& map = catalogue().nameToGraphicsPair;
  for (const ContentTable::Row& row : table.rows()) {
    std::string name = row.Text("Offer name");
    // The first row for a name wins, whether it came from this table or from an earlier read,
    // since the map is not cleared here. The test also comes before the row's other cells are
    // read, so a repeated row is skipped without parsing them.
    if (map.count(name) != 0) continue;
    map.emplace(std::move(name), ReadGraphicsRow(row));
  }
}

// The same line, colour tag included, goes to the log and, when the caller passed a list, to that
// list. A null list means log only.
void Problem(std::vector<std::string>* problems, const std::string& head, const std::string& offerName) {
  const std::string line = "<color=red>" + head + offerName + "</color>";
  engine::Log::Error(line);
  if (problems) problems->push_back(line);
}

// The row checks: logged, the row is kept.
void CheckRow(const StoreOffer& o, std::vector<std::string>* problems) {
  // The checks are independent, so one row can report several problems: a sale offer with a
  // starting time, a duration and no event name yields three lines.
  const std::string& n = o.offerName;
  // A dollar price counts as IAP whatever the type says. The product name matters because
  // FindIapOffer matches on it when it looks for the offer behind a product id.
  if ((o.offerType == OfferType::IAP || o.price.csvDollarPrice > ZarnothUtils::Decimal()) && o.productName.empty())
    Problem(problems, "Offer with type IAP does not have a product name - ", n);
  if (o.isTimerEventActivated && o.hasTimeOfDay())
    Problem(problems, "Offer cannot be started by event and have a starting time - ", n);
  if (o.isTimerEventActivated && o.repeatable && o.eventName.empty())
    Problem(problems, "Offer is event activated but also repeatable, when the timer runs out it may still be there - ",
            n);
  if (o.isTimerEventActivated && !o.hasDuration())
    Problem(problems, "Offers timer is event activated, but there is no duration - ", n);
  if (o.isSaleActivated && o.hasTimeOfDay())
    Problem(problems, "Sale activated offers must not have a starting time - ", n);
  if (o.isSaleActivated && o.hasDuration()) Problem(problems, "Sale activated offers must not have a duration - ", n);
  if (o.isSaleActivated && o.eventName.empty())
    Problem(problems, "Sale activated offers must have an event name - ", n);
}

// Works in three steps: read the cells, convert the texts to enums and prices, then copy in the
// look stored under the offer's name. Malformed amounts refuse the row in the first step; the
// problems found by CheckRow are only reported.
StoreCatalogue::OfferPtr ReadLayoutRow(const ContentTable::Row& row, std::vector<std::string>* problems) {
  auto o = std::make_shared<StoreOffer>();
  o->week1 = row.Text("Weeks");
  // Blanks go here, not when the windows are computed: the day is part of the offer's identity.
  o->day = row.Text("Days");
  o->day.erase(std::remove_if(o->day.begin(), o->day.end(), [](unsigned char ch) { return std::isspace(ch); }),
               o->day.end());
  o->timeOfDay = row.Duration("Time of day");
  o->duration = row.Duration("Duration");
  // Lowercased here so that the comparisons with "sale" and "event" further down ignore case.
  const std::string activation = Lower(row.Text("Activation"));
  o->eventName = row.Text("Event");
  (void)row.Int("Id");
  o->offerName = row.Text("Offer name");
  o->nameLocKey = row.LocalizationKey("Title", "", CSVTab::StoreOffers);
  o->descLocKey = row.LocalizationKey("Description", "", CSVTab::StoreOffers);
  const std::string priceKind = row.Text("Price kind");
  // The amount is parsed whatever the price kind is, so a malformed price refuses the row even
  // when its kind is blank.
  const auto priceAmount = Parsed(row, "Price", StoreCatalogue::ParseDecimalCell);
  o->overrideHcValue = Parsed(row, "Hard value", StoreCatalogue::ParseOverrideHcValue);
  const std::string firstMetric = row.Text("Metric 1");
  const auto firstAmount = Parsed(row, "Amount 1", StoreCatalogue::ParseSegmentationAmount);
  const std::string secondMetric = row.Text("Metric 2");
  const auto secondAmount = Parsed(row, "Amount 2", StoreCatalogue::ParseSegmentationAmount);
  o->rewardKey = row.Text("Reward key");
  o->section = row.Text("Section");
  const std::string type = row.Text("Type");
  o->sectionPriority = row.Int("Priority");
  o->offerTemplate = row.Text("Template");
  const std::string behaviour = row.Text("Special behaviour");
  o->repeatable = row.Bool("Repeatable");
  o->isExclusionary = row.Bool("Exclusionary");
  o->purchaseLimit = Parsed(row, "Purchase limit", StoreCatalogue::ParsePurchaseLimit);
  o->percentageOff = row.Int("Percentage off");
  o->productName = row.Text("Product");
  o->abTestKey = row.Text("A/B key");
  o->abTestValue = row.Int("A/B value");
  o->needServerTime = row.Bool("Needs server time");
  o->iapDiscountAvailable = row.Bool("Sale product");
  o->includedCountries = row.Text("Included countries");
  o->excludedCountries = row.Text("Excluded countries");

  // These conversions do not refuse a row: a text they do not know is logged and becomes Regular
  // or None.
  o->offerType = StoreCatalogue::GetOfferType(type);
  o->specialBehaviour = StoreCatalogue::GetSpecialBehaviour(behaviour);
  o->firstSegmentationMetric = StoreCatalogue::GetSegmentationMetric(firstMetric);
  o->secondSegmentationMetric = StoreCatalogue::GetSegmentationMetric(secondMetric);
  // An amount cell holds either a number or date, or a tier with a rarity. The fields belonging to
  // the other form keep the defaults of SegmentationAmount.
  o->firstSegmentationAmount = firstAmount.amount;
  o->firstSegmentationBikeTier = firstAmount.bikeTier;
  o->firstSegmentationRarityType = static_cast<int32_t>(firstAmount.rarity);
  o->secondSegmentationAmount = secondAmount.amount;
  o->secondSegmentationBikeTier = secondAmount.bikeTier;
  o->secondSegmentationRarityType = static_cast<int32_t>(secondAmount.rarity);
  o->price = StoreCatalogue::GetPrice(priceKind, priceAmount);
  // An activation other than "sale" or "event" leaves both flags false and is not logged.
  o->isSaleActivated = activation == "sale";
  o->isTimerEventActivated = activation == "event";
  // Has to follow the assignments of type, price and activation flags, because the checks read
  // them from the finished offer.
  CheckRow(*o, problems);

  // The look is copied by value, so a graphics table read later does not change offers already
  // built. A name without a graphics row gets default settings.
  const auto g = StoreCatalogue::GetGraphicsSettings(o->offerName);
  o->backgroundOverrideLayer1 = g.backgroundOverride;
  o->backgroundOverrideLayer2 = g.backgroundOverlay;
  o->backgroundTopCorner = g.backgroundTopCorner;
  o->backgroundBottomCorner = g.backgroundBottomCorner;
  o->extraTextKey = g.extraTextKey;
  o->extraTextRaw = g.extraTextRaw;
  o->mainMenuShowCurrencies = g.mainMenuShowCurrencies;
  o->mainMenuImage = g.mainMenuImage;
  o->showBaseDiscount = g.showBaseDiscount;
  o->sticker = g.sticker;
  return o;
}

void ReadLayoutRows(const ContentTable& table, std::vector<std::string>* problems) {
  // Rows are appended, so a caller that reads the table again has to empty the list first, as
  // LoadStoreOffers does.
  for (const ContentTable::Row& row : table.rows()) catalogue().allStoreOffers.push_back(ReadLayoutRow(row, problems));
}

// The shipped reward tables, and the pro pass as the store section holds it.
class TableRewards final : public StoreRewardSource {
 public:
  // While the store section is not loaded, the answer is false and its data is not consulted.
  // Expiry is judged by the plain server time, without the offset from addServerTime.
  bool HasActiveProPass() const override {
    const auto& store = PlayerData().storeInfo;
    return store.isLoaded && store.data.HasActiveProPass(ZarnothUtils::TimeUtil::serverTime());
  }
  std::optional<Reward> GetReward(const std::string& key) const override { return CSVRewardManager::GetReward(key); }
  std::optional<Reward> GetAllRewards(const std::string& key) const override {
    return CSVRewardManager::GetAllRewards(key);
  }
  bool IsBattlePassPremium(const std::string& key) const override {
    return BattlePassPremium::IsBattlePassPremium(key);
  }
};

}  // namespace

// --- table texts ---

OfferType StoreCatalogue::GetOfferType(const std::string& text) {
  // After lowercasing, the whole text has to match. A blank type is not a silent default: it is
  // logged as an error and becomes Regular.
  const std::string t = Lower(text);
  if (t == "regular") return OfferType::Regular;
  if (t == "freebie") return OfferType::Freebie;
  if (t == "iap") return OfferType::IAP;
  if (t == "subscription") return OfferType::Subscription;
  if (t == "banner") return OfferType::Banner;
  engine::Log::Error("Could not find a offerType for string: " + t);
  return OfferType::Regular;
}

OfferSpecialBehaviour StoreCatalogue::GetSpecialBehaviour(const std::string& text) {
  const std::string t = Lower(text);
  // Blank, "neither" and "no" are the accepted ways to write None. An unknown text also ends as
  // None, but with an error in the log.
  if (t.empty() || t == "neither" || t == "no") return OfferSpecialBehaviour::None;
  if (t == "store front") return OfferSpecialBehaviour::StoreFront;
  if (t == "pop-up") return OfferSpecialBehaviour::Popup;
  if (t == "both") return OfferSpecialBehaviour::Both;
  if (t == "both repeated") return OfferSpecialBehaviour::BothRepeated;
  if (t == "always show") return OfferSpecialBehaviour::AlwaysShow;
  if (t == "can be owned") return OfferSpecialBehaviour::CanBeOwned;
  if (t == "no main menu") return OfferSpecialBehaviour::DontShowInMainMenu;
  engine::Log::Error("Could not find a specialBehaviour for string: " + t);
  return OfferSpecialBehaviour::None;
}

SegmentationMetric StoreCatalogue::GetSegmentationMetric(const std::string& text) {
  // Names are written in lower case because the cell is lowercased before the comparison; an entry
  // with a capital would never match. The blank entry lets an unused metric cell mean None without
  // an error.
  static const std::pair<const char*, SegmentationMetric> kTexts[] = {
      {"", SegmentationMetric::None},
      {"min trophies reached", SegmentationMetric::MinTrophies},
      {"max trophies reached", SegmentationMetric::MaxTrophies},
      {"min player level", SegmentationMetric::MinLevel},
      {"max player level", SegmentationMetric::MaxLevel},
      {"min zone unlocked", SegmentationMetric::MinZone},
      {"max zone unlocked", SegmentationMetric::MaxZone},
      {"max track", SegmentationMetric::MaxTrackCompleted},
      {"min track", SegmentationMetric::MinTrackCompleted},
      {"min track zone 1", SegmentationMetric::MinTrackCompletedZone1},
      {"min worst bike part", SegmentationMetric::MinWorstBikePartTier},
      {"max worst bike part", SegmentationMetric::MaxWorstBikePartTier},
      {"min days since login", SegmentationMetric::MinDaysSinceLastLogin},
      {"max days since login", SegmentationMetric::MaxDaysSinceLastLogin},
      {"consecutive login days", SegmentationMetric::LoginStreak},
      {"versus winning streak", SegmentationMetric::VersusWinningStreak},
      {"versus losing streak", SegmentationMetric::VersusLosingStreak},
      {"winning streak", SegmentationMetric::CareerWinningStreak},
      {"losing streak", SegmentationMetric::CareerLosingStreak},
      {"sled", SegmentationMetric::Sled},
      {"zone finished", SegmentationMetric::ZoneFinished},
      {"battle pass active", SegmentationMetric::BattlePassActive},
      {"battle pass active or grace", SegmentationMetric::BattlePassActiveOrGrace},
      {"battle pass premium", SegmentationMetric::BattlePassPremiumActive},
      {"battle pass no premium", SegmentationMetric::BattlePassPremiumNotActive},
      {"min date", SegmentationMetric::MinDate},
      {"max date", SegmentationMetric::MaxDate},
      {"daily deal", SegmentationMetric::DailyDeal},
  };
  const std::string t = Lower(text);
  for (const auto& [name, metric] : kTexts)
    if (t == name) return metric;
  engine::Log::Error("Could not find Segmentation metric of type: " + t);
  return SegmentationMetric::None;
}

BikePartRarity StoreCatalogue::GetBikePartRarity(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "rare") return BikePartRarity::Rare;
  if (t == "epic") return BikePartRarity::Epic;
  if (t == "legendary") return BikePartRarity::Legendary;
  // "common", a blank and an unknown word all end here, and none of them is logged.
  return BikePartRarity::Common;
}

StoreCatalogue::StoreSection StoreCatalogue::ConvertStringToSection(const std::string& text) {
  // Entries have to be lower case, as the text is lowercased first. Inner blanks are kept, so
  // "ModChests" matches while "Mod Chests" is logged and becomes SpecialOffer.
  static const std::pair<const char*, StoreSection> kTexts[] = {
      {"hidden", StoreSection::Hidden},
      {"specialoffer", StoreSection::SpecialOffer},
      {"", StoreSection::SpecialOffer},
      {"dailydeal", StoreSection::DailyDeal},
      {"propass", StoreSection::ProPass},
      {"seasonpass", StoreSection::SeasonPass},
      {"noads", StoreSection::NoAds},
      {"coins", StoreSection::Coins},
      {"consumables", StoreSection::Consumables},
      {"limitedoffer", StoreSection::LimitedOffer},
      {"carousel", StoreSection::Carousel},
      {"modchests", StoreSection::ModChests},
  };
  const std::string t = Lower(text);
  for (const auto& [name, section] : kTexts)
    if (t == name) return section;
  engine::Log::Error("Could not find a store section for string: " + t);
  return StoreSection::SpecialOffer;
}

bool StoreCatalogue::CompareStringToSection(const std::string& sectionName, StoreSection section) {
  // Gives the same answer as the blank entry in ConvertStringToSection, without the search. An
  // unknown name also compares equal to SpecialOffer, and it logs an error on each comparison.
  if (sectionName.empty()) return section == StoreSection::SpecialOffer;
  return ConvertStringToSection(sectionName) == section;
}

bool StoreCatalogue::GetMainMenuShowCurrencies(const std::string& text) { return Lower(text) == "yes"; }

// Fills at most one of the hard, soft and dollar amounts, according to the kind; the others keep
// their defaults. A blank kind gives a default price silently, an unknown one gives it with an
// error.
Price StoreCatalogue::GetPrice(const std::string& kind, const ZarnothUtils::Decimal& amount) {
  const std::string k = Lower(kind);
  Price p;
  // Cut towards zero to a whole amount.
  auto whole = [&amount] {
    // Drops one decimal digit per step of scale: 4.99, held as mantissa 499 with scale 2, goes
    // 499, 49, 4. Integer division cuts towards zero, so -4.99 gives -4.
    int64_t m = amount.mantissa();
    for (int32_t i = 0; i < amount.scale(); ++i) m /= 10;
    // Clamped before the narrowing cast, so an amount of 3000000000 becomes 2147483647 instead of
    // wrapping to a negative price.
    return static_cast<int32_t>(std::clamp<int64_t>(m, INT32_MIN, INT32_MAX));
  };
  if (k == "hard") {
    p.hard = whole();
  } else if (k == "soft") {
    p.soft = whole();
  } else if (k == "iap") {
    // A dollar price keeps its decimals; only hard and soft prices are cut to whole amounts.
    p.csvDollarPrice = amount;
  } else if (!k.empty()) {
    engine::Log::Error("Could no find price of type " + kind);
  }
  return p;
}

ZarnothUtils::Decimal StoreCatalogue::ParseDecimalCell(const std::string& text) {
  // A blank cell is valid and gives the default decimal. Other text that does not parse throws
  // FormatError, which Parsed turns into a refusal naming the column.
  if (text.empty()) return {};
  auto d = ZarnothUtils::Decimal::Parse(text);
  if (!d) throw ZarnothUtils::FormatError("Not a decimal: " + text);
  return *d;
}

// An amount with a dollar sign is multiplied by kHardPerDollar; one without a sign is taken as it
// stands.
ZarnothUtils::Decimal StoreCatalogue::ParseOverrideHcValue(const std::string& text) {
  if (text.empty()) return {};
  const size_t dollar = text.find('$');
  if (dollar != std::string::npos) {
    // The sign may stand anywhere ("$9.99", "9.99$"): only it goes.
    std::string amount = text;
    amount.erase(dollar, 1);
    // Without this test a lone "$" would reach ParseDecimalCell as an empty text and pass as a
    // blank cell.
    if (amount.empty()) throw ZarnothUtils::FormatError("No dollar amount: " + text);
    return ParseDecimalCell(amount) * ZarnothUtils::Decimal(kHardPerDollar);
  }
  return ParseDecimalCell(text);
}

int32_t StoreCatalogue::ParsePurchaseLimit(const std::string& text) {
  // A blank, "-" and "0" all give 0; other texts have to be integers that ToInt accepts.
  if (text.empty() || text == "-" || text == "0") return 0;
  return ZarnothUtils::StringExt::ToInt(text);
}

// Tries three forms in turn: a whole number, a "yyyy-MM-dd" date, then words giving a tier and a
// rarity. A blank cell leaves the default amount.
StoreCatalogue::SegmentationAmount StoreCatalogue::ParseSegmentationAmount(const std::string& text) {
  SegmentationAmount a;
  if (IsWholeNumber(text)) {
    try {
      // When this throws for a number out of range, the amount is still unset. The text is then
      // neither a date nor three words, so it ends in the FormatError below.
      a.amount = ZarnothUtils::StringExt::ToLong(text);
      return a;
    } catch (const std::exception&) {
      // Out of range: read on as text.
    }
  }
  if (auto date = ParseDate(text)) {
    // The date is midnight UTC moved to local time, so the stored ticks follow the local clock and
    // not UTC.
    a.amount = date->ToLocalTime().Ticks();
    return a;
  }
  if (text.empty()) return a;
  std::istringstream words(text);
  std::vector<std::string> parts;
  for (std::string w; words >> w;) parts.push_back(w);
  // The first word is required but not read, and words after the third are ignored: "sled 3 Epic"
  // gives tier 3 and Epic, while "3 Epic" is refused.
  if (parts.size() < 3) throw ZarnothUtils::FormatError("Segmentation amount needs three words: " + text);
  a.bikeTier = ZarnothUtils::StringExt::ToInt(parts[1]);
  a.rarity = GetBikePartRarity(parts[2]);
  return a;
}

// --- the catalogue ---

const std::vector<StoreCatalogue::OfferPtr>& StoreCatalogue::GetAllStoreOffers() { return catalogue().allStoreOffers; }

const std::unordered_map<std::string, StoreCatalogue::StoreGraphicsSettings>& StoreCatalogue::graphics() {
  return catalogue().nameToGraphicsPair;
}

// Returns a copy, and default settings for an unknown name, so callers need no check for a missing
// row.
StoreCatalogue::StoreGraphicsSettings StoreCatalogue::GetGraphicsSettings(const std::string& offerName) {
  const auto& map = catalogue().nameToGraphicsPair;
  auto it = map.find(offerName);
  return it == map.end() ? StoreGraphicsSettings{} : it->second;
}

engine::Result<void> StoreCatalogue::LoadGraphicsFromBytes(const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTable(kGraphicsFile, bytes, GraphicsTable(), ReadGraphicsRows);
}

engine::Result<void> StoreCatalogue::LoadFromBytes(const std::vector<uint8_t>* graphicsBytes,
                                                   const std::vector<uint8_t>& layoutBytes,
                                                   std::vector<std::string>* rowProblems) {
  // Read first so that the layout rows find their looks. The result is dropped on purpose: a
  // failed graphics table must not stop the offers from loading. With a null pointer, the looks
  // already in the map are used.
  if (graphicsBytes) (void)LoadGraphicsFromBytes(*graphicsBytes);
  return ZarnothUtils::ReadContentTable(kLayoutFile, layoutBytes, LayoutTable(),
                                        [rowProblems](const ContentTable& t) { ReadLayoutRows(t, rowProblems); });
}

Tessolt::Promise<> StoreCatalogue::LoadStoreGraphicsSettings(const engine::Handle<engine::Component>& host) {
  return ZarnothUtils::LoadContentTable(host, kGraphicsFile, GraphicsTable(), ReadGraphicsRows);
}

Tessolt::Promise<> StoreCatalogue::LoadStoreOffers(const engine::Handle<engine::Component>& host) {
  // Copies of this are captured by the callbacks below, which settle the promise returned at the
  // end. Only the layout table decides the outcome; a failed graphics load does not reject it.
  Tessolt::Deferred<> done;
  // Kept as a callable because both outcomes of the graphics load run it. It must not start
  // earlier, since the layout rows copy their looks while being read.
  auto layout = [host, done]() mutable {
    // A start-up retry reads the table again: its rows replace the earlier ones.
    catalogue().allStoreOffers.clear();
    ZarnothUtils::LoadContentTable(host, kLayoutFile, LayoutTable(), [](const ContentTable& t) {
      ReadLayoutRows(t, nullptr);
    }).Then([done]() mutable {
        done.Resolve();
      }).Fail([done](const Tessolt::Value& reason) mutable { done.Reject(reason); });
  };
  // Without the graphics table the offers get empty looks.
  LoadStoreGraphicsSettings(host).Then([layout]() mutable { layout(); }).Fail([layout](const Tessolt::Value&) mutable {
    layout();
  });
  return done.Promise();
}

Tessolt::Promise<> StoreCatalogue::ResetStore(const engine::Handle<engine::Component>& host) {
  // The list is emptied at once, while the new rows arrive later through the promise, so code that
  // runs in between sees no offers.
  catalogue().allStoreOffers.clear();
  ClearTimeSpans();
  Tessolt::Deferred<> done;
  LoadStoreOffers(host)
      .Then([done]() mutable {
        // Runs only once the offers are back in the list. When the load fails this step is skipped
        // and the caller gets the reason.
        InitAllTimeSpans();
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) mutable { done.Reject(reason); });
  return done.Promise();
}

// --- the offer that sells a store product ---

StoreCatalogue::OfferPtr StoreCatalogue::FindIapOffer(const std::string& productId) {
  std::string id = productId;
  auto candidatesFor = [](const std::string& name) {
    std::vector<OfferPtr> out;
    for (const auto& o : catalogue().allStoreOffers)
      if (o->productName == name) out.push_back(o);
    return out;
  };
  // The short key is tried first, so a full id ending in "medal.0.a" finds the offers whose
  // product is "medal.0".
  auto candidates = candidatesFor(Purchases::ShortProductKey(id));
  const std::string prefix = Purchases::ProductPrefix();
  // The second try removes only the prefix and keeps the suffix, which finds an offer listed under
  // a longer name such as "medal.0.b". An id without the prefix gets no second try.
  if (candidates.empty() && !prefix.empty() && id.rfind(prefix, 0) == 0) {
    id.erase(0, prefix.size());
    candidates = candidatesFor(id);
  }
  if (!candidates.empty()) {
    // Gathered once for the whole loop, and only when there are candidates to test. Among several
    // that fit the player, the first in catalogue order wins.
    const SegmentationData facts = GetSegmentationMetricsData();
    for (const auto& o : candidates)
      if (IsWithinSegmentationMetrics(*o, facts)) return o;
    // A single candidate is returned even when the player is outside its segment, and without the
    // warning below, as there was nothing to choose between.
    if (candidates.size() == 1) return candidates.front();
    // A product paid for grants what one of its offers sells, never an empty pack: the first in
    // catalogue order when none is within this player's segment.
    engine::Log::Warning("We could not find the correct IAP offer with product name: " + id);
    return candidates.front();
  }
  engine::Log::Warning("We could not find the correct IAP offer with product name: " + id);
  return nullptr;
}

std::optional<std::string> StoreCatalogue::GetIapRewardKeySegmented(const std::string& productId) {
  // No value means that no offer was found. An offer whose reward key cell is blank still returns
  // a value, the empty string.
  if (auto o = FindIapOffer(productId)) return o->rewardKey;
  return std::nullopt;
}

ZarnothUtils::Decimal StoreCatalogue::GetCsvIapDollarPrice(const std::string& productId) {
  // The price is set only for offers whose price kind is "iap"; an offer of another kind returns
  // the default decimal, the same as an unknown product.
  if (auto o = FindIapOffer(productId)) return o->price.csvDollarPrice;
  engine::Log::Warning("We could not find the correct IAP offer with productName: " + productId);
  return {};
}

StoreCatalogue::PartComparison StoreCatalogue::CompareParts(const BikePart& a, const BikePart& b) {
  // A mismatch is only logged; the comparison still runs and returns its numbers.
  if (a.type != b.type)
    engine::Log::Warning(fmt::format("You should not compare parts of different types. {} / {}",
                                     static_cast<int>(a.type), static_cast<int>(b.type)));
  PartComparison c;
  // Pointers to members let one loop handle the five stats. The order of this table is the order
  // of the results.
  const struct {
    int32_t BikePart::*field;
    const char* text;
    BikePartStat stat;
  } kStats[] = {{&BikePart::speed, "Speed", BikePartStat::Speed},
                {&BikePart::acceleration, "Acceleration", BikePartStat::Acceleration},
                {&BikePart::traction, "Traction", BikePartStat::Traction},
                {&BikePart::weight, "Weight", BikePartStat::Weight},
                {&BikePart::handling, "Handling", BikePartStat::Handling}};
  for (const auto& s : kStats) {
    const int32_t first = a.*(s.field), second = b.*(s.field);
    // A stat that is zero on both parts is left out, so the result may hold fewer than five
    // entries. The four lists grow together, and one index means the same stat in each.
    if (first == 0 && second == 0) continue;
    // Differences are the first part minus the second: speeds of 12 and 9 give 3, and swapping the
    // parts gives -3.
    c.statDifferences.push_back(first - second);
    c.statCurrent.push_back(first);
    c.statLocalizeKey.push_back(s.text);
    c.statTypes.push_back(s.stat);
  }
  return c;
}

std::vector<StoreCatalogue::SpreadsheetInfo> StoreCatalogue::GetStoreSpreadSheetsInformation() {
  // The sheets are edited as data/Store/src/offers.json here; no spreadsheet is published.
  return {{"", kLayoutFile, kLayoutFile}, {"", kGraphicsFile, kGraphicsFile}};
}

// --- clocks ---

DateTime StoreCatalogue::serverTime() { return ZarnothUtils::TimeUtil::serverTime().Add(addServerTime()); }
DateTime StoreCatalogue::serverTimeLocal() { return ZarnothUtils::TimeUtil::serverTimeLocal().Add(addServerTime()); }
// Returned as a mutable reference: writing to it shifts both store clocks above, while the
// underlying TimeUtil clock stays as it is.
TimeSpan& StoreCatalogue::addServerTime() { return catalogue().addServerTime; }

const StoreRewardSource* StoreCatalogue::rewardSource() {
  // The fallback is built on the first call and lives until the program ends. A source set on the
  // progression object takes precedence. Callers do not own the pointer, and a set source is valid
  // only while that object keeps it.
  static const TableRewards tables;
  const auto& set = ProgressionObjects::Get().storeRewards;
  return set ? set.get() : &tables;
}

std::vector<StoreCatalogue::OfferPtr>& StoreCatalogue::viableDailyDealOffers() {
  return catalogue().viableDailyDealOffers;
}
// Like its neighbours, this hands out a reference into the shared catalogue, so an assignment
// through it changes the stored value.
int32_t& StoreCatalogue::numberOfDailyDeals() { return catalogue().numberOfDailyDeals; }
bool& StoreCatalogue::dailyDealsAvailable() { return catalogue().dailyDealsAvailable; }
