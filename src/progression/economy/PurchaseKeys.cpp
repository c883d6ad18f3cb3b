/*
 * Converts product keys between their short and full forms, picks the pro-pass subscription on
 * offer and answers what a pass gives. The choice comes from the remote settings unless a lock
 * holds an earlier one, kept in a single string shared by the whole process. Both key conversions
 * go through the list of subscriptions to find the sale tag, so a change to that list or to the
 * tag changes how keys are read and built.
 */
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"

#include "foundation/build/BuildInfo.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/remote/GameABTests.h"

namespace {

// An empty string stands for no lock. The static inside the function is created on first use, so
// it does not depend on the initialisation order of other files.
std::string& LockedKey() {
  static std::string key;
  return key;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsRegular(std::string_view key) { return key == PurchaseKeys::proPassSubscriptionRegular; }
bool IsElite(std::string_view key) { return key == PurchaseKeys::proPassSubscriptionElite; }

}  // namespace

const std::vector<std::string>& PurchaseKeys::allSubscriptions() {
  static const std::vector<std::string> keys = {proPassSubscriptionRegular};
  return keys;
}

const std::string& PurchaseKeys::lockedProPassSubscription() { return LockedKey(); }

std::string PurchaseKeys::proPassSubscription() {
  return LockedKey().empty() ? GetABTestProPassSubscription() : LockedKey();
}

std::string PurchaseKeys::GetABTestProPassSubscription() {
  const std::string remote = GameABTests::store().proPassSubscription.Get();
  // A remote value outside the list is replaced by the regular key; the elite key is not in the
  // list, so setting it remotely yields the regular pass too.
  for (const std::string& key : allSubscriptions())
    if (key == remote) return remote;
  return proPassSubscriptionRegular;
}

void PurchaseKeys::LockProPassSubscription(bool lock) {
  // The remote choice is read directly and not through proPassSubscription, so locking again while
  // locked takes the current setting instead of keeping the old one.
  LockedKey() = lock ? GetABTestProPassSubscription() : std::string();
}

bool PurchaseKeys::IsRegularProPass(std::string_view key) {
  return key.find(proPassSubscriptionRegular) != std::string_view::npos;
}

bool PurchaseKeys::IsEliteProPass(std::string_view key) {
  return key.find(proPassSubscriptionElite) != std::string_view::npos;
}

int32_t SubscriptionTerms::proPassDailyGoldAmount(std::string_view key) {
  return IsRegular(key) || IsElite(key) ? 50 : 0;
}

int32_t SubscriptionTerms::proPassDailyNitroAmount(std::string_view key) {
  return IsRegular(key) || IsElite(key) ? 100 : 0;
}

int32_t SubscriptionTerms::proPassGoldStackAmount(std::string_view key) { return IsElite(key) ? 1000 : 0; }

float SubscriptionTerms::proPassBikeUpgradePriceMultiplier(std::string_view) { return 1.0f; }

bool SubscriptionTerms::proPassDisableAds(std::string_view) { return true; }

std::string SubscriptionTerms::proPassStoreSaleTag(std::string_view) { return ".sale"; }

std::string SubscriptionTerms::proPassPeriodText(std::string_view) {
  return LocalizationUtil::Translate("Popup/BuyProPassPopup/Month");
}

std::string Purchases::ProductPrefix() { return ZarnothUtils::BuildInfo::productPrefix; }

std::string Purchases::FullProductKey(std::string_view input) {
  const std::string prefix = ProductPrefix();
  // A key that already carries the prefix comes back unchanged, so converting twice does no harm;
  // it also gets no suffix and no override.
  if (StartsWith(input, prefix)) return std::string(input);
  std::string key(input);
  if (StartsWith(key, ".")) key.erase(0, 1);
  if (EndsWith(key, ".")) key.pop_back();
  std::string saleTag;
  for (const std::string& subscription : PurchaseKeys::allSubscriptions()) {
    // The sale tag comes off before the variant letter is looked at, because it stands after the
    // letter in a full id, and is put back at the very end. Example:
    // "glimra.subscription.pro.pass.regular.sale" loses ".sale", gains ".a" as a subscription and
    // ends as the prefix followed by "glimra.subscription.pro.pass.regular.a.sale".
    const std::string tag = SubscriptionTerms::proPassStoreSaleTag(subscription);
    if (EndsWith(key, tag)) {
      key.erase(key.size() - tag.size());
      saleTag = tag;
    }
    if (key == subscription) key += ".a";
  }
  // A key that names its variant keeps it, and subscriptions were given ".a" above, so the remote
  // suffix decides just for the rest: "medal.0" with suffix "b" becomes "medal.0.b".
  if (!EndsWith(key, ".a") && !EndsWith(key, ".b")) key += "." + GameABTests::store().productKeySuffix.Get();
  const auto overrides = GameABTests::store().productKeyOverrides.Get();
  // Overrides are looked up by the key with its variant letter but without prefix or sale tag, and
  // the replacement must have that same form.
  if (const auto it = overrides.find(key); it != overrides.end()) key = it->second;
  return prefix + key + saleTag;
}

std::string Purchases::ShortProductKey(std::string_view input) {
  std::string key(input);
  const std::string prefix = ProductPrefix();
  if (StartsWith(key, prefix)) key.erase(0, prefix.size());
  if (StartsWith(key, ".")) key.erase(0, 1);
  for (const std::string& subscription : PurchaseKeys::allSubscriptions()) {
    // As in FullProductKey, the tag has to go first: with ".sale" still at the end, the tests for
    // ".a" and ".b" below would not match.
    const std::string tag = SubscriptionTerms::proPassStoreSaleTag(subscription);
    if (EndsWith(key, tag)) key.erase(key.size() - tag.size());
  }
  if (EndsWith(key, ".a")) key.erase(key.size() - 2);
  if (EndsWith(key, ".b")) key.erase(key.size() - 2);
  return key;
}
