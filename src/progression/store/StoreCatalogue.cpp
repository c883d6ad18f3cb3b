#include "progression/store/StoreCatalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "core/Log.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/time/TimeUtil.h"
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

using ZarnothUtils::CSVReaderStreamingAssets;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

namespace {

StoreCatalogue::Catalogue& catalogue() { return Progression().store; }

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool IsWholeNumber(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size()) return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "yyyy-MM-dd", or none.
std::optional<DateTime> ParseDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  const int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DateTime::DaysInMonth(y, m)) return std::nullopt;
  return DateTime(y, m, d, 0, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
}

StoreCatalogue::StoreGraphicsSettings ReadGraphicsRow(CSVReaderStreamingAssets& csv) {
  StoreCatalogue::StoreGraphicsSettings g;
  g.backgroundOverride = csv.GetNextString();
  g.backgroundOverlay = csv.GetNextString();
  g.backgroundTopCorner = csv.GetNextString();
  g.backgroundBottomCorner = csv.GetNextString();
  g.extraTextKey = csv.GetNextLocalizationKey("", CSVReaderStreamingAssets::Tabs::StoreOffers);
  g.extraTextRaw = csv.GetNextLocalizationKey("", CSVReaderStreamingAssets::Tabs::StoreOffers);
  g.mainMenuShowCurrencies = StoreCatalogue::GetMainMenuShowCurrencies(csv.GetNextString());
  g.mainMenuImage = csv.GetNextString();
  g.showBaseDiscount = csv.GetNextBool();
  g.sticker = csv.GetNextString();
  return g;
}

void ReadGraphicsRows(CSVReaderStreamingAssets& csv) {
  auto& map = catalogue().nameToGraphicsPair;
  while (csv.ReadNextLine()) {
    if (csv.currentLine == 0) continue;
    std::string name = csv.GetNextString();
    if (map.count(name) != 0) continue;
    map.emplace(std::move(name), ReadGraphicsRow(csv));
  }
}

void Problem(std::vector<std::string>* problems, const std::string& head, const std::string& offerName) {
  const std::string line = "<color=red>" + head + offerName + "</color>";
  engine::Log::Error(line);
  if (problems) problems->push_back(line);
}

