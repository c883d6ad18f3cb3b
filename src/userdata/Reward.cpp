/*
 * Adds, subtracts, scales, parses and prints the store's prices and rewards. Integer sums and
 * differences go through two clamping helpers, and a reward's item list grows through AddItem,
 * which folds repeated ids into one entry and so keeps first-seen order. Parse turns the
 * "key=value" text into counters and items, and ToWebString writes that form back. Item kinds,
 * names, titles and the battle-pass boost come from hooks in the shared UserDataServices, looked
 * up at call time; each hook used here has a fallback for when it is not set.
 */
#include "userdata/Reward.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/localization/LocalizationUtil.h"
#include "foundation/util/Log.h"
#include "userdata/UserDataServices.h"

using ZarnothUtils::Log;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Counter arithmetic stops at the 32-bit limits instead of wrapping into the other sign.
int32_t Saturated(int64_t v) { return v > kMax ? kMax : (v < kMin ? kMin : static_cast<int32_t>(v)); }
// Widening the first operand to 64 bits makes the sum exact before it is clamped: 2147483600 + 100
// gives 2147483647, not a negative count.
int32_t Add(int32_t a, int32_t b) { return Saturated(static_cast<int64_t>(a) + b); }
int32_t Sub(int32_t a, int32_t b) { return Saturated(static_cast<int64_t>(a) - b); }

// A single-precision value to the nearest integer, halves to even (the default rounding mode),
// kept within 32 bits.
int32_t RoundedEven(float value) {
  // Every comparison with NaN is false, so it would pass both range checks below and reach the
  // cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  // The bound is 2^31 because a float cannot hold 2147483647 exactly. The lower check is strict
  // since -2^31 itself fits in 32 bits.
  if (rounded >= 2147483648.0f) return kMax;
  if (rounded < -2147483648.0f) return kMin;
  return static_cast<int32_t>(rounded);
}

// The count passes through a float, which is exact for whole numbers only up to 16777216; larger
// counts may shift slightly even with a factor of 1.
int32_t ScaledEven(int32_t value, float factor) { return RoundedEven(static_cast<float>(value) * factor); }

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 id stay intact.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the caller's text, which must outlive it; text of blanks alone becomes
// empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// The counter an exact (or, for AddReward, lower-cased) key names; null for an item key.
int32_t* Counter(Reward& reward, std::string_view key) {
  if (key == "soft") return &reward.soft;
  if (key == "hard") return &reward.hard;
  if (key == "xp") return &reward.xp;
  if (key == "rewind") return &reward.rewind;
  if (key == "nitro") return &reward.nitro;
  if (key == "mod_coin") return &reward.modCoin;
  return nullptr;
}

// Without a name hook the raw id is shown.
std::string ItemName(const std::string& id) {
  const auto& services = UserDataServices::Get();
  return services.itemNameLocalized ? services.itemNameLocalized(id) : id;
}

std::string Items(const Reward& reward, const char* separator) {
  std::string text;
  for (const auto& [id, count] : reward.itemRewards) {
    if (!text.empty()) text += separator;
    text += std::to_string(count) + "x " + ItemName(id);
  }
  return text;
}

// Skipping empty parts keeps separators from doubling or trailing when a reward has no items.
void Join(std::string& text, const std::string& part, const std::string& separator) {
  if (part.empty()) return;
  if (!text.empty()) text += separator;
  text += part;
}

}  // namespace

Price operator+(const Price& a, const Price& b) {
  Price sum(Add(a.soft, b.soft), Add(a.hard, b.hard), a.csvDollarPrice + b.csvDollarPrice,
            a.localizedPrice + b.localizedPrice, a.isoCurrencyCode, "");
  return sum;
}

// Only one amount is printed, even when several are set: soft 100 with hard 5 gives "100".
std::string Price::ToString() const {
  if (soft >= 1) return std::to_string(soft);
  if (hard >= 1) return std::to_string(hard);
  if (csvDollarPrice > 0) return "$" + csvDollarPrice.ToString();
  if (localizedPrice > 0) return "(" + localizedPrice.ToString() + " " + isoCurrencyCode + ")";
  return "0";
}

std::string Price::ToStringWithSprites() const {
  static constexpr const char* kNoBreakSpace = "\u00A0";
  std::string text;
  // The tests are for non-zero, so a negative amount is printed here, while ToString passes over
  // it.
  if (hard != 0) text += std::string("<sprite name=currency hard>") + kNoBreakSpace + std::to_string(hard);
  if (soft != 0) text += std::string("<sprite name=currency soft>") + kNoBreakSpace + std::to_string(soft);
  if (!localizedPrice.isZero()) text += localizedPriceString;
  if (text.empty()) text = LocalizationUtil::Translate("Menus/Store/Free");
  return text;
}

