/*
 * Works out the discount or worth text for a single store offer and decides whether the label is
 * visible. SetStoreOffer is the way in: it keeps the offer and its reward, values the reward in
 * hard currency and picks an Init method by override value, offer type and sale state. The Init
 * methods compare that worth with the price, then write a percentage or the worth, depending on
 * useProductValue. They read storeOffer and do nothing while it is unset, so it has to be stored
 * before they run.
 */
#include "menus/store/DiscountProductPriceLabel.h"

#include <cctype>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/math/MathUtil.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/CurrencyModifyManager.h"
#include "progression/economy/Purchases.h"
#include "progression/economy/StoreManager.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using ZarnothUtils::Decimal;

constexpr const char* kHardSprite = "<sprite name=currency hard>";

bool PurchasesReady() { return Purchases::hasInstance() && Purchases::instance()->isInitialized(); }

// Ten to the n by repeated multiplication; zero or a negative n gives 1.
__int128 Pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The amount at `places` decimals, halves to even; the digits as a whole number and the places.
__int128 RoundHalfEven(const Decimal& amount, int places) {
  __int128 m = amount.mantissa();
  const int scale = amount.scale();
  // No digits to drop, so the mantissa is only padded: 5 at two places becomes 500.
  if (scale <= places) return m * Pow10(places - scale);
  const __int128 d = Pow10(scale - places);
  // Division cuts towards zero and the remainder takes the sign of m. The sign is read from r
  // because q may already be 0: -0.6 at no places gives q = 0, r = -6, and must still step to -1.
  __int128 q = m / d, r = m % d;
  const bool negative = r < 0;
  if (negative) r = -r;
  // Doubling r compares it with half of d without fractions. At no places 2.5 has q = 2 and r = 5,
  // an exact half on an even q, and stays 2; 3.5 has q = 3 and moves to 4.
  if (2 * r > d || (2 * r == d && q % 2 != 0)) q += negative ? -1 : 1;
  return q;
}

// Written by hand because std::to_string takes no __int128. The value must not be negative, as the
// loop would then add nothing; callers strip the sign first.
std::string Digits(__int128 v) {
  if (v == 0) return "0";
  std::string out;
  for (; v > 0; v /= 10) out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return out;
}

// A whole number, halves to even ("{0:0.#}" of an integer-valued amount).
std::string WholeText(const Decimal& amount) {
  const __int128 v = RoundHalfEven(amount, 0);
  return v < 0 ? "-" + Digits(-v) : Digits(v);
}

Decimal Whole(int64_t v) { return Decimal::FromParts(v, 0); }

}  // namespace

// Scans from the end that holds the mark and stops at the first digit or space. "$4.99" stops at
// the 4 with "$" collected; "4,99 €" starts with a digit, so it is read backwards and stops at the
// space.
std::string DiscountProductPriceLabel::GetCurrencySymbol(const std::string& localisedPrice) {
  if (localisedPrice.empty()) return "";
  // The cast matters: isdigit is undefined for negative values, which the bytes of a mark such as
  // € can be where char is signed.
  const bool reversed = std::isdigit(static_cast<unsigned char>(localisedPrice.front())) != 0;
  const std::string s = reversed ? std::string(localisedPrice.rbegin(), localisedPrice.rend()) : localisedPrice;
  std::string collected;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ') {
      // Bytes were reversed with the text, so a multi-byte mark comes back whole.
      return reversed ? std::string(collected.rbegin(), collected.rend()) : collected;
    }
    collected += c;
  }
  // Reached only when the text has no digit and no space; it comes back whole, less its minus
  // signs.
  std::string stripped;
  for (char c : localisedPrice)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') stripped += c;
  return stripped;
}

int DiscountProductPriceLabel::Round5(float x) { return ZarnothUtils::MathUtil::RoundToClosestMultiple(x, 5); }

