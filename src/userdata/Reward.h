#pragma once
// The store economy's value records the wallet works with: a price, a reward and what granting
// a reward produced.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Price {
  int32_t soft = 0;
  int32_t hard = 0;
  double csvDollarPrice = 0;
  double localizedPrice = 0;
  std::string isoCurrencyCode;
  std::string localizedPriceString;

  bool isZero() const { return soft == 0 && hard == 0 && csvDollarPrice == 0 && localizedPrice == 0; }
  static Price zero() { return {}; }
  static Price Soft(int32_t v) {
    Price p;
    p.soft = v;
    return p;
  }
  static Price Hard(int32_t v) {
    Price p;
    p.hard = v;
    return p;
  }
};

struct Reward {
  // Item id to count, in the order the reward lists them.
  std::vector<std::pair<std::string, int32_t>> itemRewards;
  int32_t soft = 0;
  int32_t hard = 0;
  int32_t xp = 0;
  int32_t rewind = 0;
  int32_t nitro = 0;
  int32_t modCoin = 0;

  void AddItem(const std::string& id, int32_t count);
  // The amounts with their inline sprite tags, numbers in invariant decimal.
  std::string ToStringWithSpritesSoft() const { return "<sprite name=currency soft> " + std::to_string(soft); }
  std::string ToStringWithSpritesHard() const { return "<sprite name=currency hard> " + std::to_string(hard); }
  // The soft text when soft is not 0, then the hard text when hard is not 0, one blank between.
  std::string ToStringWithSpritesCurrencies() const;
  // One reward combining the list: amounts summed, items summed per id in first-seen order.
  static Reward Merge(const std::vector<Reward>& rewards);
};

struct RewardResult {
  struct ItemResult {
    std::string id;
    bool isDuplicate = false;
    int32_t duplicateSoftCurrency = 0;
    int64_t experience = 0;
    int32_t regularSoftCurrency = 0;
    int32_t regularHardCurrency = 0;
  };
  std::vector<ItemResult> items;

  void AddItem(const std::string& id, bool isDuplicate, int32_t duplicateSoftCurrency) {
    ItemResult r;
    r.id = id;
    r.isDuplicate = isDuplicate;
    r.duplicateSoftCurrency = duplicateSoftCurrency;
    items.push_back(std::move(r));
  }
};
