// SHIM (reverted before merge)
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/Purchases.h"
#include "progression/store/StoreCatalogue.h"
// Just two keys are known: "medal.0" gives 50 hard and "medal.1" gives 150. Another key returns no
// value rather than an empty reward.
std::optional<Reward> CSVRewardManager::GetReward(std::string_view key) {
  if (key != "medal.0" && key != "medal.1") return std::nullopt;
  Reward r;
  r.hard = key == "medal.0" ? 50 : 150;
  return r;
}
std::optional<std::string> StoreCatalogue::GetIapRewardKeySegmented(const std::string& productId) {
  std::string s = Purchases::ShortProductKey(productId);
  if (s == "medal.0" || s == "medal.1" || s == "ads.forever.2") return s;
  return std::nullopt;
}
std::string Purchases::ProductPrefix() { return "com.zarnoth.glimra."; }
// The size test runs first: for a text shorter than the ending, the unsigned subtraction would
// wrap and substr would throw.
static bool Ends(std::string_view t, std::string_view e) { return t.size() >= e.size() && t.substr(t.size() - e.size()) == e; }
std::string Purchases::FullProductKey(std::string_view key) {
  std::string k(key);
  if (k.rfind(ProductPrefix(), 0) == 0) return k;
  if (!k.empty() && k.front() == '.') k.erase(0, 1);
  if (!k.empty() && k.back() == '.') k.pop_back();
  std::string tag;
  // The sale tag is set aside so that the ".a" or ".b" test below sees the ending before it:
  // "medal.0.sale" becomes the prefix plus "medal.0.a.sale".
  if (Ends(k, ".sale")) { tag = ".sale"; k.resize(k.size() - 5); }
  if (k == PurchaseKeys::proPassSubscriptionRegular) k += ".a";
  if (!Ends(k, ".a") && !Ends(k, ".b")) k += ".a";
  return ProductPrefix() + k + tag;
}
std::string Purchases::ShortProductKey(std::string_view key) {
  std::string k(key);
  if (k.rfind(ProductPrefix(), 0) == 0) k.erase(0, ProductPrefix().size());
  if (!k.empty() && k.front() == '.') k.erase(0, 1);
  // The sale tag is outermost, so it goes first: "medal.0.a.sale" shrinks to "medal.0.a", then to
  // "medal.0".
  if (Ends(k, ".sale")) k.resize(k.size() - 5);
  if (Ends(k, ".a")) k.resize(k.size() - 2);
  if (Ends(k, ".b")) k.resize(k.size() - 2);
  return k;
}
const std::vector<std::string>& PurchaseKeys::allSubscriptions() { static std::vector<std::string> v{proPassSubscriptionRegular}; return v; }
// Matches anywhere in the key, so a full id with prefix and suffix passes as well as the short
// key.
bool PurchaseKeys::IsRegularProPass(std::string_view key) { return key.find(proPassSubscriptionRegular) != std::string_view::npos; }
bool PurchaseKeys::IsEliteProPass(std::string_view key) { return key.find(proPassSubscriptionElite) != std::string_view::npos; }
