#pragma once
// The named rewards: a reward key becomes a Reward. Four general tables (resource packs, bundled
// offers, achievements, colour rewards) share one map of keys; daily goal rewards are kept by
// zone and career challenge rewards by zone and track. Keys without a table row are resolved too:
// one generated item ("generate_reward_<id>"), the season's premium pass, trails ("rwd_<trail>"),
// profile frames, the remotely configured custom currency rewards and the two pro-pass keys.
//
// Keys are compared in lower case. Start-up calls Load once among its table loads; the maps then
// live in the installed tables (ProgressionObjects.h). Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Result.h"
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"

class CSVRewardManager {
 public:
  using Listener = engine::Handle<engine::Component>;

  static constexpr const char* customSoftCurrencyRewardKey = "rwd_custom_soft";
  static constexpr const char* customHardCurrencyRewardKey = "rwd_custom_hard";
  static constexpr const char* customSoftHardCurrencyRewardKey = "rwd_custom_soft_hard";
  static constexpr int32_t maxCustomSoftCurrency = 10000;
  static constexpr int32_t maxCustomHardCurrency = 5000;
  static constexpr const char* itemSoftCurrency = "soft_currency";
  static constexpr const char* itemHardCurrency = "hard_currency";
  static constexpr const char* itemExperience = "xp_item";
  static constexpr const char* itemNitro = "nitro";
  static constexpr const char* itemRewind = "rewind";
  static constexpr const char* itemModCoin = "mod_coin";
  static constexpr std::array<const char*, 2> proPassKeys = {"rwd_subscription_pro_pass_regular",
                                                             "rwd_subscription_pro_pass_elite"};
  static constexpr const char* generatedRewardPrefix = "generate_reward_";

  // The tables and the form each is read in.
  enum class TableKind { General, DailyGoals, Challenges };
  struct TableFile {
    const char* fileName;
    TableKind kind;
  };
  static constexpr TableFile dailyGoalsFile = {"Daily goals Rewards.csv", TableKind::DailyGoals};
  static constexpr TableFile challengesFile = {"Career challenges Rewards.csv", TableKind::Challenges};
  static constexpr std::array<TableFile, 4> generalFiles = {{{"Resource Packs Rewards.csv", TableKind::General},
                                                             {"Bundled Offers.csv", TableKind::General},
                                                             {"Achievements Rewards.csv", TableKind::General},
                                                             {"Color Rewards.csv", TableKind::General}}};

  struct RewardItems {
    std::string itemName;
    int32_t amount = 0;
  };

  class IRewardInfo {
   public:
    virtual ~IRewardInfo() = default;
    virtual std::optional<Reward> GetReward() const = 0;
    virtual Reward GetAllRewards() const = 0;
    virtual int32_t numItems() const = 0;
  };

  // One named entry: its rows in table order.
  class CSVReward final : public IRewardInfo {
   public:
    explicit CSVReward(std::string entryName) : name(std::move(entryName)) {}
    std::string name;
    std::vector<RewardItems> itemList;

    void AddItem(const std::string& itemName, int32_t amount) { itemList.push_back({itemName, amount}); }
    // The bundle of the rows; a custom currency key answers the remote settings instead (none
    // when they are out of range).
    std::optional<Reward> GetReward() const override;
    // The rows as a bundle, custom keys read as plain rows.
    Reward GetAllRewards() const override;
    int32_t numItems() const override { return static_cast<int32_t>(itemList.size()); }
  };

  struct DailyGoalRewards {
    Reward regularReward, difficultReward, completeAllReward;
  };
  struct TrackChallengeRewards {
    // Track number -> challenge 1 and 2 (none: the table had no row for it).
    std::map<int32_t, std::array<std::optional<Reward>, 2>> rewards;
  };
  // The maps the tables fill, held by the meta game's tables (ProgressionObjects.h).
  struct Tables {
    std::map<std::string, std::shared_ptr<CSVReward>> csvRewards;
    std::map<int32_t, DailyGoalRewards> dailyGoalRewards;
    std::map<int32_t, TrackChallengeRewards> trackChallengeRewards;
  };

  // Reads the six tables together; resolves when all are read and the pro-pass entries are
  // added, rejects (with no message) when any table fails to load.
  static Tessolt::Promise<> Load(const Listener& listener);

  // The first rule that applies: a generated item (none when the key names no item), the
  // premium pass, a trail (none for the default trail), a profile frame (none for "none"), the
  // general entry; none for a key nothing knows.
  static std::optional<Reward> GetReward(std::string_view rewardKey);
  // As GetReward without the premium battle pass key; misses are logged with every known key.
  static std::optional<Reward> GetAllRewards(std::string_view rewardKey);
  static std::shared_ptr<const IRewardInfo> GetCsvReward(std::string_view rewardKey);
  static std::shared_ptr<const CSVReward> CreateFromReward(const Reward& reward);

  // Empty for an unknown zone or track, or a challenge number other than 1 and 2; none when the
  // table had no row for that challenge of a known track.
  static std::optional<Reward> GetTrackChallengeReward(int32_t zone, int32_t track, int32_t challenge);
  // Difficulty 0 regular, 1 difficult, 2 complete-all; empty for an unknown zone or difficulty.
  static Reward GetDailyGoalsReward(int32_t zone, int32_t difficulty);

  static bool IsCustomCurrencyReward(std::string_view key);
  static std::optional<Reward> GetCustomCurrencyReward(std::string_view key);

  // Every general key, in key order.
  static std::vector<std::string> Keys();

  // One table read from bytes already loaded (the tools and tests), as Load reads it: a table
  // that does not read is refused, logged, with "Error when loading file <name>: <what>" (rows
  // before a refused one stay). A general table's key stands once in it; a key another table
  // has is logged and its rows dropped.
  static engine::Result<void> ReadTable(const TableFile& file, const std::vector<uint8_t>& bytes);
  static void AddProPassEntries();

 private:
  // The all-rewards form skips the premium pass rule, reads custom keys as rows and logs misses.
  static std::optional<Reward> Lookup(std::string_view rewardKey, bool allRewards);
};
