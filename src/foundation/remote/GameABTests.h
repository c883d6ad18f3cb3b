#pragma once
// Every remotely configured setting of the game: a text key with a compiled-in default text (the
// registry), the typed properties that turn the key's text into a value, the 22 setting groups
// (data/Remote/RemoteSettings.csv, compiled by glimra-settings into RemoteSettingsTable.inc) and
// the fetch cycle. The cycle hands the registry to the remote-configuration service
// (platform/remote) as its defaults, fetches every 1,800 s by the device's UTC clock
// (`ZarnothUtils::DateTime::UtcNow`, injectable), 30 s after a failed fetch and at once when the
// clock went back, and runs the registered callbacks after each successful fetch.
//
// Before initialisation every read converts the registry's text; from then on it converts the
// service's text, which is the registry's until a fetch brings something else. No scalar read is
// cached; the map and date properties parse again only when their text changes. A text that does
// not convert gives the compiled default, logged once per key and text. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/DateTime.h"

class RemoteConfigurableObject {
 public:
  using IntMap = std::map<std::string, int32_t>;
  using TextMap = std::map<std::string, std::string>;
  using TextList = std::vector<std::string>;

  // Sets the key's entry of the registry (a later registration replaces the text).
  static void RegisterDefault(const std::string& key, const std::string& text);

  template <typename T>
  class Property {
   public:
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property() = default;
    virtual T Get() const = 0;

    const std::string key;

   protected:
    Property(std::string k, const std::string& defaultText) : key(std::move(k)) { RegisterDefault(key, defaultText); }
  };

  class IntProperty final : public Property<int32_t> {
   public:
    IntProperty(std::string key, int32_t defaultValue);
    int32_t Get() const override;
  };
  class BoolProperty final : public Property<bool> {
   public:
    BoolProperty(std::string key, bool defaultValue);
    bool Get() const override;
  };
  class FloatProperty final : public Property<float> {
   public:
    FloatProperty(std::string key, float defaultValue);
    float Get() const override;
  };
  class StringProperty final : public Property<std::string> {
   public:
    StringProperty(std::string key, std::string defaultValue);
    std::string Get() const override;
  };
  class TimeSpanProperty final : public Property<ZarnothUtils::TimeSpan> {
   public:
    TimeSpanProperty(std::string key, ZarnothUtils::TimeSpan defaultValue);
    ZarnothUtils::TimeSpan Get() const override;
  };
  // "yyyy-MM-dd HH:mm" in the device's local time, read as UTC; the minimum date while the text
  // is the registered empty one. A text that does not parse is logged and the last good value
  // stays.
  class DateTimeProperty final : public Property<ZarnothUtils::DateTime> {
   public:
    explicit DateTimeProperty(std::string key);
    ZarnothUtils::DateTime Get() const override;

   private:
    mutable std::string cachedText;
    mutable ZarnothUtils::DateTime cachedValue;
  };
  // A JSON object of T (numbers and booleans may be quoted). The empty text, and the JSON null,
  // give an empty map; a text that does not parse is logged once and the last good map stays.
  template <typename T>
  class DictionaryProperty final : public Property<std::map<std::string, T>> {
   public:
    DictionaryProperty(std::string key, std::string defaultJson);
    std::map<std::string, T> Get() const override;

   private:
    mutable std::optional<std::string> cachedText;
    mutable std::optional<std::map<std::string, T>> cachedValue;
  };
  // Any value of T read from JSON; the registered text is empty, so before a fetch brings a text
  // (and for an empty or unreadable one) the compiled default value.
  template <typename T>
  class JsonObjectProperty final : public Property<T> {
   public:
    JsonObjectProperty(std::string key, T defaultValue);
    T Get() const override;

    const T defaultValue;
  };

  // The reads behind the properties: the registry's text before initialisation, the service's
  // after it, converted to the type.
  static int32_t GetRemoteIntProperty(const std::string& key);
  static float GetRemoteFloatProperty(const std::string& key);
  static bool GetRemoteBoolProperty(const std::string& key);
  // None when the key has no text anywhere.
  static std::optional<std::string> GetRemoteStringProperty(const std::string& key);
  static ZarnothUtils::TimeSpan GetRemoteTimeSpanProperty(const std::string& key);
  // The map (from the caches when the text did not change) and the text it read.
  template <typename T>
  static std::pair<std::map<std::string, T>, std::optional<std::string>> GetRemoteDictionaryProperty(
      const std::string& key, const std::optional<std::string>& cachedText,
      const std::optional<std::map<std::string, T>>& cachedValue);