std::string DiscountProductPriceLabel::MoneyText(const Decimal& amount, const std::string& localisedPrice) {
  __int128 cents = RoundHalfEven(amount, 2);
  const bool negative = cents < 0;
  if (negative) cents = -cents;
  std::string whole = Digits(cents / 100);
  // Working from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
  // then at 1. Stopping at 0 keeps "123" free of a leading comma.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  // Adding 100 keeps the leading zero: 5 cents become "105", then "05".
  const std::string fraction = Digits(cents % 100 + 100).substr(1);
  const std::string number = (negative ? "-" : "") + whole + "." + fraction;
  const std::string symbol = GetCurrencySymbol(localisedPrice);
  const bool after = !localisedPrice.empty() && std::isdigit(static_cast<unsigned char>(localisedPrice.front()));
  return after ? number + symbol : symbol + number;
}

bool DiscountProductPriceLabel::shown() const { return discountPercentageRoot && discountPercentageRoot->activeSelf(); }

std::string DiscountProductPriceLabel::text() const {
  return discountPercentageLabel ? discountPercentageLabel->text() : std::string();
}

void DiscountProductPriceLabel::Show(bool shown) {
  if (discountPercentageRoot) discountPercentageRoot->SetActive(shown);
}

void DiscountProductPriceLabel::SetText(const std::string& text) {
  if (discountPercentageLabel) discountPercentageLabel->SetText(text);
}

std::string DiscountProductPriceLabel::Percent(const std::string& number) const {
  return (minusBeforeDiscountPercentage ? "-" : "") + number + "%";
}

void DiscountProductPriceLabel::SetStoreOffer(const StoreOffer& offer) {
  // Compared by value, so repeated calls with an unchanged offer cost no new computation.
  if (storeOffer && *storeOffer == offer) return;
  if (!PurchasesReady()) {
    Show(false);
    return;
  }
  // Stored only once purchases are ready. Stored earlier, the equality test above would stop the
  // same offer from being tried again.
  storeOffer = offer;
  reward = CSVRewardManager::GetReward(offer.rewardKey);
  const Decimal worth = StoreManager::GetHcValueForReward(reward ? &*reward : nullptr, false);
  const Decimal zero;
  // Without any worth to compare, only the percentage written in the offer is left, and it is used
  // even when useProductValue is set.
  if (!(worth > zero) && !(offer.overrideHcValue > zero)) {
    Show(offer.percentageOff > 0);
    SetText(Percent(std::to_string(offer.percentageOff)));
    return;
  }
  // An override beats both the computed worth and the sale check below.
  if (offer.overrideHcValue > zero) {
    InitOverrideValue(offer.overrideHcValue);
    return;
  }
  if (offer.offerType != OfferType::IAP)
    InitRegularOffer(worth);
  else if (offer.isSaleActivated && offer.iapDiscountAvailable)
    InitDiscountedIAP(worth);
  else
    InitIAP(worth);
}

void DiscountProductPriceLabel::InitRegularOffer(const Decimal& worth) {
  if (!storeOffer) return;
  const float off = static_cast<float>(StoreManager::GetPercentageOff(*storeOffer, worth).ToDouble());
  // Steps of 5 make the two tests below agree: 0.02 off rounds to 0 and hides the label, 0.03
  // rounds to 5 and shows it.
  const int pct = Round5(off * 100.0f);
  if (useProductValue) {
    SetText(kHardSprite + WholeText(worth));
    Show(pct > 0);
  } else {
    SetText(Percent(std::to_string(pct)));
    Show(pct > 4);
  }
  ApplyManualPercentage();
}

