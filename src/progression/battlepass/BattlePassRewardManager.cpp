/*
 * Reads the seasons' JSON asset, checks it strictly and decides when the season popup opens.
 * Reading goes from file to text to seasons to rows, and each level puts its place in front of the
 * error, so a message leads to the exact cell. The first error rejects the whole asset. The popup
 * check combines the season's phase, the saved showing times and a loading flag, and records the
 * showing only when the opening completes.
 */
#include "progression/battlepass/BattlePassRewardManager.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Resources.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "progression/ProgressionServices.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::DateTime;

namespace {

using json = nlohmann::json;

// Reads 64 bits first so the range can be tested before narrowing; 3000000000 is reported as out
// of range and does not wrap to a negative number.
engine::Result<int32_t> Int(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return engine::Failure{where + ": no \"" + key + "\""};
  if (!it->is_number_integer()) return engine::Failure{where + ": \"" + key + "\" is not a whole number"};
  const int64_t v = it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return engine::Failure{where + ": \"" + key + "\" is out of range"};
  return static_cast<int32_t>(v);
}

// A missing key is an empty text, not an error; only a value of another type fails.
engine::Result<std::string> Text(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return std::string();
  if (!it->is_string()) return engine::Failure{where + ": \"" + key + "\" is not a text"};
  return it->get<std::string>();
}

// Banner and experience amounts may be left out, but the reward list must be present, though it
// may be empty.
engine::Result<BattlePassSeasonData> ParseSeason(const json& j, const std::string& name) {
  const std::string where = "season " + name;
  if (!j.is_object()) return engine::Failure{where + ": not an object"};
  BattlePassSeasonData season;
  auto banner = Text(j, "seasonBannerImageAddress", where);
  if (!banner) return engine::Failure{banner.error()};
  season.seasonBannerImageAddress = *banner;
  if (const auto it = j.find("experienceAmounts"); it != j.end()) {
    if (!it->is_object()) return engine::Failure{where + ": \"experienceAmounts\" is not an object"};
    for (const auto& [typeName, amount] : it->items()) {
      const auto type = BattlePassExperience::ExperienceTypeNamed(typeName);
      // An unknown race type fails the season, so a misspelt key is noticed and not silently
      // dropped.
      if (!type) return engine::Failure{where + ": no race type " + typeName};
      auto value = Int(*it, typeName.c_str(), where + " experienceAmounts");
      if (!value) return engine::Failure{value.error()};
      season.experienceAmounts[*type] = *value;
    }
  }
  const auto rows = j.find("seasonPassRewards");
  if (rows == j.end() || !rows->is_array()) return engine::Failure{where + ": \"seasonPassRewards\" is not a list"};
  if (rows->size() > BattlePassRewardManager::maxRows)
    return engine::Failure{where + ": more than " + std::to_string(BattlePassRewardManager::maxRows) + " rows"};
  for (size_t i = 0; i < rows->size(); ++i) {
    const json& r = (*rows)[i];
    // Rows are numbered from 1 in messages, so index 0 is reported as "row 1".
    const std::string at = where + " row " + std::to_string(i + 1);
    if (!r.is_object()) return engine::Failure{at + ": not an object"};
    BattlePassSeasonData::SeasonPassReward row;
    auto free = Text(r, "freeReward", at);
    auto premium = Text(r, "premiumReward", at);
    if (!free) return engine::Failure{free.error()};
    if (!premium) return engine::Failure{premium.error()};
    row.freeReward = *free;
    row.premiumReward = *premium;
    struct Field {
      const char* key;
      int32_t* into;
    };
    // Pairs each key with the row member it fills, and the member's address tells the optional
    // amounts from the required fields. An amount left out keeps its default of 0; a missing tier
    // or cost reaches Int, which reports it.
    for (const Field f :
         {Field{"freeAmount", &row.freeAmount}, Field{"tier", &row.tier}, Field{"premiumAmount", &row.premiumAmount},
          Field{"xpCost", &row.xpCost}, Field{"hardCurrencyCost", &row.hardCurrencyCost}}) {
      // Amounts may be left out (0 counts as 1); the tier and the costs may not.
      if (!r.contains(f.key) && (f.into == &row.freeAmount || f.into == &row.premiumAmount)) continue;
      auto v = Int(r, f.key, at);
      if (!v) return engine::Failure{v.error()};
      *f.into = *v;
    }
    // The tier table gets one record per tier number, so this limit also bounds its size: a single
    // row with a huge tier would otherwise make it enormous.
    if (row.tier < 0 || row.tier > BattlePassRewardManager::maxTierNumber)
      return engine::Failure{at + ": tier " + std::to_string(row.tier) + " is outside 0.." +
                             std::to_string(BattlePassRewardManager::maxTierNumber)};
    if (row.freeAmount < 0 || row.premiumAmount < 0) return engine::Failure{at + ": a negative amount"};
    // -1 is let through because it marks a cost to leave unchanged; anything lower has no meaning.
    if (row.xpCost < -1 || row.hardCurrencyCost < -1) return engine::Failure{at + ": a cost below -1"};
    season.seasonPassRewards.push_back(std::move(row));
  }
  return season;
}

}  // namespace

