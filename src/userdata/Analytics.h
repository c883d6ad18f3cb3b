#pragma once
// The game's analytics, crash-report and push-message façade over the vendors' services
// (platform/analytics/VendorServices.h). One operation per event of the game's catalogue, each
// dropped (nothing queued) until collection is on; purchases, earnings and received items also
// append the events-log section (saved). The counters behind the user-acquisition events live in
// the stored preferences. Its "Analytics" object, kept across scenes, steps the remote settings'
// fetch cycle every frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/analytics/VendorServices.h"

struct AnalyticsRunState;

// One event's parameters, in the order added.
class FirebaseParameterBuilder {
 public:
  using ParameterType = platform::AnalyticsService::ParameterType;
  struct ParameterMeta {
    std::string name;
    std::variant<std::optional<std::string>, double, int64_t> value;
    ParameterType type = ParameterType::String;
  };

  std::string eventName;
  std::vector<ParameterMeta> parameterMetas;

  explicit FirebaseParameterBuilder(std::string eventName) : eventName(std::move(eventName)) {}
  FirebaseParameterBuilder& Add(std::string name, std::optional<std::string> text);
  FirebaseParameterBuilder& Add(std::string name, const char* text) { return Add(std::move(name), std::string(text)); }
  FirebaseParameterBuilder& Add(std::string name, int64_t value);
  FirebaseParameterBuilder& Add(std::string name, int32_t value) { return Add(std::move(name), int64_t{value}); }
  FirebaseParameterBuilder& Add(std::string name, double value);
  std::vector<platform::AnalyticsService::Parameter> Get() const;
};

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
  enum class RaceType : int32_t {
    career_race = 0,
    versus_race_onboarding = 1,
    versus_race_human = 2,
    versus_race_bot = 3,
    versus_race_bundled = 4,
    event_race_jam = 5,
    event_race_flash = 6,
    event_race_single = 7,
    event_race_repeated = 8,
    event_race_unknown = 9,
    versus_race_friendly = 10,
    drill_yard = 11,
    league_qualify = 12,
    teams = 13,
    daily_dash_race = 14,
  };
  enum class EndReasonType : int32_t { restart = 0, finished = 1, finishedSessionVersus = 2, exit_to_menu = 3 };
  enum class OfferAction : int32_t { Impression = 0, Conversion = 1 };

  // The names a store offer gives its analytics: the purchase id is the first that is set.
  struct StoreOfferNames {
    std::optional<std::string> rewardKey, productName, nameLocKey;
  };
  // One paid advert impression, as the advert units report it.
  struct AdInfo {
    std::string adUnitIdentifier;
    std::string placement;
    std::string networkName;
    double revenue = 0;
  };

  static const char* Name(CurrencyType type);
  static const char* Name(RaceType type);
  static const char* Name(EndReasonType type);
  // Texts sent in events are cut to this many characters where marked.
  static constexpr size_t kItemIdLimit = 100;

  // --- life cycle ---
  static void Init();
  static bool hasInstance();
  static void EnableAnalytics();
  // This run's life cycle: collection, messaging, the push token (the UserDataObjects record's).
  static AnalyticsRunState& run();
  // The dependency check has answered: collection is on, or will never be in this run.
  static bool hasAnsweredDependencyCheck();
  static void UpdateAllUserProperties();
  static bool isReadyToEnableFirebaseMessaging();
  static void EnableFirebaseMessaging();
  static std::string GetSourceString(std::string_view text);
  // Lower-case hexadecimal SHA-256 of the UTF-8 bytes; throws std::runtime_error when the digest
  // fails.
  static std::string ToSHA256Hash(std::string_view text);

  // --- events ---
  static void StartupEvent(const std::string& action, const std::optional<std::string>& error = std::nullopt);
  static void CreateAccountEvent(const std::string& action, int64_t retry, bool didTypeUsername,
                                 const std::string& username, const std::string& error);
  static void Login(const std::string& action, bool success, const std::string& method, const std::string& error);
  static void SelectNationAndRegion(const std::string& nationId, const std::string& regionId);
  static void EventPlayerPurchase(CurrencyType type, double amount, double csvDollarPrice,
                                  const std::string& isoCurrencyCode, const std::string& rewardId,
                                  const std::string& source, int64_t balanceBeforePurchase,
                                  const std::string& productWalletId);
  static void EventOffer(const std::string& screen, const std::string& purchaseId, OfferAction action,
                         const std::string& extra);
  static void EventOffer(const std::string& screen, const StoreOfferNames& storeOffer, OfferAction action,
                         const std::string& extra);
  static void EventPlayerEarnings(const std::string& raceId, CurrencyType type, int64_t amount, int64_t newBalance,
                                  const std::string& source);
  static void EventPlayerBattlepassXPEarnings(const std::string& raceId, int64_t amount, int64_t newBalance,
                                              const std::string& source);
  static void EventReceivedItem(const std::string& raceId, const std::string& itemId,
                                const std::string& productWalletId, int64_t amount, const std::string& rewardId,
                                const std::string& source);
  static void EventRaceStarted(const std::string& raceId, RaceType raceType, const std::string& trackId,
                               int64_t playerCount, int32_t difficulty);
  static void EventRaceEnded(const std::string& raceId, RaceType raceType, EndReasonType endReasonType,
                             int64_t sessionCrashes, int64_t sessionRestarts, int64_t sessionPauses, int64_t placement,
                             int64_t trophiesDelta, double raceDuration, double initialWaitTime,
                             int64_t trophiesAfterChange, int32_t difficulty, int64_t nitroUsed, int64_t rewindsUsed);
  // A press on a screen's button: "on_click" with "screen", "button" and "extra" (empty when none).
  static void EventOnClick(const std::string& screen, const std::string& button, const std::string& extra = "");
  static void EventTrigger(const std::string& screen, const std::string& trigger, const std::string& extra = "");
  static void EventAchievement(const std::string& action, const std::string& name, const std::string& extra = "");
  static void EventAdvertisement(const std::string& placement, const std::string& action,
                                 const std::string& extra = "");
  static void EventAdRevenuePaid(const AdInfo& adInfo);
  static void UserAcquisitionEvent(const std::string& name);
  // A sign-in from the race HUD: "login_from_race" with its success and method.
  static void EventLogin(const std::string& event, bool success, const std::string& method);

  // --- counters behind the user-acquisition events (stored preferences) ---
  static void AddCareerAttemptsFinished();
  static void AddGarageVisits();
  static void AddFirstDayUpgrade();

  // --- remote settings ---
  // Initialised once analytics is (or as soon as it becomes so); the service's object steps
  // their fetch cycle every frame.
  static void InitRemoteConfig();
  static bool isFirebaseRemoteConfigInitialized();
  // Initialisation was asked for and answered, well or not: on a failure (or without analytics)
  // every setting reads its compiled default.
  static bool hasRemoteConfigAnswered();
  static bool isFirebaseRemoteConfigUpToDate();

 private:
  static bool Collecting();
  static void Send(const FirebaseParameterBuilder& builder);
};