void Reward::AddReward(const std::string& id, int32_t amount) {
  // Only the lookup uses the lower-cased id; an item is stored below with its original case, so
  // "Helmet_A" and "helmet_a" are separate items.
  if (int32_t* counter = Counter(*this, Lower(id))) {
    *counter = Add(*counter, amount);
    return;
  }
  if (id.empty()) {
    Log::Error("Attempt to add item reward with null or empty id!");
    return;
  }
  AddItem(id, amount);
}

// Keeps one entry per id, which ItemCount and SubtractItem rely on because they stop at the first
// match. The count is not checked, so a new entry may hold 0 or less.
void Reward::AddItem(const std::string& id, int32_t count) {
  for (auto& [itemId, n] : itemRewards) {
    if (itemId == id) {
      n = Add(n, count);
      return;
    }
  }
  itemRewards.emplace_back(id, count);
}

void Reward::SubtractItem(const std::string& id, int32_t count) {
  for (auto it = itemRewards.begin(); it != itemRewards.end(); ++it) {
    if (it->first != id) continue;
    it->second = Sub(it->second, count);
    // Erasing invalidates the iterator, so the loop must end right after it. Taking 2 from 3
    // leaves 1; taking 3 removes the entry.
    if (it->second < 1) itemRewards.erase(it);
    return;
  }
}

int32_t Reward::ItemCount(const std::string& id) const {
  for (const auto& [itemId, n] : itemRewards)
    if (itemId == id) return n;
  return 0;
}

// An item entry with a count of 0 still makes the reward non-empty, since only the list's size is
// tested.
bool Reward::isEmpty() const {
  return soft == 0 && hard == 0 && xp == 0 && rewind == 0 && nitro == 0 && modCoin == 0 && victoryPoints == 0 &&
         itemRewards.empty();
}

Reward operator+(const Reward& a, const Reward& b) {
  Reward sum(Add(a.soft, b.soft), Add(a.hard, b.hard), Add(a.xp, b.xp), Add(a.rewind, b.rewind), Add(a.nitro, b.nitro),
             Add(a.modCoin, b.modCoin), Add(a.victoryPoints, b.victoryPoints));
  // Adding a's items one by one instead of copying the list also merges ids repeated within a.
  for (const auto& [id, n] : a.itemRewards) sum.AddItem(id, n);
  for (const auto& [id, n] : b.itemRewards) sum.AddItem(id, n);
  return sum;
}

Reward operator-(const Reward& a, const Reward& b) {
  Reward difference(Sub(a.soft, b.soft), Sub(a.hard, b.hard), Sub(a.xp, b.xp), Sub(a.rewind, b.rewind),
                    Sub(a.nitro, b.nitro), Sub(a.modCoin, b.modCoin), Sub(a.victoryPoints, b.victoryPoints));
  for (const auto& [id, n] : a.itemRewards) difference.AddItem(id, n);
  // Items in b that a lacks leave no trace, while counters may go below zero: {x: 3} minus {x: 1,
  // y: 2} is {x: 2}, but soft 1 minus soft 4 is -3.
  for (const auto& [id, n] : b.itemRewards) difference.SubtractItem(id, n);
  return difference;
}

// Halves go to the even neighbour: with factor 1.5, a count of 5 becomes 7.5 and then 8, while 3
// becomes 4.5 and then 4.
Reward operator*(const Reward& reward, float factor) {
  Reward product(ScaledEven(reward.soft, factor), ScaledEven(reward.hard, factor), ScaledEven(reward.xp, factor),
                 ScaledEven(reward.rewind, factor), ScaledEven(reward.nitro, factor),
                 ScaledEven(reward.modCoin, factor), reward.victoryPoints);
  product.itemRewards = reward.itemRewards;
  return product;
}

// Gives the same result as adding the rewards left to right, without building a new reward at each
// step. Clamping happens at each addition, so list order can matter near the limits. An empty list
// gives an empty reward.
Reward Reward::Merge(const std::vector<Reward>& rewards) {
  Reward out;
  for (const Reward& r : rewards) {
    out.soft = Add(out.soft, r.soft);
    out.hard = Add(out.hard, r.hard);
    out.xp = Add(out.xp, r.xp);
    out.rewind = Add(out.rewind, r.rewind);
    out.nitro = Add(out.nitro, r.nitro);
    out.modCoin = Add(out.modCoin, r.modCoin);
    out.victoryPoints = Add(out.victoryPoints, r.victoryPoints);
    for (const auto& [id, n] : r.itemRewards) out.AddItem(id, n);
  }
  return out;
}