// All or nothing: one faulty season yields an error and none of the others are returned.
engine::Result<BattlePassRewardManager> BattlePassRewardManager::Parse(const std::string& text) {
  json j;
  try {
    j = ZarnothUtils::ReadContentJson(fileName, text);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    return engine::Failure{"not JSON: line " + std::to_string(e.issue.line) + ": " + e.issue.what};
  }
  if (!j.is_object()) return engine::Failure{"not a JSON object"};
  const auto seasons = j.find("battlePassRewards");
  if (seasons == j.end() || !seasons->is_object()) return engine::Failure{"\"battlePassRewards\" is not an object"};
  BattlePassRewardManager manager;
  for (const auto& [name, season] : seasons->items()) {
    auto parsed = ParseSeason(season, name);
    if (!parsed) return engine::Failure{parsed.error()};
    manager.battlePassRewards.emplace(name, std::move(*parsed));
  }
  return manager;
}

engine::Result<BattlePassRewardManager> BattlePassRewardManager::ReadFile(const std::filesystem::path& file) {
  // The error code overload reports a missing file as a result and does not throw. The size is
  // tested before any content is read into memory.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return engine::Failure{file.string() + ": cannot be read"};
  if (size > maxFileBytes)
    return engine::Failure{file.string() + ": larger than " + std::to_string(maxFileBytes) + " bytes"};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return engine::Failure{file.string() + ": cannot be read"};
  auto parsed = Parse(text.str());
  if (!parsed) return engine::Failure{file.string() + ": " + parsed.error()};
  return parsed;
}

void BattlePassRewardManager::RegisterResource(const std::filesystem::path& contentDir) {
  engine::Resources::RegisterData<BattlePassRewardManager>(
      resourceName, [file = contentDir / fileName]() -> std::shared_ptr<BattlePassRewardManager> {
        auto read = ReadFile(file);
        if (!read) {
          engine::Log::Error("The battle pass seasons did not load: " + read.error());
          return nullptr;
        }
        return std::make_shared<BattlePassRewardManager>(std::move(*read));
      });
}

// Runs the season and download checks first, then the timing, then what is on screen. Returning
// early changes no saved state, so a later call can try again.
void BattlePassRewardManager::CheckForBattlePassPopup(engine::Component&) {
  if (!BattlePassInfo::ShallShowBattlepassPopup() || !DownloadableAssetManager::hasDownloadedMainAssets()) return;
  auto& section = PlayerData().playerProgression;
  const std::string season = BattlePassInfo::versionName();
  const DateTime now = DateTime::UtcNow();
  const auto first = section.data.battlepassPopupShowTimes.find(season);
  if (first != section.data.battlepassPopupShowTimes.end()) {
    // Counted from the first showing, not the latest, so the popup stops appearing 48 hours after
    // it was first seen.
    if ((now - first->second).TotalHours() > popupWindowHours) return;
    // The hourly pause applies only after a popup has shown in this run. If the last one was 30
    // minutes ago, a fresh start may show it again while the same run waits.
    if (!BattlePassInfo::battlepassPopupCheck() &&
        (now - section.data.lastShownBattlepassPopupTime).TotalSeconds() <= popupIntervalSeconds)
      return;
  }
  if (Popup<>::isShowingPopup() || MenuTransition::isTransitioning()) return;
  const auto entry = battlePassRewards.find(season);
  if (entry == battlePassRewards.end() || entry->second.seasonBannerImageAddress.empty() || loadingBattlePassPopup)
    return;
  const auto& open = ProgressionServices::Get().openBattlepassPopup;
  if (!open) {
    engine::Log::Warning("No season popup to open");
    return;
  }
  // The time and the flag are set before opening, so a further call during loading stops at the
  // flag, and a callback that finishes within the call still leaves it cleared.
  section.data.lastShownBattlepassPopupTime = now;
  loadingBattlePassPopup = true;
  // The callback holds a plain pointer to this manager, which must therefore outlive the opening.
  // Season and time are copied, so the showing is recorded under the season that was opened even
  // if the setting changes meanwhile.
  open(entry->second.seasonBannerImageAddress).Done([this, season, now] {
    BattlePassInfo::battlepassPopupCheck() = false;
    loadingBattlePassPopup = false;
    auto& progression = PlayerData().playerProgression;
    // emplace leaves an existing entry alone, which keeps the first showing's time and so the
    // start of the 48-hour window.
    progression.data.battlepassPopupShowTimes.emplace(season, now);
    if (progression.isLoaded) progression.Save();
  });
}

// With the first showing erased, CheckForBattlePassPopup skips both its 48-hour and its hourly
// test, so the last-shown time need not be cleared.
void BattlePassDebug::ResetBPPopupBool() {
  auto& section = PlayerData().playerProgression;
  const std::string season = BattlePassInfo::versionName();
  section.data.battlepassHasShownMenu.erase(season);
  section.data.battlepassPopupShowTimes.erase(season);
  if (section.isLoaded) section.Save();
}
