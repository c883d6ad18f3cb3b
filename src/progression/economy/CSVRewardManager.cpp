/*
 * Reads the reward tables and answers what a reward key, a track challenge or a daily goal grants.
 * Load clears the zone tables, reads every file with the column definition and reader of its kind,
 * then adds the pro pass entries. Key lookups try generated keys, trails and profile frames before
 * the general table, and the first match decides. Table keys and lookup keys are both put in lower
 * case, so case makes no difference to callers.
 */
#include "progression/economy/CSVRewardManager.h"

#include <algorithm>
#include <cctype>

#include "foundation/csv/ContentTable.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Log.h"
#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "userdata/UserDataManager.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::ContentTableDef;
using ZarnothUtils::Log;

namespace {

// The tables belong to the Progression() object, so the readers and lookups here share them
// through this one accessor.
CSVRewardManager::Tables& S() { return Progression().rewards; }

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Every occurrence removed, as the generated keys are written.
std::string WithoutAll(std::string text, std::string_view part) {
  // The part must not be empty: find would match it at the same place forever.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

Reward SingleItem(const std::string& id) {
  Reward r;
  r.AddItem(id, 1);
  return r;
}

// Amounts add up, so two soft currency rows of 100 and 50 give 150. Any name that isn't one of the
// currencies or experience is taken as an item id, without a check that such an item exists.
void AddRow(Reward& r, const std::string& item, int32_t amount) {
  if (item == CSVRewardManager::itemHardCurrency)
    r.hard += amount;
  else if (item == CSVRewardManager::itemSoftCurrency)
    r.soft += amount;
  else if (item == CSVRewardManager::itemExperience)
    r.xp += amount;
  else if (item == CSVRewardManager::itemNitro)
    r.nitro += amount;
  else if (item == CSVRewardManager::itemRewind)
    r.rewind += amount;
  else if (item == CSVRewardManager::itemModCoin)
    r.modCoin += amount;
  else
    r.AddItem(item, amount);
}

Reward SoftOnly(int32_t soft) {
  Reward r;
  r.soft = soft;
  return r;
}

// The trail whose reward key is the key, when it is not the default trail.
std::optional<std::string> TrailOfRewardKey(const std::string& key, bool logDefault) {
  // There are three answers: no value when the key is not a trail's, an empty string for the
  // default trail, and otherwise the trail's id. Callers must test for the empty string before
  // they build an item from it.
  EffectManager& effects = Effects();
  // Without an effect handler no key counts as a trail, and the lookup moves on to frames and
  // tables.
  if (!effects.effectHandler || !effects.IsATrailReward(key)) return std::nullopt;
  const auto& trail = effects.effectHandler->GetTrailEffectObjectReward(key);
  if (trail.isDefault() || trail.id == effects.effectHandler->defaultTrailId) {
    if (logDefault) Log::Error("No reward found with key: " + key);
    return std::string();  // found, but grants nothing
  }
  return trail.id;
}

bool IsProfileFrame(const std::string& key) { return ProfileFrames().ContainsValue(key); }

void LogMissing(const std::string& key) {
  Log::Error("No reward found with key: " + key);
  int32_t index = 0;
  // Lists every known key, one error line each, so a misspelt key can be compared with the real
  // ones.
  for (const auto& [name, entry] : S().csvRewards) Log::Error("Item {0}: <color=orange>{1}</color>", index++, name);
}

}  // namespace

// ---- entries ----

std::optional<Reward> CSVRewardManager::CSVReward::GetReward() const {
  // For a custom currency entry the name alone decides: the amounts come from the store settings
  // and the entry's own rows are ignored. GetAllRewards sums the rows instead.
  if (IsCustomCurrencyReward(name)) return GetCustomCurrencyReward(name);
  return GetAllRewards();
}

Reward CSVRewardManager::CSVReward::GetAllRewards() const {
  Reward r;
  for (const auto& row : itemList) AddRow(r, row.itemName, row.amount);
  return r;
}

std::shared_ptr<const CSVRewardManager::CSVReward> CSVRewardManager::CreateFromReward(const Reward& reward) {
  auto entry = std::make_shared<CSVReward>("");
  if (reward.soft > 0) entry->AddItem(itemSoftCurrency, reward.soft);
  if (reward.hard > 0) entry->AddItem(itemHardCurrency, reward.hard);
  if (reward.nitro > 0) entry->AddItem(itemNitro, reward.nitro);
  if (reward.xp > 0) entry->AddItem(itemExperience, reward.xp);
  for (const auto& [id, count] : reward.itemRewards) entry->AddItem(id, count);
  return entry;
}

// ---- loading ----

namespace {

constexpr int32_t kZones = ZarnNet::Glimra::UserData::kCareerZoneCount;

// Zone 2 and "Soft" give "Zone 2/Soft". Definition and ReadChallengeRewards both build their names
// here, so they have to agree.
std::string ZoneColumn(int32_t zone, const char* name) { return "Zone " + std::to_string(zone) + "/" + name; }

ContentTableDef Definition(CSVRewardManager::TableKind kind) {
  ContentTableDef def;
  def.exactWidth = false;
  switch (kind) {
    case CSVRewardManager::TableKind::General:
      def.columns = {"Reward Key", "Item", "Amount"};
      def.key = "Reward Key";
      break;
    case CSVRewardManager::TableKind::DailyGoals:
      def.columns = {"Zone", "Regular", "Difficult", "Complete all"};
      break;
    case CSVRewardManager::TableKind::Challenges:
      // The first header line holds the zone groups and the second the column names; together they
      // give the names that ZoneColumn builds.
      def.headerLines = 2;
      def.groupLine = 0;
      def.namesLine = 1;
      for (int32_t zone = 1; zone <= kZones; ++zone) {
        def.columns.push_back(ZoneColumn(zone, "Challenge"));
        def.columns.push_back(ZoneColumn(zone, "Soft"));
      }
      break;
  }
  return def;
}

void ReadGeneralRewards(const ContentTable& t) {
  // Rows before the file's first name, and the rows of a key another table has, go into an
  // entry that is never registered.
  auto current = std::make_shared<CSVRewardManager::CSVReward>("");
  // A row with an empty key continues the entry above it. Rows ("Pack", soft, 100) and ("", hat,
  // 1) both end up in "pack".
  for (const ContentTable::Row& row : t.rows()) {
    const std::string name = Lower(row.Text("Reward Key"));
    const std::string item = Lower(row.Text("Item"));
    const int32_t amount = row.Int("Amount");
    if (!name.empty()) {
      current = std::make_shared<CSVRewardManager::CSVReward>(name);
      // The first entry of a key stays, also when the repeat is in the same table. Since the map
      // is not cleared, a second Load logs each key it already has and keeps the old entry.
      if (S().csvRewards.count(name))
        Log::Error("An Item with the same key has already been added: key: " + name + ", fileName: " + t.file());
      else
        S().csvRewards.emplace(name, current);
    }
    // The map shares ownership of this entry, so rows added after it was registered still reach
    // it.
    current->AddItem(item, amount);
  }
}

void ReadDailyGoalRewards(const ContentTable& t) {
  for (const ContentTable::Row& row : t.rows()) {
    CSVRewardManager::DailyGoalRewards rewards;
    rewards.regularReward = SoftOnly(row.Int("Regular"));
    rewards.difficultReward = SoftOnly(row.Int("Difficult"));
    rewards.completeAllReward = SoftOnly(row.Int("Complete all"));
    // If a zone is listed twice, its last row wins.
    S().dailyGoalRewards[row.Int("Zone")] = rewards;
  }
}

void ReadChallengeRewards(const ContentTable& t) {
  // The zones stand side by side and may differ in length. A zone's first empty Challenge cell
  // closes it for the rest of the table, even if later cells are filled.
  std::vector<bool> open(static_cast<size_t>(kZones), true);
  for (int32_t zone = 1; zone <= kZones; ++zone)
    S().trackChallengeRewards[zone] = CSVRewardManager::TrackChallengeRewards{};
  int32_t index = 0;  // counted from the first row
  for (const ContentTable::Row& row : t.rows()) {
    // Two rows make a track: indexes 0 and 1 are track 1, slots 0 and 1, and index 4 is track 3,
    // slot 0.
    const int32_t track = index / 2 + 1;
    const size_t slot = static_cast<size_t>(index % 2);
    // Advanced once per row, before the zones are visited, so a closed zone doesn't shift the
    // track numbers of the others.
    ++index;
    for (int32_t zone = 1; zone <= kZones; ++zone) {
      if (!open[static_cast<size_t>(zone - 1)]) continue;
      if (row.Empty(ZoneColumn(zone, "Challenge"))) {
        open[static_cast<size_t>(zone - 1)] = false;
        continue;
      }
      // The Challenge cell only shows that the row is in use; the soft amount is what gets stored.
      S().trackChallengeRewards[zone].rewards[track][slot] = SoftOnly(row.Int(ZoneColumn(zone, "Soft")));
    }
  }
}

// Must stay in step with Definition: each reader asks for the columns declared there for the same
// kind.
ZarnothUtils::ContentTableRead Reader(CSVRewardManager::TableKind kind) {
  switch (kind) {
    case CSVRewardManager::TableKind::DailyGoals:
      return ReadDailyGoalRewards;
    case CSVRewardManager::TableKind::Challenges:
      return ReadChallengeRewards;
    case CSVRewardManager::TableKind::General:
      break;
  }
  return ReadGeneralRewards;
}

}  // namespace

Tessolt::Promise<> CSVRewardManager::Load(const Listener& listener) {
  // The daily goal and challenge maps are made anew; the general map only grows.
  S().dailyGoalRewards.clear();
  S().trackChallengeRewards.clear();
  std::vector<Tessolt::Promise<>> loads;
  auto load = [&](const TableFile& file) {
    loads.push_back(ZarnothUtils::LoadContentTable(listener, file.fileName, Definition(file.kind), Reader(file.kind)));
  };
  load(dailyGoalsFile);
  load(challengesFile);
  for (const TableFile& file : generalFiles) load(file);
  // A separate promise for the caller, settled only after the pro pass entries are in.
  Tessolt::Deferred<> done;
  Tessolt::Promise<>::All(listener, std::move(loads))
      .Then([done](const std::vector<Tessolt::Value>&) mutable {
        // Has to wait for all tables. An entry added earlier would make ReadGeneralRewards treat
        // the table's own row for that key as a repeat and leave it out.
        AddProPassEntries();
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) mutable {
        // The rejection carries no message; the log says which table failed.
        Log::Error("The reward tables could not be loaded: " + Tessolt::ValueText(reason));
        done.Reject();
      });
  return done.Promise();
}

// Reads one table straight from bytes. Unlike Load it neither clears the maps first nor adds the
// pro pass entries.
engine::Result<void> CSVRewardManager::ReadTable(const TableFile& file, const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTable(file.fileName, bytes, Definition(file.kind), Reader(file.kind));
}

void CSVRewardManager::AddProPassEntries() {
  // Leaves an entry from the tables as it is and fills in an empty one otherwise, so these keys
  // are known even if they list no items. Lookups lower their key but this stores it as written,
  // so proPassKeys must be in lower case.
  for (const char* key : proPassKeys) S().csvRewards.try_emplace(key, std::make_shared<CSVReward>(key));
}

// ---- lookups ----

std::optional<Reward> CSVRewardManager::Lookup(std::string_view rewardKey, bool allRewards) {
  const std::string key = Lower(rewardKey);
  // The prefix is matched anywhere in the key, and what remains after removing it is the item id,
  // in lower case like the rest of the key.
  if (key.find(generatedRewardPrefix) != std::string::npos) {
    // A generated key that names no item grants nothing.
    const std::string id = WithoutAll(key, generatedRewardPrefix);
    if (id.empty()) return std::nullopt;
    return SingleItem(id);
  }
  // Only GetReward takes this path; GetAllRewards lets a premium key go on to the trail, frame and
  // table steps.
  if (!allRewards && BattlePassPremium::IsBattlePassPremium(key)) return SingleItem(BattlePassPremium::premiumID());
  if (const auto trail = TrailOfRewardKey(key, allRewards)) {
    // The default trail ends the lookup here with no reward, rather than falling through to the
    // tables.
    if (trail->empty()) return std::nullopt;
    return SingleItem(*trail);
  }
  if (IsProfileFrame(key)) {
    // "none" can count as a frame value, but it must not be granted as an item.
    if (key == "none") return std::nullopt;
    return SingleItem(key);
  }
  const auto it = S().csvRewards.find(key);
  if (it == S().csvRewards.end()) {
    if (allRewards) LogMissing(key);
    return std::nullopt;
  }
  if (allRewards) return it->second->GetAllRewards();
  return it->second->GetReward();
}

std::optional<Reward> CSVRewardManager::GetReward(std::string_view rewardKey) { return Lookup(rewardKey, false); }

std::optional<Reward> CSVRewardManager::GetAllRewards(std::string_view rewardKey) { return Lookup(rewardKey, true); }

// Follows the order of Lookup but has no premium step and logs no missing key. A generated, trail
// or frame key gets an entry built for this call, which is not added to the table.
std::shared_ptr<const CSVRewardManager::IRewardInfo> CSVRewardManager::GetCsvReward(std::string_view rewardKey) {
  const std::string key = Lower(rewardKey);
  if (key.find(generatedRewardPrefix) != std::string::npos) {
    const std::string id = WithoutAll(key, generatedRewardPrefix);
    if (id.empty()) return nullptr;
    auto entry = std::make_shared<CSVReward>("Generated_reward");
    entry->AddItem(id, 1);
    return entry;
  }
  if (const auto trail = TrailOfRewardKey(key, false)) {
    if (trail->empty()) return nullptr;
    return CreateFromReward(SingleItem(*trail));
  }
  if (IsProfileFrame(key)) {
    if (key == "none") return nullptr;
    return CreateFromReward(SingleItem(key));
  }
  const auto it = S().csvRewards.find(key);
  // This is the table's own entry, not a copy, so it stays alive for as long as the caller holds
  // it.
  return it == S().csvRewards.end() ? nullptr : it->second;
}

// Challenges count from 1 and slots from 0, so challenge 2 reads slot 1. An unknown zone, track or
// challenge gives an empty reward, not a missing value, so callers can't tell the two cases apart
// by has_value().
std::optional<Reward> CSVRewardManager::GetTrackChallengeReward(int32_t zone, int32_t track, int32_t challenge) {
  const auto z = S().trackChallengeRewards.find(zone);
  if (z == S().trackChallengeRewards.end() || challenge < 1 || challenge > 2) return Reward{};
  const auto t = z->second.rewards.find(track);
  if (t == z->second.rewards.end()) return Reward{};
  return t->second[static_cast<size_t>(challenge - 1)];
}

Reward CSVRewardManager::GetDailyGoalsReward(int32_t zone, int32_t difficulty) {
  const auto z = S().dailyGoalRewards.find(zone);
  if (z == S().dailyGoalRewards.end()) return {};
  switch (difficulty) {
    case 0:
      return z->second.regularReward;
    case 1:
      return z->second.difficultReward;
    case 2:
      return z->second.completeAllReward;
    default:
      return {};
  }
}

bool CSVRewardManager::IsCustomCurrencyReward(std::string_view key) {
  // Compared exactly, so the key must already be in lower case, as the names of the table entries
  // are.
  return key == customSoftCurrencyRewardKey || key == customHardCurrencyRewardKey ||
         key == customSoftHardCurrencyRewardKey;
}

std::optional<Reward> CSVRewardManager::GetCustomCurrencyReward(std::string_view key) {
  const int32_t soft = GameABTests::store().saleSoftCurrencyAmount.Get();
  const int32_t hard = GameABTests::store().saleHardCurrencyAmount.Get();
  // An amount outside 1 to its maximum counts as not set. The combined key needs both to be in
  // range: a valid soft amount with hard at 0 gives no reward, not half of one.
  const bool softOk = soft >= 1 && soft <= maxCustomSoftCurrency;
  const bool hardOk = hard >= 1 && hard <= maxCustomHardCurrency;
  Reward r;
  if (key == customSoftCurrencyRewardKey && softOk) {
    r.soft = soft;
    return r;
  }
  if (key == customHardCurrencyRewardKey && hardOk) {
    r.hard = hard;
    return r;
  }
  if (key == customSoftHardCurrencyRewardKey && softOk && hardOk) {
    r.soft = soft;
    r.hard = hard;
    return r;
  }
  return std::nullopt;
}

// Names only the general table's keys. Generated, trail and frame keys are worked out during
// lookup and don't appear, though GetReward may accept them.
std::vector<std::string> CSVRewardManager::Keys() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : S().csvRewards) out.push_back(name);
  return out;
}
