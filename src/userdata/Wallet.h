#pragma once
// The player data's wallet (PlayerData().wallet()): the one façade through which the game earns, buys, spends and
// checks currencies and owned items. Every currency and item is three ever-growing counters (earned, bought, spent) in
// the five wallet sections; the balance is always computed. The object itself holds only the state of its
// synchronisation with the backend: replacing it never changes a balance.
//
// The wallet never refuses a spend: callers check CanAfford first. Every operation saves its
// section at once; Save adds a deferred save of all five on the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "userdata/Analytics.h"
#include "userdata/Reward.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/WalletCurrencies.h"

struct RaceEvent;

// A store product as the purchase flow hands it over.
struct StoreProduct {
  std::string storeId;
  bool canBeBoughtOnlyOnce = false;
  std::string transactionId;
  ZarnothUtils::Decimal localizedPrice;
  std::string isoCurrencyCode;
  std::string localizedPriceString;
};

class Wallet : public std::enable_shared_from_this<Wallet> {
 public:
  using Source = std::optional<std::string>;
  using Currency = ZarnNet::Glimra::UserData::WalletCurrencies::Currency;
  using CurrencyType = Analytics::CurrencyType;

  static constexpr double syncIntervalSeconds = 300;
  static constexpr double failureRetrySeconds = 7;
  static constexpr int32_t walletVersion = 1;

  // Whether a counter may take the amount: the save sections' reader keeps counters within
  // ±2^53, so a change past that is refused (logged, the counter left as it is).
  static bool CounterTakes(int64_t counter, int64_t amount);
  static constexpr size_t kRewardIdLimit = 100;

  struct EarnRewardResult {
    bool needToSave = false;
    ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult xpProgress;
  };

  bool isSynchronizing = false;
  ZarnothUtils::DateTime lastSyncTime = ZarnothUtils::DateTime::MinValue();
  ZarnothUtils::DateTime lastRequestFailureTime = ZarnothUtils::DateTime::MinValue();
  int32_t failureCount = 0;
  int64_t modificationDate = 0;

  // The older single-file wallet, never written here.
  static std::string savePath();

  // Balances and totals ever received.
  int64_t softAmount() const;
  int64_t hardAmount() const;
  int64_t rewindAmount() const;
  int64_t nitroAmount() const;
  int64_t modCoinAmount() const;
  int64_t GetTotalSoft() const;
  int64_t GetTotalHard() const;
  int64_t GetTotalNitro() const;
  int64_t GetTotalRewind() const;
  int64_t GetTotalModCoins() const;

  void EarnSoft(int64_t amount, const Source& source, const std::string& raceId = "");
  void EarnHard(int64_t amount, const Source& source, const std::string& raceId = "");
  void EarnNitro(int64_t amount, const Source& source, const std::string& raceId = "");
  void EarnRewind(int64_t amount, const Source& source, const std::string& raceId = "");
  void EarnModCoins(int64_t amount, const Source& source, const std::string& raceId = "");
  void BuyNitro(int64_t amount, const Source& source);
  void SpendSoft(int64_t amount);
  void SpendHard(int64_t amount);
  void SpendNitro(int64_t amount);
  void SpendRewind(int64_t amount);
  void SpendModCoins(int64_t amount);
  void Pay(const Price& price);
  bool CanAfford(const Price& price) const;
  static void ShowCantAffordPopup();

  EarnRewardResult EarnReward(const Reward* reward, const Source& source, bool showPotentialLevelUpPopup = true,
                              const std::string& raceId = "");
  RewardResult BuyReward(const Reward* reward, const Price& price, const std::string& rewardId, const Source& source,
                         bool isRestoringPurchase = false, bool showPotentialLevelUpPopup = true,
                         const std::string& productWalletID = "");
  RewardResult BuyItems(const std::string& id, const Price& price, int32_t count, const Source& source);
  RewardResult UnlockZone(int32_t zone, const Source& source);
  void EarnItems(const std::string& id, int64_t count, const Source& source, bool sendAnalyticsEvent = true,
                 const std::string& raceId = "");
  void AddBoughtItems(const std::string& id, int64_t count);
  void SpendItems(const std::string& id, int64_t count);
  int64_t NumItems(const std::string& id) const;
  bool OwnsItem(const std::string& id) const { return NumItems(id) > 0; }
  bool OwnsItems(const Reward* reward) const;
  bool OwnsZone(int32_t zone) const;
  bool HasFreeAdsForever() const { return OwnsItem("ad_removal_forever") || HasFreeAllAdsForever(); }
  bool HasFreeAllAdsForever() const { return OwnsItem("all_ad_removal_forever"); }
  int64_t TotalItemsEverGottenIgnoringSpent(const std::string& id) const;
  // "sled_upgrade" becomes the sled of the next tier up to 10; other ids stay.
  std::string CheckForSledUpgradeId(const std::string& id) const;

  bool CanAffordModUpgrade(const std::string& modId) const;
  bool PurchaseModUpgrade(const std::string& modId);

  void BuyEventSessions(int32_t sessions, const Price& price, const RaceEvent& event, const Source& source);
  void BuyEventSeconds(int32_t seconds, const Price& price, const RaceEvent& event, const Source& source);
  void BuyLocationChampionshipTicket(const Price& price, const RaceEvent& event, const Source& source);

  static std::string ProductWalletId(const StoreProduct& product);
  // Applies a money purchase once per wallet id; false (nothing changed) when it was applied.
  bool BuyRealMoneyItem(const StoreProduct& product, const Reward& reward, const std::string& rewardKey,
                        const ZarnothUtils::Decimal& csvDollarPrice, const Source& source, int32_t amount,
                        bool isRestoringPurchase);
  bool IsItemSyncedToServer(const StoreProduct& product) const;

  // Reads the five sections (whatever their outcome) and gives the player data a new wallet.
  static Tessolt::Promise<> Load();
  // Saves the five sections on the next frame.
  Tessolt::Promise<> Save();
  // Saves the five sections now; settles when their files have landed (rejected when one
  // failed): a money purchase's grant is on disk before the store hears it was applied.
  static Tessolt::Promise<> SaveNow();
  // Pulls the backend's section updates; nothing while one runs or when signed out.
  void Synchronize(std::function<void(const std::string&)> failedCallback = {},
                   std::function<void()> completedCallback = {});
  bool isTimeToSynchronize() const;

  void DebugChangeSoft(int64_t amount);
  void DebugChangeHard(int64_t amount);
  void DebugChangeRewind(int64_t amount);
  void DebugChangeNitro(int64_t amount);
  void DebugChangeModCoins(int64_t amount);
  void DebugClearModCoins();

 private:
  void Earn(Currency& c, CurrencyType type, int64_t amount, const Source& source, const std::string& raceId);
  void Buy(Currency& c, CurrencyType type, int64_t amount, const Source& source);
  void Spend(Currency& c, int64_t amount);
  void DebugChange(Currency& c, int64_t amount);
  void ReportPurchase(const Price& price, const std::string& rewardId, const std::string& source,
                      bool isRestoringPurchase, const std::string& productWalletId);
  void ReportReceivedItem(const std::string& itemId, int64_t amount, const std::string& rewardId, const Source& source,
                          const std::string& raceId, const std::string& productWalletId);
  void BuyEventItem(const std::string& itemId, std::string rewardId, const Price& price, const Source& source);
};