void DiscountProductPriceLabel::InitIAP(const Decimal& worth) {
  if (!storeOffer) return;
  const auto product = storeOffer->productName.empty() ? std::nullopt : Purchases::GetProduct(storeOffer->productName);
  if (!product || product->metadata.localizedPriceString.empty()) {
    Show(false);
    return;
  }
  const std::string& s = product->metadata.localizedPriceString;
  const Decimal p = Decimal::FromDouble(product->metadata.localizedPrice);
  const Decimal local = StoreManager::HardCurrencyToLocalCurrency(worth);
  const Decimal zero;
  // A worth of 10 against a price of 6 gives 40. A worth of zero gives 0 instead of a division by
  // zero.
  const Decimal d = local > zero ? (Decimal(1) - p / local) * Decimal(100) : zero;
  if (useProductValue) {
    SetText(MoneyText(local, s));
    Show(local > p);
  } else {
    SetText(Percent(WholeText(d)));
    // The test uses the unrounded value: 4.8 is written as "5%" but stays hidden.
    Show(d >= Decimal(5));
  }
  ApplyManualPercentage();
}

void DiscountProductPriceLabel::InitDiscountedIAP(const Decimal& worth) {
  if (!storeOffer) return;
  const auto regular = Purchases::GetProduct(storeOffer->productName);
  const auto discount = Purchases::GetDiscountProduct(storeOffer->productName);
  if (!regular || !discount) {
    InitIAP(worth);
    return;
  }
  const double r = regular->metadata.localizedPrice, d = discount->metadata.localizedPrice;
  if (useProductValue) {
    SetText(regular->metadata.localizedPriceString);
    Show(r > d);
    return;
  }
  // 4.99 instead of 9.99 is about 50.05 off and becomes 50. With both products known, the offer's
  // own percentageOff is not applied.
  const int c = r > 0 ? Round5((1.0f - static_cast<float>(d) / static_cast<float>(r)) * 100.0f) : 0;
  SetText(Percent(std::to_string(c)));
  Show(c > 4);
}

void DiscountProductPriceLabel::InitOverrideValue(const Decimal& worth) {
  if (!storeOffer) return;
  if (storeOffer->productName.empty()) {
    Show(false);
    return;
  }
  // A money offer's value is worked out as for its ordinary label.
  if (storeOffer->offerType == OfferType::IAP) {
    InitIAP(worth);
    return;
  }
  const Decimal hard =
      CurrencyModifyManager::GetHardCurrency(Whole(StoreManager::PriceToHard(storeOffer->price).Truncate()));
  // SetStoreOffer passes only a worth above zero, which this division needs. A cost of 300 against
  // a worth of 500 gives 40.
  const Decimal d = (Decimal(1) - hard / worth) * Decimal(100);
  if (useProductValue) {
    SetText(kHardSprite + WholeText(worth));
    Show(worth > hard);
  } else {
    SetText(Percent(WholeText(d)));
    Show(d >= Decimal(5));
  }
  ApplyManualPercentage();
}

// Has to run last, as it overwrites both the text and the visibility just computed. A
// percentageOff below 1 leaves the computed result alone.
void DiscountProductPriceLabel::ApplyManualPercentage() {
  if (!storeOffer || storeOffer->percentageOff < 1 || useProductValue) return;
  Show(true);
  SetText(Percent(std::to_string(storeOffer->percentageOff)));
}

DiscountProductPriceLabel* DiscountProductPriceLabel::Make(engine::RectTransform& parent, const std::string& name,
                                                           bool useProductValue, bool minusBeforeDiscountPercentage) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = name, .anchor = {1, 1}, .position = {-10, 30}, .size = {150, 56}});
  auto* label = box->gameObject().AddComponent<DiscountProductPriceLabel>();
  label->useProductValue = useProductValue;
  label->minusBeforeDiscountPercentage = minusBeforeDiscountPercentage;
  // The component's own object is also the root, so Show switches the whole box, panel and text
  // included.
  label->discountPercentageRoot = &box->gameObject();
  widgets::Panel(*box, {.sprite = "button_warning"});
  label->discountPercentageLabel = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{}}),
                                                  {.fontSize = 30, .bold = true, .wrap = false});
  label->Show(false);
  return label;
}
