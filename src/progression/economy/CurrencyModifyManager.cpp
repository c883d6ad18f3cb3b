/*
 * Scales store costs by the two remote price factors. A factor is read from the settings afresh on
 * each call and raised to the minimum before use, so a changed setting shows in the next price
 * asked for. Integer costs pass through Scaled, Decimal costs are multiplied without rounding, and
 * GetPrice sends soft and hard through the overload their type selects.
 */
#include "progression/economy/CurrencyModifyManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/remote/GameABTests.h"

using ZarnothUtils::Decimal;

float CurrencyModifyManager::softFactor() {
  return std::max(GameABTests::economy().softCurrencyPriceModifier.Get(), kMinimumFactor);
}

float CurrencyModifyManager::hardFactor() {
  return std::max(GameABTests::economy().hardCurrencyPriceModifier.Get(), kMinimumFactor);
}

// A tie goes to the even neighbour: Scaled(5, 0.5f) gives 2.5 and returns 2, Scaled(7, 0.5f) gives
// 3.5 and returns 4.
int32_t CurrencyModifyManager::Scaled(int32_t cost, float factor) {
  // Single precision, nearest with halves to even (the default rounding mode), within 32 bits.
  const float rounded = std::nearbyint(static_cast<float>(cost) * factor);
  // These tests must precede the cast, since converting NaN or an out-of-range float to int32_t is
  // undefined. The upper test is >= because 2147483647 has no float of its own; the lower bound is
  // exact and passes.
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

int32_t CurrencyModifyManager::GetSoftCurrency(int32_t cost) { return Scaled(cost, softFactor()); }
int32_t CurrencyModifyManager::GetHardCurrency(int32_t cost) { return Scaled(cost, hardFactor()); }

Decimal CurrencyModifyManager::GetSoftCurrency(const Decimal& cost) { return cost * Decimal::FromFloat(softFactor()); }
Decimal CurrencyModifyManager::GetHardCurrency(const Decimal& cost) { return cost * Decimal::FromFloat(hardFactor()); }

Price CurrencyModifyManager::GetPrice(const Price& price) {
  Price modified = price;
  modified.soft = GetSoftCurrency(price.soft);
  modified.hard = GetHardCurrency(price.hard);
  return modified;
}
