#include "progression/economy/CSVRewardManager.h"

#include <algorithm>
#include <cctype>

#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Log.h"
#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "userdata/UserDataManager.h"

using ZarnothUtils::CSVReaderStreamingAssets;
using ZarnothUtils::Log;

namespace {

CSVRewardManager::Tables& S() { return Progression().rewards; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Every occurrence removed, as the generated keys are written.
std::string WithoutAll(std::string text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

Reward SingleItem(const std::string& id) {
  Reward r;
  r.AddItem(id, 1);
  return r;
}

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
  EffectManager& effects = Effects();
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
  for (const auto& [name, entry] : S().csvRewards) Log::Error("Item {0}: <color=orange>{1}</color>", index++, name);
}

}  // namespace

// ---- entries ----

std::optional<Reward> CSVRewardManager::CSVReward::GetReward() const {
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

Tessolt::Promise<> CSVRewardManager::Load(const Listener& listener) {
  // The daily goal and challenge maps are made anew; the general map only grows.
  S().dailyGoalRewards.clear();
  S().trackChallengeRewards.clear();
  std::vector<Tessolt::Promise<>> loads;
  auto load = [&](const TableFile& file, void (*read)(CSVReaderStreamingAssets&)) {
    auto cursor = std::make_shared<CSVReaderStreamingAssets>(file.fileName, file.cellsPerLine);
    loads.push_back(cursor->LoadFile(listener, read));
  };
  load(dailyGoalsFile, &ReadDailyGoalRewards);
  load(challengesFile, &ReadChallengeRewards);
  for (const TableFile& file : generalFiles) load(file, &ReadGeneralRewards);
  Tessolt::Deferred<> done;
  Tessolt::Promise<>::All(listener, std::move(loads))
      .Then([done](const std::vector<Tessolt::Value>&) mutable {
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

void CSVRewardManager::ReadGeneralRewards(CSVReaderStreamingAssets& t) {
  // Rows before the file's first name, and the rows of a duplicate name, go into an entry that
  // is never registered.
  auto current = std::make_shared<CSVReward>("");
  while (t.ReadNextLine()) {
    if (t.currentLine == 0) continue;
    const std::string name = Lower(t.GetNextString());
    const std::string item = Lower(t.GetNextString());
    const int32_t amount = t.GetNextInt(0);
    if (!name.empty()) {
      current = std::make_shared<CSVReward>(name);
      if (S().csvRewards.count(name))
        Log::Error("An Item with the same key has already been added: key: " + name + ", fileName: " + t.fileName);
      else
        S().csvRewards.emplace(name, current);
    }
    current->AddItem(item, amount);
  }
}

void CSVRewardManager::ReadDailyGoalRewards(CSVReaderStreamingAssets& t) {
  while (t.ReadNextLine()) {
    if (t.currentLine < dailyGoalsFile.headerLines) continue;
    const int32_t zone = t.GetNextInt(0);
    DailyGoalRewards rewards;
    rewards.regularReward = SoftOnly(t.GetNextInt(0));
    rewards.difficultReward = SoftOnly(t.GetNextInt(0));
    rewards.completeAllReward = SoftOnly(t.GetNextInt(0));
    S().dailyGoalRewards[zone] = rewards;
  }
}

void CSVRewardManager::ReadChallengeRewards(CSVReaderStreamingAssets& t) {
  const int32_t zones = ZarnNet::Glimra::UserData::kCareerZoneCount;
  std::vector<bool> open(static_cast<size_t>(zones), true);
  for (int32_t zone = 1; zone <= zones; ++zone) S().trackChallengeRewards[zone] = TrackChallengeRewards{};
  int32_t row = 0;  // counted from the first line after the headers
  while (t.ReadNextLine()) {
    if (t.currentLine < challengesFile.headerLines) continue;
    const int32_t track = row / 2 + 1;
    const int32_t slot = row % 2;
    ++row;
    for (int32_t zone = 1; zone <= zones; ++zone) {
      if (!open[zone - 1]) {
        t.SkipNext(2);
        continue;
      }
      const std::string label = t.GetNextString();
      if (label.empty()) {
        open[zone - 1] = false;
        t.SkipNext();
        continue;
      }
      S().trackChallengeRewards[zone].rewards[track][slot] = SoftOnly(t.GetNextInt(0));
    }
  }
}

void CSVRewardManager::AddProPassEntries() {
  for (const char* key : proPassKeys) S().csvRewards.try_emplace(key, std::make_shared<CSVReward>(key));
}

// ---- lookups ----

std::optional<Reward> CSVRewardManager::Lookup(std::string_view rewardKey, bool allRewards) {
  const std::string key = Lower(rewardKey);
  if (key.find(generatedRewardPrefix) != std::string::npos) {
    // A generated key that names no item grants nothing.
    const std::string id = WithoutAll(key, generatedRewardPrefix);
    if (id.empty()) return std::nullopt;
    return SingleItem(id);
  }
  if (!allRewards && BattlePassPremium::IsBattlePassPremium(key)) return SingleItem(BattlePassPremium::premiumID());
  if (const auto trail = TrailOfRewardKey(key, allRewards)) {
    if (trail->empty()) return std::nullopt;
    return SingleItem(*trail);
  }
  if (IsProfileFrame(key)) {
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
  return it == S().csvRewards.end() ? nullptr : it->second;
}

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
  return key == customSoftCurrencyRewardKey || key == customHardCurrencyRewardKey ||
         key == customSoftHardCurrencyRewardKey;
}

std::optional<Reward> CSVRewardManager::GetCustomCurrencyReward(std::string_view key) {
  const int32_t soft = GameABTests::store().saleSoftCurrencyAmount.Get();
  const int32_t hard = GameABTests::store().saleHardCurrencyAmount.Get();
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

std::vector<std::string> CSVRewardManager::Keys() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : S().csvRewards) out.push_back(name);
  return out;
}
