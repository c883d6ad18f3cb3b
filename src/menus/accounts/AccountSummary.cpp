/*
 * Condenses a full user-data download into the few figures by which a player recognises an
 * account, and turns them into localised text. From reads each section on its own, so a missing or
 * broken section leaves its figures at their defaults and does not spoil the others. Lines then
 * puts the stored figures into translated lines, with the play time already formatted by TimeText.
 */
#include "menus/accounts/AccountSummary.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/json/JsonFwd.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// The section's record, or none when it is missing, empty or unreadable.
template <class T>
std::optional<T> Section(const ZarnNet::API::GetUserDataUpdatesResponse& download, const std::string& key) {
  auto it = download.fields.find(key);
  if (it == download.fields.end() || it->second.value.empty()) return std::nullopt;
  // Both the parse and the conversion to the record can throw, on malformed text or on a field of
  // the wrong type. Either way the section counts as absent.
  try {
    const auto json = ZarnothUtils::Json::parse(it->second.value);
    T record;
    from_json(json, record);
    return record;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Puts the value in place of the first "{[0]}" in the translation. A translation without that mark
// is kept as it is, so the value is then not shown.
std::string Line(const char* term, const std::string& value) {
  std::string text = LocalizationManager::GetTranslation(term);
  const std::string mark = "{[0]}";
  if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  return text + "\n";
}

}  // namespace

AccountSummary AccountSummary::From(const ZarnNet::API::GetUserDataUpdatesResponse& download) {
  AccountSummary s;
  const auto equipment = Section<UD::Equipment>(download, "Equipment+Data");
  const auto items = Section<UD::WalletGeneralItems>(download, "WalletGeneralItems+Data");
  if (equipment && items) {
    // A sled counts when the equipment lists its tier and the wallet also holds a positive count
    // of the matching item: tier 3 needs "bike_3". Without both sections the count stays 0.
    for (const auto& [tier, bike] : equipment->bikes) {
      auto it = items->items.find("bike_" + std::to_string(tier));
      if (it != items->items.end() && it->second.count() > 0) ++s.sledsOwned;
    }
  }
  if (const auto currencies = Section<UD::WalletCurrencies>(download, "WalletCurrencies+Data")) {
    s.silver = currencies->soft.amount();
    s.gold = currencies->hard.amount();
  }
  if (const auto stats = Section<UD::Stats>(download, "Stats+Data")) {
    s.racesStarted = stats->totalAttempts;
    s.timePlayed = TimeText(stats->timePlayed);
  }
  return s;
}

std::string AccountSummary::TimeText(double seconds) {
  // Negative, NaN and infinite times become 0 and give "0s". Otherwise the fraction is cut off and
  // each unit is the remainder of the next larger one: 93784 gives 1 day, 26 % 24 = 2 hours, 1563
  // % 60 = 3 minutes and 4 seconds, so "1d 2h 3m 4s".
  const auto total = seconds > 0 && std::isfinite(seconds) ? static_cast<std::int64_t>(seconds) : std::int64_t{0};
  std::string text;
  if (total >= 86400) text += std::to_string(total / 86400) + "d ";
  if (total >= 3600) text += std::to_string(total / 3600 % 24) + "h ";
  if (total >= 60) text += std::to_string(total / 60 % 60) + "m ";
  return text + std::to_string(total % 60) + "s";
}

std::string AccountSummary::Lines() const {
  return Line("Menus/ExistingAccountWarning/SnowmobilesOwned", std::to_string(sledsOwned)) +
         Line("Menus/ExistingAccountWarning/TimePlayed", timePlayed) +
         Line("Menus/ExistingAccountWarning/RacesStarted", std::to_string(racesStarted)) +
         Line("Menus/ExistingAccountWarning/SilverOwned", std::to_string(silver)) +
         Line("Menus/ExistingAccountWarning/GoldOwned", std::to_string(gold));
}
