#include "userdata/StoreOffer.h"

#include <stdexcept>

#include "foundation/time/DateTimeJson.h"
#include "userdata/sections/RecordJson.h"

namespace StoreOfferHash {

int32_t OfText(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

int32_t OfInt64(int64_t value) {
  const auto u = static_cast<uint64_t>(value);
  return static_cast<int32_t>(static_cast<uint32_t>(u) ^ static_cast<uint32_t>(u >> 32));
}

int32_t OfDecimal(const ZarnothUtils::Decimal& value) {
  int64_t mantissa = value.mantissa();
  int32_t scale = value.scale();
  if (mantissa == 0) return 0;
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(OfInt64(mantissa)) * 7u + static_cast<uint32_t>(scale));
}

int32_t OfPrice(const Price& price) {
  // The fields prices compare by.
  uint32_t h = 13;
  h = h * 7u + static_cast<uint32_t>(price.soft);
  h = h * 7u + static_cast<uint32_t>(price.hard);
  h = h * 7u + static_cast<uint32_t>(OfDecimal(price.localizedPrice));
  return static_cast<int32_t>(h);
}

}  // namespace StoreOfferHash

bool StoreOffer::operator==(const StoreOffer& o) const {
  return nameLocKey == o.nameLocKey && offerType == o.offerType && price == o.price && rewardKey == o.rewardKey &&
         purchaseLimit == o.purchaseLimit && backgroundOverrideLayer1 == o.backgroundOverrideLayer1 &&
         mainMenuShowCurrencies == o.mainMenuShowCurrencies && mainMenuImage == o.mainMenuImage &&
         showBaseDiscount == o.showBaseDiscount && backgroundBottomCorner == o.backgroundBottomCorner &&
         backgroundOverrideLayer2 == o.backgroundOverrideLayer2 && extraTextKey == o.extraTextKey &&
         extraTextRaw == o.extraTextRaw && backgroundTopCorner == o.backgroundTopCorner &&
         specialBehaviour == o.specialBehaviour && duration == o.duration && timeOfDay == o.timeOfDay &&
         week1 == o.week1 && day == o.day && eventName == o.eventName && repeatable == o.repeatable &&
         firstSegmentationMetric == o.firstSegmentationMetric && firstSegmentationAmount == o.firstSegmentationAmount &&
         firstSegmentationBikeTier == o.firstSegmentationBikeTier &&
         firstSegmentationRarityType == o.firstSegmentationRarityType &&
         secondSegmentationMetric == o.secondSegmentationMetric &&
         secondSegmentationAmount == o.secondSegmentationAmount &&
         secondSegmentationBikeTier == o.secondSegmentationBikeTier &&
         secondSegmentationRarityType == o.secondSegmentationRarityType && offerTemplate == o.offerTemplate &&
         section == o.section && sectionPriority == o.sectionPriority && percentageOff == o.percentageOff &&
         productName == o.productName && abTestKey == o.abTestKey && abTestValue == o.abTestValue &&
         isExclusionary == o.isExclusionary && isTimerEventActivated == o.isTimerEventActivated &&
         needServerTime == o.needServerTime && includedCountries == o.includedCountries &&
         excludedCountries == o.excludedCountries && sticker == o.sticker && isSaleActivated == o.isSaleActivated;
}

int32_t StoreOffer::GetHashCode() const {
  using namespace StoreOfferHash;
  uint32_t h = 13;
  auto add = [&h](int32_t v) { h = h * 7u + static_cast<uint32_t>(v); };
  auto text = [&add](const std::string& s) { add(OfText(s)); };
  auto flag = [&add](bool b) { add(b ? 1 : 0); };
  auto span = [&add](ZarnothUtils::TimeSpan s) { add(OfInt64(s.ticks)); };
  text(nameLocKey);
  add(static_cast<int32_t>(offerType));
  add(static_cast<int32_t>(firstSegmentationMetric));
  add(OfInt64(firstSegmentationAmount));
  add(firstSegmentationBikeTier);
  add(firstSegmentationRarityType);
  add(static_cast<int32_t>(secondSegmentationMetric));
  add(OfInt64(secondSegmentationAmount));
  add(secondSegmentationBikeTier);
  add(secondSegmentationRarityType);
  add(OfPrice(price));
  text(rewardKey);
  add(purchaseLimit);
  text(backgroundOverrideLayer1);
  flag(mainMenuShowCurrencies);
  text(backgroundOverrideLayer2);
  text(mainMenuImage);
  flag(showBaseDiscount);
  text(extraTextKey);
  text(extraTextRaw);
  text(backgroundTopCorner);
  text(backgroundBottomCorner);
  add(static_cast<int32_t>(specialBehaviour));
  span(duration);
  span(timeOfDay);
  text(week1);
  text(day);
  text(eventName);
  flag(repeatable);
  text(offerTemplate);
  text(section);
  add(sectionPriority);
  add(percentageOff);
  text(productName);
  text(abTestKey);
  add(abTestValue);
  flag(isExclusionary);
  flag(isTimerEventActivated);
  flag(isSaleActivated);
  flag(needServerTime);
  text(includedCountries);
  text(excludedCountries);
  text(sticker);
  return static_cast<int32_t>(h);
}

