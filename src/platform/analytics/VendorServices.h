#pragma once
// The vendors' services the game talks to for analytics, crash reports, push messages, the social
// network and install attribution. Each is an interface with a local implementation that writes
// what it would send as JSON lines in the data folder: analytics.jsonl, crash-log.jsonl,
// social.jsonl and attribution.jsonl ({"time", ...} first). Every local one can be made to fail,
// and a write that fails is logged and answered with false, never thrown: these services must
// never stop the game. `Vendors` holds the current ones (tests put their own in).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The dependency check's answers, as the analytics libraries name them.
enum class DependencyStatus : int32_t {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdaterequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsService {
 public:
  enum class ParameterType : int32_t { String = 0, Double = 1, Long = 2 };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::String;
    std::optional<std::string> text;  // String: none is passed as absent
    double number = 0;                // Double
    int64_t integer = 0;              // Long
  };

  virtual ~AnalyticsService() = default;
  virtual DependencyStatus CheckAndFixDependencies() = 0;
  virtual void SetLogLevelErrorsOnly() = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual bool collectionEnabled() const = 0;
  // The instance id; none when the request failed.
  virtual std::optional<std::string> GetAnalyticsInstanceId() = 0;
  // One event with its parameters in order; false when it was not sent (collection off, failure).
  virtual bool LogEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
  virtual bool SetUserProperty(std::string_view name, std::string_view value) = 0;
  // The game engine's own usage statistics.
  virtual void DisableEngineUsageStatistics() = 0;
};

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual bool collectionEnabled() const = 0;
  virtual bool SetCustomKey(std::string_view key, std::string_view value) = 0;
  // One line of the trail sent with a crash.
  virtual bool Log(std::string_view line) = 0;
};

class PushMessaging {
 public:
  enum class TokenStatus : int32_t { Succeeded = 0, Failed = 1, Canceled = 2, NotFinished = 3 };
  struct TokenResult {
    TokenStatus status = TokenStatus::NotFinished;
    std::string token;  // only when succeeded
    std::string error;  // otherwise
  };
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const std::string& from)>;

  virtual ~PushMessaging() = default;
  // Asks the player to allow notifications; whether they are allowed.
  virtual bool RequestPermission() = 0;
  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
  virtual void AddTokenReceivedHandler(TokenHandler handler) = 0;
  virtual void AddMessageReceivedHandler(MessageHandler handler) = 0;
  // The answer arrives through `done`, on the main thread.
  virtual void GetToken(std::function<void(const TokenResult&)> done) = 0;
};

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual bool Initialize() = 0;
  virtual bool isInitialized() const = 0;
  virtual bool LogAppEvent(std::string_view name) = 0;
  virtual bool SetAdvertiserTrackingEnabled(bool enabled) = 0;
};

class Attribution {
 public:
  struct Purchase {
    std::string productId;
    std::string isoCurrencyCode;
    double price = 0;
    std::string transactionId;
    bool isRestored = false;
  };
  struct AdRevenue {
    std::string adPlatform;
    std::string currency;
    double revenue = 0;
    std::string adUnitId;
    std::string networkName;
    std::string placement;
  };

  virtual ~Attribution() = default;
  virtual bool Start() = 0;
  virtual bool SetFCMDeviceToken(std::string_view token) = 0;
  virtual bool RegisterDeviceTokenForUninstall(std::string_view token) = 0;
  virtual bool isAllTrackingStopped() const = 0;
  virtual bool ResumeAllTracking() = 0;
  virtual bool TrackingOptIn() = 0;
  virtual bool LimitDataSharing(bool limit) = 0;
  virtual bool Event(std::string_view name) = 0;
  virtual bool InAppPurchase(const Purchase& purchase) = 0;
  virtual bool ReportAdRevenue(const AdRevenue& revenue) = 0;
  virtual bool SetCustomUserId(std::string_view id) = 0;
};

// The current services: PlatformObjects' entries, the local ones unless a test put its own in.
class Vendors {
 public:
  static AnalyticsService& analytics();
  static CrashReporter& crashReporter();
  static PushMessaging& push();
  static SocialNetwork& social();
  static Attribution& attribution();
};

}  // namespace platform