  static bool isFirebaseRemoteConfigInitialized();
};

class GameABTests {
 public:
  using IntProperty = RemoteConfigurableObject::IntProperty;
  using BoolProperty = RemoteConfigurableObject::BoolProperty;
  using FloatProperty = RemoteConfigurableObject::FloatProperty;
  using StringProperty = RemoteConfigurableObject::StringProperty;
  using TimeSpanProperty = RemoteConfigurableObject::TimeSpanProperty;
  using DateTimeProperty = RemoteConfigurableObject::DateTimeProperty;
  template <typename T>
  using DictionaryProperty = RemoteConfigurableObject::DictionaryProperty<T>;
  template <typename T>
  using JsonObjectProperty = RemoteConfigurableObject::JsonObjectProperty<T>;
  using IntMap = RemoteConfigurableObject::IntMap;
  using TextMap = RemoteConfigurableObject::TextMap;
  using TextList = RemoteConfigurableObject::TextList;
  using DateTime = ZarnothUtils::DateTime;
  using TimeSpan = ZarnothUtils::TimeSpan;

  // ---- records read from settings (JSON field names match in any case) ----
  // One slot of the main menu's watch-an-advert rewards.
  struct MainMenuRewardRow {
    int32_t silver = 0;
    int32_t gold = 0;
  };
  using RewardRowList = std::vector<MainMenuRewardRow>;
  struct StarterPackPopupSettings {
    int32_t zone = 0;
    int32_t track = 0;
    bool enabled = false;
    std::vector<int32_t> cooldowns;
  };
  struct ProPassPopupSettings {
    int32_t zone = 0;
    int32_t track = 0;
    int32_t maxDelay = 0;
    bool enabled = false;
    std::vector<int32_t> cooldowns;
  };
  struct DailyDealPopupSettings {
    int32_t zone = 0;
    int32_t track = 0;
    int32_t minutesAfterSessionStart = 0;
    bool enabled = false;
  };
  // The facts of a store offer the sale check needs.
  struct SaleOffer {
    bool isPartOfSale = false;
    std::string eventName;
  };

  // clang-format off
#define GLIMRA_REMOTE_DECLARE(member, Class, args) Class member = Class args;
#define GLIMRA_REMOTE_DECLARE_STATIC(member, Class, args) static const Class& member();
#include "foundation/remote/RemoteSettingsTable.inc"
  // clang-format on