namespace {

using ZarnothUtils::Json;

Json DecimalJson(const ZarnothUtils::Decimal& d) { return d.ToString(); }

// Text as written; a plain number is taken too.
ZarnothUtils::Decimal ReadDecimal(const Json& j, const char* member) {
  std::optional<ZarnothUtils::Decimal> d;
  if (j.is_string()) d = ZarnothUtils::Decimal::Parse(j.get<std::string>());
  if (j.is_number_integer()) d = ZarnothUtils::Decimal::Parse(std::to_string(j.get<int64_t>()));
  if (j.is_number_float()) d = ZarnothUtils::Decimal::FromDouble(j.get<double>());
  if (!d) throw std::invalid_argument(std::string(member) + " must be a decimal");
  return *d;
}

#define STOREOFFER_READ_DECIMAL(f) \
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) t.f = ReadDecimal(*it, #f);

Json PriceJson(const Price& p) {
  Json j = Json::object();
  j["soft"] = p.soft;
  j["hard"] = p.hard;
  j["csvDollarPrice"] = DecimalJson(p.csvDollarPrice);
  j["localizedPrice"] = DecimalJson(p.localizedPrice);
  j["isoCurrencyCode"] = p.isoCurrencyCode;
  j["localizedPriceString"] = p.localizedPriceString;
  return j;
}

#define STOREOFFER_READ(f) USERDATA_JSON_READ_MEMBER(f)

void ReadPrice(const Json& j, Price& t) {
  ZarnNet::Glimra::UserData::RequireRecordObject(j, "Price");
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(STOREOFFER_READ, soft, hard, isoCurrencyCode, localizedPriceString))
  STOREOFFER_READ_DECIMAL(csvDollarPrice)
  STOREOFFER_READ_DECIMAL(localizedPrice)
}

}  // namespace

// Members in declaration order; the price and the override value (decimals) between the two lists.
#define STOREOFFER_HEAD                                                                                                \
  offerName, nameLocKey, offerType, firstSegmentationMetric, firstSegmentationAmount, firstSegmentationBikeTier,       \
      firstSegmentationRarityType, secondSegmentationMetric, secondSegmentationBikeTier, secondSegmentationRarityType, \
      secondSegmentationAmount
#define STOREOFFER_TAIL                                                                                         \
  offerTemplate, rewardKey, endTime, purchaseLimit, backgroundOverrideLayer1, mainMenuShowCurrencies,           \
      backgroundOverrideLayer2, mainMenuImage, showBaseDiscount, backgroundTopCorner, backgroundBottomCorner,   \
      extraTextKey, extraTextRaw, specialBehaviour, purchaseAmount, duration, timeOfDay, week1, day, eventName, \
      section, sectionPriority, isLocked, cooldownEndTime, repeatable, percentageOff, includedCountries,        \
      excludedCountries, sticker, productName, abTestKey, abTestValue, isExclusionary, isTimerEventActivated,   \
      isSaleActivated, needServerTime, iapDiscountAvailable, descLocKey

void to_json(Json& j, const StoreOffer& t) {
  j = Json::object();
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, STOREOFFER_HEAD))
  j["price"] = PriceJson(t.price);
  j["overrideHcValue"] = DecimalJson(t.overrideHcValue);
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, STOREOFFER_TAIL))
}

void from_json(const Json& j, StoreOffer& t) {
  ZarnNet::Glimra::UserData::RequireRecordObject(j, "StoreOffer");
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(STOREOFFER_READ, STOREOFFER_HEAD))
  if (auto it = j.find("price"); it != j.end() && !it->is_null()) ReadPrice(*it, t.price);
  STOREOFFER_READ_DECIMAL(overrideHcValue)
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(STOREOFFER_READ, STOREOFFER_TAIL))
}
