#pragma once
// The analytics reports the wallet sends: each one an event in the analytics sink and, for
// earnings, purchases and received items, a line in the events-log section (saved). Nothing is
// sent or logged while collection is off.

#include <cstdint>
#include <optional>
#include <string>

class Analytics {
 public:
  enum class CurrencyType : int32_t {
    hard_currency = 0,
    soft_currency = 1,
    real_cash = 2,
    combination_currency = 3,
    nitro = 4,
    rewind = 5,
    mod_coins = 6,
  };
  static const char* Name(CurrencyType type);
  static constexpr size_t kItemIdLimit = 100;

  static void EventPlayerEarnings(const std::string& raceId, CurrencyType type, int64_t amount, int64_t newBalance,
                                  const std::string& source);
  static void EventPlayerBattlepassXPEarnings(const std::string& raceId, int64_t amount, int64_t newBalance,
                                              const std::string& source);
  static void EventPlayerPurchase(CurrencyType type, double amount, double spreadsheetDollarPrice,
                                  const std::string& isoCurrencyCode, const std::string& rewardId,
                                  const std::string& source, int64_t balanceBeforePurchase,
                                  const std::string& productWalletId);
  static void EventReceivedItem(const std::string& raceId, const std::string& itemId,
                                const std::string& productWalletId, int64_t amount, const std::string& rewardId,
                                const std::string& source);
  // A press on a screen's button: "on_click" with "screen", "button" and "extra" (empty when none).
  static void EventOnClick(const std::string& screen, const std::string& button, const std::string& extra = "");
  // A sign-in finished, from where ("login_from_race") and how.
  static void EventLogin(const std::string& event, bool success, const std::string& method);

  // The service's life cycle as start-up drives it, until the analytics service comes: the
  // dependency check answers at once (available), so collection is on as soon as it is asked for.
  static void Init();
  static bool hasInstance();
  static void EnableAnalytics();
  static inline bool areFirebaseAnalyticsInitialized = false;
  static inline bool areFirebaseDependenciesAvailable = false;
  static inline bool enableAnalytics = false;
  // What the local dependency check answers (tests make it refuse).
  static inline bool dependencyCheckAnswer = true;
  // The dependency check has answered: collection is on, or will never be in this run.
  static bool hasAnsweredDependencyCheck() { return dependenciesChecked_; }
  // A start-up step: "startup" with "action" and, when there is one, "error" (cut to
  // kItemIdLimit characters). Dropped before collection is on.
  static void StartupEvent(const std::string& action, const std::optional<std::string>& error = std::nullopt);

  // Remote settings: initialised once analytics is (or as soon as it becomes so); the service's
  // object steps their fetch cycle every frame.
  static void InitRemoteConfig();
  static inline bool willInitRemoteConfig = false;
  static bool isFirebaseRemoteConfigInitialized();
  // Initialisation was asked for and answered, well or not: on a failure (or without analytics)
  // every setting reads its compiled default.
  static bool hasRemoteConfigAnswered();
  static bool isFirebaseRemoteConfigUpToDate();

  // Back to the start-of-run state, the service's object gone (tests; the remote settings keep
  // theirs: GameABTests::ResetRemoteConfig).
  static void ResetLifeCycle();

 private:
  static inline bool dependenciesChecked_ = false;
  static inline bool remoteConfigAnswered_ = false;
};
