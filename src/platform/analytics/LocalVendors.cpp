/*
 * Local versions of the analytics, crash report, push, social and attribution services, which
 * write to files in the data folder and contact no server. Analytics goes through AnalyticsSink
 * and its collection switch; the crash, social and attribution calls end in AppendJsonLine. Push
 * messaging keeps a random token in a file and calls its handlers directly. Each service has a
 * fail switch that makes its calls report failure before anything is written, and Vendors hands
 * out the instances held in PlatformObjects.
 */
#include "platform/analytics/LocalVendors.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformObjects.h"
#include "platform/PlatformServices.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/notifications/DeviceNotifications.h"
#include "platform/notifications/LocalNotification.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Two lower-case digits per byte, high half first: 0xAF becomes "af". Token depends on this form
// when it checks a stored token.
std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

fs::path DataFile(std::string_view name) { return fs::path(engine::Application::PersistentDataPath()) / name; }

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from a number.
  return "UnavailableOther";
}

bool AppendJsonLine(std::string_view fileName, const nlohmann::ordered_json& fields) {
  const auto& clock = PlatformServices::Get().analyticsClock;
  nlohmann::ordered_json line{{"time", AnalyticsSink::TimeText(clock ? clock() : std::chrono::system_clock::now())}};
  // The ordered object keeps insertion order, so the time stays first and the fields follow as
  // given. A field itself named "time" would overwrite the stamp.
  for (const auto& [key, value] : fields.items()) line[key] = value;
  // Invalid UTF-8 is replaced here, since a plain dump would throw on it.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  const fs::path path = DataFile(fileName);
  std::FILE* file = std::fopen(path.string().c_str(), "ab");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes the buffer, so the line counts as written only when this succeeds as well.
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) engine::Log::Error("Could not write to " + path.string());
  return ok;
}

std::string TokenDigest(std::string_view token) {
  // SHA-256 gives 32 bytes, or 64 hex digits, of which the first 16 are kept. That is enough to
  // tell tokens apart in a log without writing the token itself. If hashing fails, the digest is
  // empty text.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
  return Hex(digest, size).substr(0, 16);
}

// --- analytics ---

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
  AnalyticsSink::SetCollectionEnabled(enabled);
}

bool LocalAnalyticsService::collectionEnabled() const { return AnalyticsSink::collectionEnabled(); }

std::optional<std::string> LocalAnalyticsService::GetAnalyticsInstanceId() {
  if (fail) return std::nullopt;
  return "local";
}

bool LocalAnalyticsService::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  if (fail) return false;
  // Starts as an object so that an event without parameters is logged with {} and not null. When
  // two parameters share a name, the later value wins.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) {
    switch (p.type) {
      case ParameterType::String:
        // A parameter without text is kept as JSON null, so it stays distinct from one with empty
        // text.
        params[p.name] = p.text ? nlohmann::ordered_json(*p.text) : nlohmann::ordered_json(nullptr);
        break;
      case ParameterType::Double:
        params[p.name] = p.number;
        break;
      case ParameterType::Long:
        params[p.name] = p.integer;
        break;
    }
  }
  return AnalyticsSink::LogEvent(name, params);
}

bool LocalAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  if (fail) return false;
  return AnalyticsSink::LogUserProperty(name, value);
}

// --- crash reports ---

bool LocalCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  if (fail || !enabled_) return false;
  return AppendJsonLine(fileName, {{"key", key}, {"value", value}});
}

bool LocalCrashReporter::Log(std::string_view line) {
  if (fail || !enabled_) return false;
  return AppendJsonLine(fileName, {{"log", line}});
}

// --- push messages ---

bool LocalPushMessaging::RequestPermission() {
  // Counted before the answer is known, so refused requests are included. A notificationSetting
  // function, when set, takes precedence over the device, and a device error is treated as a
  // refusal.
  ++permissionRequests;
  if (notificationSetting) return notificationSetting();
  // The device's notification setting decides, as it does for the local reminders.
  try {
    return LocalNotification::device().Permission() == NotificationPermission::Granted;
  } catch (const DeviceNotificationError&) {
    return false;
  }
}

// Only stores the flag. It is read when a token handler is added, so it must be on by then for
// that handler to be given the token.
void LocalPushMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) { autoRegister_ = enabled; }

void LocalPushMessaging::AddTokenReceivedHandler(TokenHandler handler) {
  tokenHandlers_.push_back(std::move(handler));
  if (!autoRegister_ || fail) return;
  // Runs inside this call and reaches only the handler just added; earlier ones are not told
  // again. If no token can be made, the handler stays registered without being called.
  if (auto token = Token()) tokenHandlers_.back()(*token);
}

void LocalPushMessaging::AddMessageReceivedHandler(MessageHandler handler) {
  messageHandlers_.push_back(std::move(handler));
}

void LocalPushMessaging::Deliver(const std::string& from) {
  for (const auto& handler : messageHandlers_) handler(from);
}

// Answers before it returns. The token is read or created even when done is empty, and the two
// error texts separate a simulated outage from a data folder that could not keep a token.
void LocalPushMessaging::GetToken(std::function<void(const TokenResult&)> done) {
  TokenResult result;
  if (fail) {
    result.status = TokenStatus::Failed;
    result.error = "the push service is unreachable";
  } else if (auto token = Token()) {
    result.status = TokenStatus::Succeeded;
    result.token = *token;
  } else {
    result.status = TokenStatus::Failed;
    result.error = "no token could be kept in the data folder";
  }
  if (done) done(result);
}