// The row checks: logged, the row is kept.
void CheckRow(const StoreOffer& o, std::vector<std::string>* problems) {
  const std::string& n = o.offerName;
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

StoreCatalogue::OfferPtr ReadLayoutRow(CSVReaderStreamingAssets& csv, std::vector<std::string>* problems) {
  using Tabs = CSVReaderStreamingAssets::Tabs;
  auto o = std::make_shared<StoreOffer>();
  o->week1 = csv.GetNextString();
  // Blanks go here, not when the windows are computed: the day is part of the offer's identity.
  o->day = csv.GetNextString();
  o->day.erase(std::remove_if(o->day.begin(), o->day.end(), [](unsigned char ch) { return std::isspace(ch); }),
               o->day.end());
  o->timeOfDay = csv.GetNextTimeSpan();
  o->duration = csv.GetNextTimeSpan();
  const std::string activation = Lower(csv.GetNextString());
  o->eventName = csv.GetNextString();
  csv.GetNextInt();
  o->offerName = csv.GetNextString();
  o->nameLocKey = csv.GetNextLocalizationKey("", Tabs::StoreOffers);
  o->descLocKey = csv.GetNextLocalizationKey("", Tabs::StoreOffers);
  const std::string priceKind = csv.GetNextString();
  const auto priceAmount = StoreCatalogue::ParseDecimalCell(csv.GetNextString());
  o->overrideHcValue = StoreCatalogue::ParseOverrideHcValue(csv.GetNextString());
  const std::string firstMetric = csv.GetNextString();
  const auto firstAmount = StoreCatalogue::ParseSegmentationAmount(csv.GetNextString());
  const std::string secondMetric = csv.GetNextString();
  const auto secondAmount = StoreCatalogue::ParseSegmentationAmount(csv.GetNextString());
  o->rewardKey = csv.GetNextString();
  o->section = csv.GetNextString();
  const std::string type = csv.GetNextString();
  o->sectionPriority = csv.GetNextInt();
  o->offerTemplate = csv.GetNextString();
  const std::string behaviour = csv.GetNextString();
  o->repeatable = csv.GetNextBool();
  o->isExclusionary = csv.GetNextBool();
  o->purchaseLimit = StoreCatalogue::ParsePurchaseLimit(csv.GetNextString());
  o->percentageOff = csv.GetNextInt();
  o->productName = csv.GetNextString();
  o->abTestKey = csv.GetNextString();
  o->abTestValue = csv.GetNextInt();
  o->needServerTime = csv.GetNextBool();
  o->iapDiscountAvailable = csv.GetNextBool();
  o->includedCountries = csv.GetNextString();
  o->excludedCountries = csv.GetNextString();

  o->offerType = StoreCatalogue::GetOfferType(type);
  o->specialBehaviour = StoreCatalogue::GetSpecialBehaviour(behaviour);
  o->firstSegmentationMetric = StoreCatalogue::GetSegmentationMetric(firstMetric);
  o->secondSegmentationMetric = StoreCatalogue::GetSegmentationMetric(secondMetric);
  o->firstSegmentationAmount = firstAmount.amount;
  o->firstSegmentationBikeTier = firstAmount.bikeTier;
  o->firstSegmentationRarityType = static_cast<int32_t>(firstAmount.rarity);
  o->secondSegmentationAmount = secondAmount.amount;
  o->secondSegmentationBikeTier = secondAmount.bikeTier;
  o->secondSegmentationRarityType = static_cast<int32_t>(secondAmount.rarity);
  o->price = StoreCatalogue::GetPrice(priceKind, priceAmount);
  o->isSaleActivated = activation == "sale";
  o->isTimerEventActivated = activation == "event";
  CheckRow(*o, problems);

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

void ReadLayoutRows(CSVReaderStreamingAssets& csv, std::vector<std::string>* problems) {
  while (csv.ReadNextLine()) {
    if (csv.currentLine == 0) continue;
    catalogue().allStoreOffers.push_back(ReadLayoutRow(csv, problems));
  }
}

// The shipped reward tables, and the pro pass as the store section holds it.
class TableRewards final : public StoreRewardSource {
 public:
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
  return BikePartRarity::Common;
}

StoreCatalogue::StoreSection StoreCatalogue::ConvertStringToSection(const std::string& text) {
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
  if (sectionName.empty()) return section == StoreSection::SpecialOffer;
  return ConvertStringToSection(sectionName) == section;
}

bool StoreCatalogue::GetMainMenuShowCurrencies(const std::string& text) { return Lower(text) == "yes"; }

Price StoreCatalogue::GetPrice(const std::string& kind, const ZarnothUtils::Decimal& amount) {
  const std::string k = Lower(kind);
  Price p;
  // Cut towards zero to a whole amount.
  auto whole = [&amount] {
    int64_t m = amount.mantissa();
    for (int32_t i = 0; i < amount.scale(); ++i) m /= 10;
    return static_cast<int32_t>(std::clamp<int64_t>(m, INT32_MIN, INT32_MAX));
  };
  if (k == "hard") {
    p.hard = whole();
  } else if (k == "soft") {
    p.soft = whole();
  } else if (k == "iap") {
    p.csvDollarPrice = amount;
  } else if (!k.empty()) {
    engine::Log::Error("Could no find price of type " + kind);
  }
  return p;
}

ZarnothUtils::Decimal StoreCatalogue::ParseDecimalCell(const std::string& text) {
  if (text.empty()) return {};
  auto d = ZarnothUtils::Decimal::Parse(text);
  if (!d) throw std::invalid_argument("Not a decimal: " + text);
  return *d;
}

ZarnothUtils::Decimal StoreCatalogue::ParseOverrideHcValue(const std::string& text) {
  if (text.empty()) return {};
  const size_t dollar = text.find('$');
  if (dollar != std::string::npos) {
    // The sign may stand anywhere ("$9.99", "9.99$"): only it goes.
    std::string amount = text;
    amount.erase(dollar, 1);
    if (amount.empty()) throw std::invalid_argument("No dollar amount: " + text);
    return ParseDecimalCell(amount) * ZarnothUtils::Decimal(kHardPerDollar);
  }
  return ParseDecimalCell(text);
}

int32_t StoreCatalogue::ParsePurchaseLimit(const std::string& text) {
  if (text.empty() || text == "-" || text == "0") return 0;
  return ZarnothUtils::StringExt::ToInt(text);
}

StoreCatalogue::SegmentationAmount StoreCatalogue::ParseSegmentationAmount(const std::string& text) {
  SegmentationAmount a;
  if (IsWholeNumber(text)) {
    try {
      a.amount = ZarnothUtils::StringExt::ToLong(text);
      return a;
    } catch (const std::exception&) {
      // Out of range: read on as text.
    }
  }
  if (auto date = ParseDate(text)) {
    a.amount = date->ToLocalTime().Ticks();
    return a;
  }
  if (text.empty()) return a;
  std::istringstream words(text);
  std::vector<std::string> parts;
  for (std::string w; words >> w;) parts.push_back(w);
  if (parts.size() < 3) throw std::invalid_argument("Segmentation amount needs three words: " + text);
  a.bikeTier = ZarnothUtils::StringExt::ToInt(parts[1]);
  a.rarity = GetBikePartRarity(parts[2]);
  return a;
}

// --- the catalogue ---

const std::vector<StoreCatalogue::OfferPtr>& StoreCatalogue::GetAllStoreOffers() { return catalogue().allStoreOffers; }

const std::unordered_map<std::string, StoreCatalogue::StoreGraphicsSettings>& StoreCatalogue::graphics() {
  return catalogue().nameToGraphicsPair;
}

StoreCatalogue::StoreGraphicsSettings StoreCatalogue::GetGraphicsSettings(const std::string& offerName) {
  const auto& map = catalogue().nameToGraphicsPair;
  auto it = map.find(offerName);
  return it == map.end() ? StoreGraphicsSettings{} : it->second;
}

engine::Result<void> StoreCatalogue::LoadGraphicsFromBytes(const std::vector<uint8_t>& bytes) {
  auto csv = std::make_shared<CSVReaderStreamingAssets>(kGraphicsFile, kGraphicsCells);
  return csv->RunRows(bytes, [](CSVReaderStreamingAssets& c) { ReadGraphicsRows(c); });
}

engine::Result<void> StoreCatalogue::LoadFromBytes(const std::vector<uint8_t>* graphicsBytes,
                                                   const std::vector<uint8_t>& layoutBytes,
                                                   std::vector<std::string>* rowProblems) {
  if (graphicsBytes) (void)LoadGraphicsFromBytes(*graphicsBytes);
  auto csv = std::make_shared<CSVReaderStreamingAssets>(kLayoutFile, kLayoutCells);
  return csv->RunRows(layoutBytes, [rowProblems](CSVReaderStreamingAssets& c) { ReadLayoutRows(c, rowProblems); });
}

Tessolt::Promise<> StoreCatalogue::LoadStoreGraphicsSettings(const engine::Handle<engine::Component>& host) {
  auto csv = std::make_shared<CSVReaderStreamingAssets>(kGraphicsFile, kGraphicsCells);
  return csv->LoadFile(host, [](CSVReaderStreamingAssets& c) { ReadGraphicsRows(c); });
}

Tessolt::Promise<> StoreCatalogue::LoadStoreOffers(const engine::Handle<engine::Component>& host) {
  Tessolt::Deferred<> done;
  auto layout = [host, done]() mutable {
    // A start-up retry reads the table again: its rows replace the earlier ones.
    catalogue().allStoreOffers.clear();
    auto csv = std::make_shared<CSVReaderStreamingAssets>(kLayoutFile, kLayoutCells);
    csv->LoadFile(host, [](CSVReaderStreamingAssets& c) { ReadLayoutRows(c, nullptr); })
        .Then([done]() mutable { done.Resolve(); })
        .Fail([done](const Tessolt::Value& reason) mutable { done.Reject(reason); });
  };
  // Without the graphics table the offers get empty looks.
  LoadStoreGraphicsSettings(host).Then([layout]() mutable { layout(); }).Fail([layout](const Tessolt::Value&) mutable {
    layout();
  });
  return done.Promise();
}

Tessolt::Promise<> StoreCatalogue::ResetStore(const engine::Handle<engine::Component>& host) {
  catalogue().allStoreOffers.clear();
  ClearTimeSpans();
  Tessolt::Deferred<> done;
  LoadStoreOffers(host)
      .Then([done]() mutable {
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
  auto candidates = candidatesFor(Purchases::ShortProductKey(id));
  const std::string prefix = Purchases::ProductPrefix();
  if (candidates.empty() && !prefix.empty() && id.rfind(prefix, 0) == 0) {
    id.erase(0, prefix.size());
    candidates = candidatesFor(id);
  }
  if (!candidates.empty()) {
    const SegmentationData facts = GetSegmentationMetricsData();
    for (const auto& o : candidates)
      if (IsWithinSegmentationMetrics(*o, facts)) return o;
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
  if (auto o = FindIapOffer(productId)) return o->rewardKey;
  return std::nullopt;
}

ZarnothUtils::Decimal StoreCatalogue::GetCsvIapDollarPrice(const std::string& productId) {
  if (auto o = FindIapOffer(productId)) return o->price.csvDollarPrice;
  engine::Log::Warning("We could not find the correct IAP offer with productName: " + productId);
  return {};
}

StoreCatalogue::PartComparison StoreCatalogue::CompareParts(const BikePart& a, const BikePart& b) {
  if (a.type != b.type)
    engine::Log::Warning(fmt::format("You should not compare parts of different types. {} / {}",
                                     static_cast<int>(a.type), static_cast<int>(b.type)));
  PartComparison c;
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
    if (first == 0 && second == 0) continue;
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
TimeSpan& StoreCatalogue::addServerTime() { return catalogue().addServerTime; }

const StoreRewardSource* StoreCatalogue::rewardSource() {
  static const TableRewards tables;
  const auto& set = ProgressionObjects::Get().storeRewards;
  return set ? set.get() : &tables;
}

std::vector<StoreCatalogue::OfferPtr>& StoreCatalogue::viableDailyDealOffers() {
  return catalogue().viableDailyDealOffers;
}
int32_t& StoreCatalogue::numberOfDailyDeals() { return catalogue().numberOfDailyDeals; }
bool& StoreCatalogue::dailyDealsAvailable() { return catalogue().dailyDealsAvailable; }