  class Global : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_global(GLIMRA_REMOTE_DECLARE);
  };

  class Career : public RemoteConfigurableObject {
   public:
    struct DifficultyParameterSet {
      int32_t failedAttemptsToIncrease = 3;
      int32_t failedAttemptsToReduce = 10;
      bool isDisabled = false;
    };
    struct DifficultyParameters {
      DifficultyParameterSet defaultValues;
      std::map<std::string, DifficultyParameterSet> zones;
    };
    GLIMRA_REMOTE_SETTINGS_career(GLIMRA_REMOTE_DECLARE);

    // Zone text to the track pack used instead; empty (logged) when the text does not parse.
    TextMap GetAlternativeZones() const;
    // A new record (3, 10, not disabled, no zones) when the text is empty, null or unreadable
    // (logged); fields the JSON leaves out keep a new record's values.
    DifficultyParameters difficultyParameters() const;
  };

  class DailyGoals : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_dailyGoals(GLIMRA_REMOTE_DECLARE);
  };

  class Notifications : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_notifications(GLIMRA_REMOTE_DECLARE);
  };

  class CurrentEvent : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_currentEvent(GLIMRA_REMOTE_DECLARE);

    std::string GetEventName() const;
    // UTC dates; the minimum date for a text that does not parse.
    DateTime GetStartDate() const;
    DateTime GetEndDate() const;
    // The name of the event running at the time (by default the server time), both ends
    // included; the empty text when none runs or a date does not parse (crash log).
    std::string GetCurrentActiveEvent(std::optional<DateTime> serverTime = std::nullopt) const;
    // Whether the named event (any case) is the one running.
    bool IsEventActive(const std::string& eventName, DateTime serverTime) const;
  };

  class Facebook : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_facebook(GLIMRA_REMOTE_DECLARE);
  };

  class Store : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_store(GLIMRA_REMOTE_DECLARE);

    // The six offer-variant settings, in order.
    std::vector<const IntProperty*> allStoreProperties() const;
    bool HasKey(const std::string& key) const;
    const IntProperty* GetProperty(const std::string& key) const;

    std::string GetSaleIdentifier() const;
    std::string GetSaleOffersEventName() const;
    DateTime GetSaleStartDate() const;
    DateTime GetSaleEndDate() const;
    // Both names set and start <= server time < end; the names are given back while it runs.
    bool IsSaleActive(DateTime serverTime, std::string& saleName, std::string& offersEventName) const;
    bool IsSaleActive(DateTime serverTime) const;
    std::optional<std::string> GetActiveSaleName(DateTime serverTime) const;
    // The offer takes part in sales, names the running sale's offers event exactly.
    bool IsOfferInSale(const SaleOffer* offer, DateTime serverTime) const;

    // Zeroed records (logged) when the text does not parse.
    ProPassPopupSettings GetProPassPopupSettings() const;
    DailyDealPopupSettings GetDailyDealPopupSettings() const;
    // Empty (logged) when the text does not parse.
    TextList GetTopSellerOffers() const;
  };

  class Ads : public RemoteConfigurableObject {
   public:
    struct RemoteBillboardInfo {
      std::string name;
      std::string url;
      // The cache name: the address's 32-bit hash in lower-case hexadecimal.
      std::string id() const;
    };
    // The age-rule settings are the class's own (registered before the group's).
    GLIMRA_REMOTE_STATIC_ads(GLIMRA_REMOTE_DECLARE_STATIC);
    GLIMRA_REMOTE_SETTINGS_ads(GLIMRA_REMOTE_DECLARE);

    // Empty (logged) when the text does not parse.
    std::vector<RemoteBillboardInfo> GetRemoteBillboardInfos() const;
  };

  class NativeAds : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_nativeAds(GLIMRA_REMOTE_DECLARE);

    // Billboard slot to what it shows; empty (logged) when the text does not parse.
    TextMap GetAdsEnabled() const;
  };

  class Versus : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_versus(GLIMRA_REMOTE_DECLARE);
  };

  class Duel : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_duel(GLIMRA_REMOTE_DECLARE);
  };

  class BattlePass : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_battlePass(GLIMRA_REMOTE_DECLARE);
  };

  class Settings : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_settings(GLIMRA_REMOTE_DECLARE);
  };

  class Drillyard : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_drillyard(GLIMRA_REMOTE_DECLARE);
  };

  class Updates : public RemoteConfigurableObject {
   public:
    enum class UpdatePromptBehavior { None = 0, MainMenu = 1, EventMenu = 2 };
    GLIMRA_REMOTE_SETTINGS_updates(GLIMRA_REMOTE_DECLARE);

    // False when "update_popup_version" is not a valid version; else whether it is at most
    // (latest) or above (older) this build's version.
    bool IsRunningLatestVersion() const;
    bool IsRunningOlderVersion() const;
    UpdatePromptBehavior GetPromptBehavior() const;
  };

  class Economy : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_economy(GLIMRA_REMOTE_DECLARE);
  };

  class DailyDash : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_dailyDash(GLIMRA_REMOTE_DECLARE);
  };

  class TeamsSettings : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_teamsSettings(GLIMRA_REMOTE_DECLARE);

    // A UTC date; the minimum date for a text that does not parse.
    DateTime GetStartDate() const;
    // The start date is set and the device's UTC clock is past it.
    bool IsTeamsLive() const;
  };

  class Nitro : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_nitro(GLIMRA_REMOTE_DECLARE);
  };

  class Wallet : public RemoteConfigurableObject {
   public:
    struct StartUpGiftData {
      int32_t soft = 100;
      int32_t hard = 10;
      int32_t nitro = 0;
      int32_t rewind = 5;
    };
    GLIMRA_REMOTE_SETTINGS_wallet(GLIMRA_REMOTE_DECLARE);

    // Over a new record's amounts; those amounts (logged) when the text does not parse.
    StartUpGiftData GetStartupGifts() const;
  };

  class LubrexPopup : public RemoteConfigurableObject {
   public:
    GLIMRA_REMOTE_SETTINGS_lubrexPopup(GLIMRA_REMOTE_DECLARE);

    // The texts as they stand; none (logged once per text) when one does not parse.
    std::optional<DateTime> GetStartDate() const;
    std::optional<DateTime> GetEndDate() const;
    // start < now < end; false when a date does not parse.
    bool IsWithinTimeSpan(DateTime now) const;
    TimeSpan GetMinTimeBetweenViews() const;
    std::string GetLocation() const;
    int32_t GetMaxViewsPerDay() const;
  };

  class CrossPromoPopup : public RemoteConfigurableObject {
   public:
    struct CrossPromoPopupSettings {
      std::string id;
      std::string imageUrl;
      std::string storePageUrl;
      DateTime startDate;
      DateTime endDate;
      int32_t startAfterSession = 0;
      int32_t showNumTimes = 0;
      int32_t minMinutesBetweenShows = 0;
      std::string buttonTextLocKey;
      std::string buttonText;
      std::string dependentId;
      // The cache name of the image: the address's 32-bit hash in lower-case hexadecimal.
      std::string filename() const;
    };
    GLIMRA_REMOTE_SETTINGS_crossPromoPopup(GLIMRA_REMOTE_DECLARE);

    // Empty (logged) when the text does not parse.
    std::vector<CrossPromoPopupSettings> GetCrossPromoPopupSettings() const;
  };

  // ---- the groups, built together (with the registry first) at the first use of any ----
  static const Global& global();
  static const Career& career();
  static const DailyGoals& dailyGoals();
  static const Notifications& notifications();
  static const CurrentEvent& currentEvent();
  static const Facebook& facebook();
  static const Store& store();
  static const Ads& ads();
  static const NativeAds& nativeAds();
  static const Versus& versus();
  static const Duel& duel();
  static const BattlePass& battlePass();
  static const Settings& settings();
  static const Drillyard& drillyard();
  static const Updates& updates();
  static const Economy& economy();
  static const DailyDash& dailyDash();
  static const TeamsSettings& teamsSettings();
  static const Nitro& nitro();
  static const Wallet& wallet();
  static const LubrexPopup& lubrexPopup();
  static const CrossPromoPopup& crossPromoPopup();

  // The registry: every key with its default text, in registration order.
  static const std::vector<std::pair<std::string, std::string>>& defaultValues();
  // The group of a compiled key ("ads"), none for a key outside the table.
  static std::optional<std::string> GroupOf(const std::string& key);
  // A compiled key's value as its property reads it now, as text: numbers in the invariant
  // format, true or false, durations "[-][d.]hh:mm:ss[.fffffff]", dates "yyyy-MM-ddTHH:mm:ssZ",
  // maps and JSON values as compact JSON. None for a key outside the table.
  static std::optional<std::string> ValueText(const std::string& key);

  // ---- the fetch cycle ----
  static constexpr int64_t defaultExpiryFetchIntervalMillis = 900000;
  static constexpr int64_t defaultFetchIntervalMillis = 1800000;
  static constexpr double defaultFetchIntervalSeconds = 1800.0;
  static constexpr double retryAfterFetchingSeconds = 30.0;

  // Hands the registry to the service as its defaults, then the service settings (minimum fetch
  // interval 1,800,000 ms), and sets the initialised flag. A step that fails logs its error and
  // leaves the settings uninitialised (reads stay on the registry, no fetch starts); a later
  // call tries again. Does nothing once initialised. True when initialised.
  static bool InitializeRemoteConfig();
  // Per frame: once initialised, starts a fetch when the last one started more than 1,800 s ago
  // by the device's UTC clock, or in the future (the clock went back). The first fetch therefore
  // starts on the first frame after initialisation.
  static void UpdateRemoteConfig();
  // Starts a fetch now when initialised (restarting the 1,800 s period); else nothing.
  static void FetchRemoteConfigNow();
  // Callbacks run, in the order of registration, after each successful fetch.
  static int RegisterOnRemoteConfigDidUpdateCB(std::function<void()> callback);
  static void UnregisterOnRemoteConfigDidUpdateCB(int id);

  // The defaults and the service settings have been applied.
  static bool isFirebaseRemoteConfigInitialized();
  // A fetch has succeeded since start-up.
  static bool isFirebaseRemoteConfigUpToDate();
  // When the last fetch started (creation time minus 1,800 s before the first).
  static DateTime lastFetchingAndActivating();

  // Back to the state of a fresh process (tests): not initialised, nothing fetched, no
  // callbacks, the service emptied. The registry stays.
  static void ResetRemoteConfig();

 private:
  GameABTests() = delete;
};
