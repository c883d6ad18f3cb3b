// The store offer record in save data: its JSON round trip under the members' names, the store
// section keeping the records, and older saves whose offers were kept as loose JSON.
#include <gtest/gtest.h>

#include "foundation/json/JsonUtil.h"
#include "userdata/StoreOffer.h"
#include "userdata/sections/StoreInfo.h"

namespace {

using ZarnNet::Glimra::UserData::StoreInfo;
using ZarnothUtils::Json;

StoreOffer Sample() {
  StoreOffer o;
  o.offerName = "Hard Currency Pack 1";
  o.nameLocKey = "StoreOffers/Coins1";
  o.offerType = OfferType::IAP;
  o.firstSegmentationMetric = SegmentationMetric::Sled;
  o.firstSegmentationBikeTier = 4;
  o.firstSegmentationRarityType = 2;
  o.secondSegmentationAmount = 638448384000000000;  // a date in ticks
  o.price.csvDollarPrice = *ZarnothUtils::Decimal::Parse("1.99");
  o.price.localizedPrice = *ZarnothUtils::Decimal::Parse("21.50");
  o.price.isoCurrencyCode = "SEK";
  o.price.localizedPriceString = "21,50 kr";
  o.overrideHcValue = *ZarnothUtils::Decimal::Parse("249.75");
  o.rewardKey = "rwd_medal_0";
  o.endTime = ZarnothUtils::DateTime(2024, 1, 7, 23, 59, 0, 0, ZarnothUtils::DateTimeKind::Utc);
  o.purchaseLimit = 1;
  o.specialBehaviour = OfferSpecialBehaviour::BothRepeated;
  o.purchaseAmount = 1;
  o.duration = ZarnothUtils::TimeSpan::FromParts(1, 2, 0, 0);
  o.day = "Monday";
  o.isLocked = true;
  o.includedCountries = "US, FR";
  o.productName = "medal.0";
  o.iapDiscountAvailable = true;
  o.descLocKey = "StoreOffers/CoinsDesc";
  return o;
}

TEST(StoreOfferTest, JsonRoundTripKeepsEveryMember) {
  const StoreOffer o = Sample();
  const Json j = o;
  EXPECT_EQ(j.at("offerName"), "Hard Currency Pack 1");
  EXPECT_EQ(j.at("offerType"), 2);
  EXPECT_EQ(j.at("price").at("isoCurrencyCode"), "SEK");
  EXPECT_EQ(j.at("duration"), "1.02:00:00");
  EXPECT_EQ(j.begin().key(), "offerName");  // declaration order
  EXPECT_EQ((--j.end()).key(), "descLocKey");
  const StoreOffer back = j.get<StoreOffer>();
  EXPECT_TRUE(back == o);
  EXPECT_EQ(back.GetHashCode(), o.GetHashCode());
  // The members outside the identity come back too.
  EXPECT_EQ(back.offerName, o.offerName);
  EXPECT_EQ(back.descLocKey, o.descLocKey);
  EXPECT_EQ(j.at("overrideHcValue"), "249.75");
  EXPECT_EQ(back.overrideHcValue.ToString(), "249.75");
  EXPECT_EQ(back.endTime, o.endTime);
  EXPECT_EQ(back.purchaseAmount, 1);
  EXPECT_TRUE(back.isLocked);
  EXPECT_TRUE(back.iapDiscountAvailable);
  EXPECT_EQ(back.price.csvDollarPrice.ToString(), "1.99");
  EXPECT_EQ(back.price.localizedPrice.ToString(), "21.50");  // places as written
  EXPECT_EQ(back.price.localizedPriceString, "21,50 kr");
  EXPECT_EQ(Json(back).dump(), j.dump());
}

TEST(StoreOfferTest, IdentityLeavesOutNamesCountersAndTimes) {
  const StoreOffer a = Sample();
  StoreOffer b = a;
  b.offerName = "Other";
  b.descLocKey = "x";
  b.overrideHcValue = 1;
  b.price.localizedPrice = *ZarnothUtils::Decimal::Parse("21.5");  // the same value
  b.endTime = ZarnothUtils::DateTime::MinValue();
  b.purchaseAmount = 0;
  b.isLocked = false;
  b.cooldownEndTime = ZarnothUtils::DateTime(2020, 1, 1);
  b.iapDiscountAvailable = false;
  b.price.csvDollarPrice = 9;  // prices compare by soft, hard and the local price
  b.price.localizedPriceString = "";
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  b.price.localizedPrice = 22;
  EXPECT_FALSE(a == b);
  EXPECT_NE(a.GetHashCode(), b.GetHashCode());
}

TEST(StoreOfferTest, SectionKeepsRecordsAndReadsOlderSaves) {
  StoreInfo info;
  auto shared = std::make_shared<StoreOffer>(Sample());
  info.currentStoreOffers = {shared, nullptr};
  info.currentDailyDealOfferIds = {"Deal A"};
  StoreInfo copy = info;
  EXPECT_EQ(copy.currentStoreOffers[0], shared);  // the same record, not a copy

  const Json j = info;
  ASSERT_EQ(j.at("currentStoreOffers").size(), 1u);  // an empty slot is not written
  const StoreInfo back = j.get<StoreInfo>();
  ASSERT_EQ(back.currentStoreOffers.size(), 1u);
  EXPECT_TRUE(*back.currentStoreOffers[0] == *shared);

  // Offers kept as loose JSON: unknown members are ignored, missing ones keep their defaults,
  // entries that are not objects are dropped.
  const Json old = Json::parse(R"({"currentStoreOffers": [
      {"offerName": "Old", "rewardKey": "rwd_old", "someRetiredField": [1, 2], "purchaseLimit": 3},
      null, 7, "text",
      {"offerName": "Older"}],
    "currentDailyDealOfferIds": ["Deal B"]})");
  const StoreInfo read = old.get<StoreInfo>();
  ASSERT_EQ(read.currentStoreOffers.size(), 2u);
  EXPECT_EQ(read.currentStoreOffers[0]->offerName, "Old");
  EXPECT_EQ(read.currentStoreOffers[0]->rewardKey, "rwd_old");
  EXPECT_EQ(read.currentStoreOffers[0]->purchaseLimit, 3);
  EXPECT_EQ(read.currentStoreOffers[1]->offerName, "Older");
  EXPECT_EQ(read.currentStoreOffers[1]->endTime, ZarnothUtils::DateTime::MinValue());
  EXPECT_EQ(read.currentDailyDealOfferIds, std::vector<std::string>{"Deal B"});

  // A member of the wrong kind is a clear error, not a silent zero.
  EXPECT_ANY_THROW(Json::parse(R"({"currentStoreOffers": [{"purchaseLimit": "many"}]})").get<StoreInfo>());
  EXPECT_ANY_THROW(Json::parse(R"({"currentStoreOffers": {"a": 1}})").get<StoreInfo>());
}

}  // namespace