void Reward::GetIndividualParts(std::vector<std::string>& sledParts, std::vector<std::string>& sledDecals,
                                std::vector<std::string>& colors, std::vector<std::string>& riderGear,
                                std::vector<std::string>& unknown, std::vector<std::string>& bikes,
                                std::vector<std::string>& trails, std::vector<std::string>& profileFrames,
                                std::vector<std::string>& modChests) const {
  // The output lists are emptied first, so results from an earlier call do not mix in.
  sledParts.clear(), sledDecals.clear(), colors.clear(), riderGear.clear(), unknown.clear();
  bikes.clear(), trails.clear(), profileFrames.clear(), modChests.clear();
  const auto& itemType = UserDataServices::Get().itemType;
  // The kinds' numbers: 0 unknown, 1 part, 2 decal, 3 colour, 4 gear, 5 sled, 6 trail,
  // 7 frame, 8 sled upgrade, 9 chest.
  std::vector<std::string>* lists[] = {&unknown, &sledParts, &sledDecals,    &colors, &riderGear,
                                       &bikes,   &trails,    &profileFrames, nullptr, &modChests};
  for (const auto& [id, count] : itemRewards) {
    // Without a kind hook every item counts as unknown.
    const int32_t kind = itemType ? itemType(id) : 0;
    // Guards the array index below; a new kind needs both a slot in the array and a higher limit
    // here. Each id is listed once, whatever its count.
    if (kind < 0 || kind > 9) continue;
    if (std::vector<std::string>* list = lists[kind]) list->push_back(id);
  }
}

// Pays 0 when no hook is set.
int32_t Reward::GetSoftCurrencyForDuplicate(const std::string& itemId) {
  const auto& payOut = UserDataServices::Get().duplicateSoftCurrency;
  return payOut ? payOut(itemId) : 0;
}

std::string Reward::GetStoreTitle(const std::string& /*rewardKey*/, const std::string& nameLocKey,
                                  int32_t numPossibleItems) const {
  const auto& title = UserDataServices::Get().storeTitle;
  // The hook gets the whole reward and decides the title alone; the translated key is used only
  // without it.
  if (title) return title(*this, nameLocKey, numPossibleItems);
  return nameLocKey.empty() ? std::string() : LocalizationUtil::Translate(nameLocKey);
}

engine::Result<Reward> Reward::Parse(std::string_view text) {
  Reward reward;
  size_t start = 0;
  // The comparison includes the text's size so that empty text and a trailing "&" end normally:
  // the last piece sets start to size + 1, which stops the loop. Empty pieces are skipped, so
  // "a&&b" reads like "a&b".
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    // Without "=", eq is npos and substr takes the whole piece, so "helmet_a" is a key with the
    // default value 1.
    const std::string_view key = Trim(piece.substr(0, eq));
    int32_t value = 1;
    if (eq != std::string_view::npos) {
      // The value ends at a second "=", and whatever follows is ignored: "a=2=9" gives a count of
      // 2.
      size_t valueEnd = piece.find('=', eq + 1);
      if (valueEnd == std::string_view::npos) valueEnd = piece.size();
      std::string_view digits = Trim(piece.substr(eq + 1, valueEnd - eq - 1));
      // from_chars rejects a leading plus, so one is removed here. A lone "+" is kept and then
      // fails as a number.
      if (digits.size() > 1 && digits.front() == '+') digits.remove_prefix(1);
      int64_t parsed = 0;
      const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
      // The number must use up all the digits, so "5x" is refused. Parsing into 64 bits lets
      // values such as 3000000000 reach the range check and its own message.
      if (digits.empty() || error != std::errc() || rest != digits.data() + digits.size())
        return engine::Failure{"format error: the value of \"" + std::string(key) + "\" is not a whole number"};
      if (parsed < 0 || parsed > kMax)
        return engine::Failure{"format error: the value of \"" + std::string(key) + "\" is outside 0 to 2147483647"};
      value = static_cast<int32_t>(parsed);
    }
    if (key.size() > kMaxKeyLength)
      return engine::Failure{"format error: a key is longer than " + std::to_string(kMaxKeyLength) + " characters"};
    // An empty key passes this loop; AddReward then logs and drops it, so "=5" is no error.
    for (const char c : key)
      if (!IsKeyCharacter(c))
        return engine::Failure{"format error: the key \"" + std::string(key) +
                               "\" has a character outside A-Z a-z 0-9 _ . -"};
    // An exact counter key overwrites, while items add up: "soft=1&soft=2" gives soft 2, but
    // "a=1&a=2" gives two entries' worth, 3. A key such as "Soft" misses this match and is added
    // to the counter by AddReward.
    if (int32_t* counter = Counter(reward, key)) {
      *counter = value;
      continue;
    }
    reward.AddReward(std::string(key), value);
  }
  return reward;
}