// One token per data folder, made on first use; only the owner may read it.
std::optional<std::string> LocalPushMessaging::Token() {
  const fs::path path = DataFile(tokenFileName);
  {
    std::ifstream in(path);
    std::string token;
    // Reading stops at white space, which leaves out the final newline. A missing, cut short or
    // altered token fails the test and a new one takes its place.
    if (in >> token && token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos)
      return token;
  }
  // 32 random bytes become the 64 hex digits that the check above expects.
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
  const std::string token = Hex(bytes, sizeof bytes);
  const std::string temp = path.string() + ".tmp";
  // Written under a temporary name and renamed when complete, so a write that breaks off does not
  // leave half a token under the real name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  const std::string text = token + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close comes first in the expression: the other way round, a failed write would skip it and
  // leak the descriptor.
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    // This reuses ec, which is fine only because the rename's result has been tested already. The
    // caller gets no token, since one that was not stored would differ on the next call.
    fs::remove(temp, ec);
    return std::nullopt;
  }
  return token;
}

// --- social network ---

bool LocalSocialNetwork::Initialize() {
  if (fail) return false;
  initialized_ = true;
  return true;
}

bool LocalSocialNetwork::LogAppEvent(std::string_view name) {
  // App events need a successful Initialize first; the advertiser tracking flag below does not.
  if (fail || !initialized_) return false;
  return AppendJsonLine(fileName, {{"event", name}});
}

bool LocalSocialNetwork::SetAdvertiserTrackingEnabled(bool enabled) {
  if (fail) return false;
  return AppendJsonLine(fileName, {{"advertiserTracking", enabled}});
}

// --- attribution ---

namespace {

// The common path of the attribution calls. The call's name is put in before its fields, and
// AppendJsonLine sets the time ahead of both, so an event reads as time, call, name.
bool Call(bool fail, std::string_view call, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
  if (fail) return false;
  nlohmann::ordered_json line{{"call", call}};
  for (const auto& [key, value] : fields.items()) line[key] = value;
  return AppendJsonLine(LocalAttribution::fileName, line);
}

}  // namespace

bool LocalAttribution::Start() { return Call(fail, "start"); }

bool LocalAttribution::SetFCMDeviceToken(std::string_view token) {
  return Call(fail, "fcmDeviceToken", {{"tokenDigest", TokenDigest(token)}});
}

bool LocalAttribution::RegisterDeviceTokenForUninstall(std::string_view token) {
  return Call(fail, "uninstallToken", {{"tokenDigest", TokenDigest(token)}});
}

bool LocalAttribution::ResumeAllTracking() {
  // The flag is cleared only once the line is written, so after a failure tracking still counts as
  // stopped and the caller can try again.
  if (!Call(fail, "resumeAllTracking")) return false;
  trackingStopped = false;
  return true;
}

bool LocalAttribution::TrackingOptIn() { return Call(fail, "trackingOptIn"); }

bool LocalAttribution::LimitDataSharing(bool limit) { return Call(fail, "limitDataSharing", {{"limit", limit}}); }

bool LocalAttribution::Event(std::string_view name) { return Call(fail, "event", {{"name", name}}); }

bool LocalAttribution::InAppPurchase(const Purchase& purchase) {
  return Call(fail, "inAppPurchase",
              {{"productId", purchase.productId},
               {"currency", purchase.isoCurrencyCode},
               {"price", purchase.price},
               {"transactionId", purchase.transactionId},
               {"isRestored", purchase.isRestored}});
}

bool LocalAttribution::ReportAdRevenue(const AdRevenue& revenue) {
  return Call(fail, "adRevenue",
              {{"adPlatform", revenue.adPlatform},
               {"currency", revenue.currency},
               {"revenue", revenue.revenue},
               {"adUnitId", revenue.adUnitId},
               {"networkName", revenue.networkName},
               {"placement", revenue.placement}});
}

bool LocalAttribution::SetCustomUserId(std::string_view id) { return Call(fail, "customUserId", {{"id", id}}); }

// --- the current services ---

namespace {

// The member pointer picks the slot in PlatformObjects and lets Service be deduced; Local must be
// named by the caller, as it appears only in the function that makes the instance.
template <class Local, class Service>
Service& Entry(std::shared_ptr<Service> PlatformObjects::*entry) {
  return PlatformEntry(entry, [] { return std::make_shared<Local>(); });
}

}  // namespace

AnalyticsService& Vendors::analytics() { return Entry<LocalAnalyticsService>(&PlatformObjects::analytics); }
CrashReporter& Vendors::crashReporter() { return Entry<LocalCrashReporter>(&PlatformObjects::crashReporter); }
PushMessaging& Vendors::push() { return Entry<LocalPushMessaging>(&PlatformObjects::push); }
SocialNetwork& Vendors::social() { return Entry<LocalSocialNetwork>(&PlatformObjects::social); }
Attribution& Vendors::attribution() { return Entry<LocalAttribution>(&PlatformObjects::attribution); }

}  // namespace platform
