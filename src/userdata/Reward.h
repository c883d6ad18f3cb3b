#pragma once
// The store economy's value records the wallet works with: a price, a reward and what granting
// a reward produced. The catalogue questions a reward asks (item kinds, names, the pay-out for a
// duplicate, store titles, the battle-pass multiplier) go through UserDataServices.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "foundation/math/Decimal.h"

struct Price {
  int32_t soft = 0;
  int32_t hard = 0;
  // The US dollar price the store tables list, and the price in the player's currency as the
  // in-app purchase service reports it.
  ZarnothUtils::Decimal csvDollarPrice;
  ZarnothUtils::Decimal localizedPrice;
  std::string isoCurrencyCode;
  std::string localizedPriceString;

  Price() = default;
  Price(int32_t softAmount, int32_t hardAmount) : soft(softAmount), hard(hardAmount) {}
  Price(int32_t softAmount, int32_t hardAmount, ZarnothUtils::Decimal dollars, ZarnothUtils::Decimal local,
        std::string currencyCode, std::string localText)
      : soft(softAmount),
        hard(hardAmount),
        csvDollarPrice(dollars),
        localizedPrice(local),
        isoCurrencyCode(std::move(currencyCode)),
        localizedPriceString(std::move(localText)) {}

  // The texts take no part.
  bool isZero() const { return soft == 0 && hard == 0 && csvDollarPrice.isZero() && localizedPrice.isZero(); }
  static Price zero() { return {}; }
  static Price Soft(int32_t v) { return Price(v, 0); }
  static Price Hard(int32_t v) { return Price(0, v); }

  // Soft, hard and the local price decide; the dollar price and the texts do not.
  friend bool operator==(const Price& a, const Price& b) {
    return a.soft == b.soft && a.hard == b.hard && a.localizedPrice == b.localizedPrice;
  }
  // Amounts summed, a's currency code, no formatted text.
  friend Price operator+(const Price& a, const Price& b);

  // The first that applies: soft, hard, "$" + dollars, "(" + local + " " + code + ")", "0".
  std::string ToString() const;
  // Hard then soft after their sprites and a no-break space, then the formatted local price;
  // nothing at all is the "Menus/Store/Free" text.
  std::string ToStringWithSprites() const;
};

struct Reward {
  // Item id to count, in insertion order (every ordered output follows it); ids keep their case.
  std::vector<std::pair<std::string, int32_t>> itemRewards;
  int32_t soft = 0;
  int32_t hard = 0;
  int32_t xp = 0;
  int32_t rewind = 0;
  int32_t nitro = 0;
  int32_t modCoin = 0;
  // Victory-chest keys won in a career race; never in the text form.
  int32_t victoryPoints = 0;

  // The longest item id the text form takes.
  static constexpr size_t kMaxKeyLength = 100;

  Reward() = default;
  Reward(int32_t softAmount, int32_t hardAmount, int32_t xpAmount, int32_t rewindAmount, int32_t nitroAmount,
         int32_t modCoinAmount, int32_t victoryPointAmount = 0)
      : soft(softAmount),
        hard(hardAmount),
        xp(xpAmount),
        rewind(rewindAmount),
        nitro(nitroAmount),
        modCoin(modCoinAmount),
        victoryPoints(victoryPointAmount) {}

  // "soft", "hard", "xp", "rewind", "nitro" or "mod_coin" in any case add to that counter; an
  // empty id is logged and ignored; anything else is an item.
  void AddReward(const std::string& id, int32_t amount);
  // Ids compared exactly; a new id goes to the end.
  void AddItem(const std::string& id, int32_t count);
  // Lowers a present item's count, dropping it below 1; an absent id is ignored.
  void SubtractItem(const std::string& id, int32_t count);
  int32_t ItemCount(const std::string& id) const;
  // All seven counters 0 and no items (a negative counter is not empty).
  bool isEmpty() const;

  // Counters summed (victory points too); a's items then b's new ones.
  friend Reward operator+(const Reward& a, const Reward& b);
  // Counters subtracted; b's items subtracted from a's.
  friend Reward operator-(const Reward& a, const Reward& b);
  // The six currency counters scaled in single precision and rounded half to even; items and
  // victory points unchanged.
  friend Reward operator*(const Reward& reward, float factor);
  friend Reward operator*(float factor, const Reward& reward) { return reward * factor; }
  // Same counters and the same items in the same order.
  friend bool operator==(const Reward& a, const Reward& b) = default;
  // Every counter summed and every item added in list order.
  static Reward Merge(const std::vector<Reward>& rewards);

  // The item ids by kind, in item order; sled upgrades go into no list.
  void GetIndividualParts(std::vector<std::string>& sledParts, std::vector<std::string>& sledDecals,
                          std::vector<std::string>& colors, std::vector<std::string>& riderGear,
                          std::vector<std::string>& unknown, std::vector<std::string>& bikes,
                          std::vector<std::string>& trails, std::vector<std::string>& profileFrames,
                          std::vector<std::string>& modChests) const;
  // Soft currency paid instead of an item the player already holds (the garage catalogues').
  static int32_t GetSoftCurrencyForDuplicate(const std::string& itemId);
  // The title of a store offer or level reward; the reward key takes no part.
  std::string GetStoreTitle(const std::string& rewardKey, const std::string& nameLocKey,
                            int32_t numPossibleItems) const;

  // The text form "soft=500&nitro=3&helmet_a&part_b=2". Refused (a format error, no bundle): a
  // value that is not a whole number from 0 to 2147483647, and a key longer than 100 or with a
  // character outside A-Z a-z 0-9 _ . -.
  static engine::Result<Reward> Parse(std::string_view text);
  std::string ToWebString() const;

  // Printed forms, numbers in invariant decimal.
  std::string ToStringWithSpritesSoft() const;
  std::string ToStringWithSpritesHard() const;
  std::string ToStringWithSpritesXp() const;
  std::string ToStringWithSpritesRewind() const;
  std::string ToStringWithSpritesNitro() const;
  std::string ToStringWithSpritesModCoin() const;
  // The soft text when soft is not 0, then the hard text when hard is not 0, one blank between.
  std::string ToStringWithSpritesCurrencies() const;
  // The non-zero soft, hard and xp texts joined by the separator.
  std::string ToStringWithSpritesNoItems(const std::string& separator) const;
  // The non-zero counters' texts, then the items as "2x Name" joined by ",".
  std::string ToStringWithSprites(const std::string& separator) const;
  // The items as "2x Name" joined by ", ".
  std::string ToStringItems() const;
  // "soft: 5 hard: 3 " for counters of at least 1, then " id" per item.
  std::string ToString() const;
  // The season's battle-pass experience in this bundle.
  std::string ToStringWithSpritesBattlePassExp() const;
  // An amount already multiplied by the boost: the unboosted part, and the boost's share in green.
  static std::string ToStringWithSpritesBattlePassExp(int32_t amount);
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