std::string Reward::ToWebString() const {
  std::string text;
  // Counters below 1 are left out, so negative ones do not appear in a text that Parse would
  // refuse.
  auto term = [&text](const char* key, int32_t value) {
    if (value >= 1) text += std::string("&") + key + "=" + std::to_string(value);
  };
  term("hard", hard);
  term("soft", soft);
  term("xp", xp);
  term("rewind", rewind);
  term("nitro", nitro);
  term("mod_coin", modCoin);
  for (const auto& [id, count] : itemRewards) text += count > 1 ? "&" + id + "=" + std::to_string(count) : "&" + id;
  // Each term starts with "&", so the leading one is cut: "&soft=500&helmet_a" becomes
  // "soft=500&helmet_a". An empty reward gives empty text.
  const size_t first = text.find_first_not_of('&');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Reward::ToStringWithSpritesSoft() const { return "<sprite name=currency soft> " + std::to_string(soft); }
std::string Reward::ToStringWithSpritesHard() const { return "<sprite name=currency hard> " + std::to_string(hard); }
std::string Reward::ToStringWithSpritesXp() const { return "<sprite name=xp> " + std::to_string(xp); }
std::string Reward::ToStringWithSpritesRewind() const { return "<sprite name=rewind> " + std::to_string(rewind); }
std::string Reward::ToStringWithSpritesNitro() const { return "<sprite name=nitro> " + std::to_string(nitro); }
std::string Reward::ToStringWithSpritesModCoin() const { return "<sprite name=mod_coin> " + std::to_string(modCoin); }

std::string Reward::ToStringWithSpritesCurrencies() const {
  std::string text;
  if (soft != 0) Join(text, ToStringWithSpritesSoft(), " ");
  if (hard != 0) Join(text, ToStringWithSpritesHard(), " ");
  return text;
}

std::string Reward::ToStringWithSpritesNoItems(const std::string& separator) const {
  std::string text;
  if (soft != 0) Join(text, ToStringWithSpritesSoft(), separator);
  if (hard != 0) Join(text, ToStringWithSpritesHard(), separator);
  if (xp != 0) Join(text, ToStringWithSpritesXp(), separator);
  return text;
}

std::string Reward::ToStringWithSprites(const std::string& separator) const {
  // Soft, hard and xp come first from the shorter form, so a change there shows here too.
  std::string text = ToStringWithSpritesNoItems(separator);
  if (rewind != 0) Join(text, ToStringWithSpritesRewind(), separator);
  if (nitro != 0) Join(text, ToStringWithSpritesNitro(), separator);
  if (modCoin != 0) Join(text, ToStringWithSpritesModCoin(), separator);
  Join(text, Items(*this, ","), separator);
  return text;
}

std::string Reward::ToStringItems() const { return Items(*this, ", "); }

std::string Reward::ToString() const {
  std::string text;
  auto counter = [&text](const char* name, int32_t value) {
    if (value >= 1) text += std::string(name) + ": " + std::to_string(value) + " ";
  };
  counter("soft", soft);
  counter("hard", hard);
  counter("xp", xp);
  counter("rewind", rewind);
  counter("nitro", nitro);
  counter("mod_coin", modCoin);
  // Item counts are not printed, and ids appear raw rather than as localized names.
  for (const auto& [id, count] : itemRewards) text += " " + id;
  return text;
}

std::string Reward::ToStringWithSpritesBattlePassExp() const {
  const auto& name = UserDataServices::Get().battlePassExperienceName;
  // The experience is held as an item under the hook's name; with no hook or no such item the
  // amount is 0.
  return ToStringWithSpritesBattlePassExp(name ? ItemCount(name()) : 0);
}

std::string Reward::ToStringWithSpritesBattlePassExp(int32_t amount) {
  const auto& multiplier = UserDataServices::Get().battlePassXpMultiplier;
  const float m = multiplier ? multiplier() : 1.0f;
  // The negated test also catches NaN, so the division below runs only with a positive multiplier.
  if (m == 1.0f || !(m > 0.0f)) return "<sprite name=battlepass_xp>" + std::to_string(amount);
  const int32_t unboosted = RoundedEven(static_cast<float>(amount) / m);
  // The boost's share is the remainder, not a second rounding, so both parts add up to the amount:
  // 100 at 1.5 shows 67 and +33.
  return "<sprite name=battlepass_xp>" + std::to_string(unboosted) + "<color=green>+" +
         std::to_string(Sub(amount, unboosted)) + "</color>";
}
