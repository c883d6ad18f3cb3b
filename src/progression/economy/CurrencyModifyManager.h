#pragma once
// The two remote price factors ("economy_soft_currency_price_modifier" and
// "economy_hard_currency_price_modifier", 1 by default) that make the whole store cheaper or
// dearer. A factor below 0.1 counts as 0.1, so no setting makes a currency price free.
#include <cstdint>

#include "foundation/math/Decimal.h"
#include "userdata/Reward.h"

class CurrencyModifyManager {
 public:
  static constexpr float kMinimumFactor = 0.1f;

  // cost x factor in single precision, rounded to the nearest integer with halves to even.
  static int32_t GetSoftCurrency(int32_t cost);
  static int32_t GetHardCurrency(int32_t cost);
  // cost x factor in decimal arithmetic, not rounded.
  static ZarnothUtils::Decimal GetSoftCurrency(const ZarnothUtils::Decimal& cost);
  static ZarnothUtils::Decimal GetHardCurrency(const ZarnothUtils::Decimal& cost);
  // A copy with soft and hard modified; the other fields unchanged.
  static Price GetPrice(const Price& price);

  // The factors in force (at least 0.1).
  static float softFactor();
  static float hardFactor();
  // The integer rule with a given factor.
  static int32_t Scaled(int32_t cost, float factor);
};
