#pragma once
// The local implementations of the vendors' services (VendorServices.h). Each writes one JSON line
// per thing it would send, "time" (UTC, milliseconds) first:
// - analytics.jsonl (through AnalyticsSink): events {"time","event","params"} and user
//   properties {"time","property","value"}, only while collection is on;
// - crash-log.jsonl: keys {"time","key","value"} and trail lines {"time","log"}, only while
//   collection is on;
// - social.jsonl: app events {"time","event"} once initialised, and the advertiser-tracking
//   switch {"time","advertiserTracking"};
// - attribution.jsonl: {"time","call", ...} for start, tokens (their digest: a token itself is
//   never written or logged), resume, opt-in, data-sharing limit, events, purchases, revenue and
//   the user id.
// Push messaging writes nothing: its permission is the device's notification setting and its token
// is made once per data folder and kept there in "push-token" (owner-only).
// `fail` makes every call of a service fail (false, or a failed answer), as an unreachable vendor.

#include "platform/analytics/VendorServices.h"

namespace platform {

class LocalAnalyticsService final : public AnalyticsService {
 public:
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  bool fail = false;
  bool errorsOnly = false;
  bool engineStatisticsDisabled = false;

  DependencyStatus CheckAndFixDependencies() override { return dependencyStatus; }
  void SetLogLevelErrorsOnly() override { errorsOnly = true; }
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  bool collectionEnabled() const override;
  std::optional<std::string> GetAnalyticsInstanceId() override;
  bool LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override;
  bool SetUserProperty(std::string_view name, std::string_view value) override;
  void DisableEngineUsageStatistics() override { engineStatisticsDisabled = true; }
};

class LocalCrashReporter final : public CrashReporter {
 public:
  static constexpr const char* fileName = "crash-log.jsonl";
  bool fail = false;

  void SetCollectionEnabled(bool enabled) override { enabled_ = enabled; }
  bool collectionEnabled() const override { return enabled_; }
  bool SetCustomKey(std::string_view key, std::string_view value) override;
  bool Log(std::string_view line) override;

 private:
  bool enabled_ = false;
};

class LocalPushMessaging final : public PushMessaging {
 public:
  static constexpr const char* tokenFileName = "push-token";
  // The device's notification setting. Empty: allowed.
  std::function<bool()> notificationSetting;
  bool fail = false;
  int permissionRequests = 0;

  bool RequestPermission() override;
  void SetTokenRegistrationOnInitEnabled(bool enabled) override;
  void AddTokenReceivedHandler(TokenHandler handler) override;
  void AddMessageReceivedHandler(MessageHandler handler) override;
  void GetToken(std::function<void(const TokenResult&)> done) override;
  // A message from the sender reaches the handlers (tests).
  void Deliver(const std::string& from);

 private:
  std::optional<std::string> Token();
  bool autoRegister_ = false;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
};

class LocalSocialNetwork final : public SocialNetwork {
 public:
  static constexpr const char* fileName = "social.jsonl";
  bool fail = false;

  bool Initialize() override;
  bool isInitialized() const override { return initialized_; }
  bool LogAppEvent(std::string_view name) override;
  bool SetAdvertiserTrackingEnabled(bool enabled) override;

 private:
  bool initialized_ = false;
};

class LocalAttribution final : public Attribution {
 public:
  static constexpr const char* fileName = "attribution.jsonl";
  bool fail = false;
  // The service's own stop of all tracking (the player stopped it elsewhere).
  bool trackingStopped = false;

  bool Start() override;
  bool SetFCMDeviceToken(std::string_view token) override;
  bool RegisterDeviceTokenForUninstall(std::string_view token) override;
  bool isAllTrackingStopped() const override { return trackingStopped; }
  bool ResumeAllTracking() override;
  bool TrackingOptIn() override;
  bool LimitDataSharing(bool limit) override;
  bool Event(std::string_view name) override;
  bool InAppPurchase(const Purchase& purchase) override;
  bool ReportAdRevenue(const AdRevenue& revenue) override;
  bool SetCustomUserId(std::string_view id) override;
};

// Appends {"time": now, ...fields} to the file in the data folder; false (logged) when the
// write failed.
bool AppendJsonLine(std::string_view fileName, const nlohmann::ordered_json& fields);
// The first 16 hexadecimal digits of the text's SHA-256 digest: enough to tell tokens apart.
std::string TokenDigest(std::string_view token);

}  // namespace platform
