#include "userdata/Analytics.h"

#include <nlohmann/json.hpp>

#include "core/Component.h"
#include "core/GameObject.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Log.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/EventsLog.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace {

bool IsImportant(Analytics::CurrencyType type) {
  return type == Analytics::CurrencyType::hard_currency || type == Analytics::CurrencyType::real_cash ||
         type == Analytics::CurrencyType::combination_currency;
}

template <class Record>
void AppendLog(bool important, const Record& record) {
  auto& log = PlayerData().eventsLog;
  log.data.AddLog(important, record);
  log.Save();
}

}  // namespace

const char* Analytics::Name(CurrencyType type) {
  switch (type) {
    case CurrencyType::hard_currency:
      return "hard_currency";
    case CurrencyType::soft_currency:
      return "soft_currency";
    case CurrencyType::real_cash:
      return "real_cash";
    case CurrencyType::combination_currency:
      return "combination_currency";
    case CurrencyType::nitro:
      return "nitro";
    case CurrencyType::rewind:
      return "rewind";
    case CurrencyType::mod_coins:
      return "mod_coins";
  }
  return "unknown";
}

void Analytics::EventPlayerEarnings(const std::string& raceId, CurrencyType type, int64_t amount, int64_t newBalance,
                                    const std::string& source) {
  if (!platform::AnalyticsSink::collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  if (!raceId.empty()) params["race_id"] = raceId;
  params["virtual_currency_name"] = Name(type);
  params["value"] = amount;
  params["new_balance"] = newBalance;
  params["source"] = source;
  platform::AnalyticsSink::LogEvent("earn_virtual_currency", params);
  // Small career and daily-goal earnings would crowd out everything else.
  const bool routine =
      amount >= 1 && amount <= 999 &&
      (source.find("career_completed_track") != std::string::npos || source.find("daily_goal") != std::string::npos);
  if (routine) return;
  AppendLog(IsImportant(type), UD::EventsLog::PlayerEarningsLog{raceId, Name(type), amount, source});
}

void Analytics::EventPlayerBattlepassXPEarnings(const std::string& raceId, int64_t amount, int64_t newBalance,
                                                const std::string& source) {
  if (!platform::AnalyticsSink::collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  if (!raceId.empty()) params["race_id"] = raceId;
  params["virtual_currency_name"] = "battlepass_xp";
  params["value"] = amount;
  params["new_balance"] = newBalance;
  params["source"] = source;
  platform::AnalyticsSink::LogEvent("earn_virtual_currency", params);
}

void Analytics::EventPlayerPurchase(CurrencyType type, double amount, double spreadsheetDollarPrice,
                                    const std::string& isoCurrencyCode, const std::string& rewardId,
                                    const std::string& source, int64_t balanceBeforePurchase,
                                    const std::string& productWalletId) {
  if (!platform::AnalyticsSink::collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["virtual_currency_name"] = Name(type);
  params["value"] = amount;
  params["currency_code"] = isoCurrencyCode;
  params["spreadsheet_usd_price"] = spreadsheetDollarPrice;
  params["item_name"] = rewardId;
  params["source"] = source;
  params["balance_before_purchase"] = balanceBeforePurchase;
  platform::AnalyticsSink::LogEvent("spend_virtual_currency", params);
  AppendLog(IsImportant(type),
            UD::EventsLog::PurchaseLog{Name(type), amount, isoCurrencyCode, rewardId, source, productWalletId});
}

void Analytics::EventReceivedItem(const std::string& raceId, const std::string& itemId,
                                  const std::string& productWalletId, int64_t amount, const std::string& rewardId,
                                  const std::string& source) {
  // The log line is kept whether or not collection is on; the sink drops the event.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  if (!raceId.empty()) params["race_id"] = raceId;
  params["item_id"] = itemId.substr(0, kItemIdLimit);
  params["amount"] = amount;
  params["purchase_id"] = rewardId;
  params["source"] = source;
  platform::AnalyticsSink::LogEvent("received_item", params);
  AppendLog(false, UD::EventsLog::ReceivedItemLog{productWalletId, rewardId, amount, source});
}

void Analytics::EventOnClick(const std::string& screen, const std::string& button, const std::string& extra) {
  if (!platform::AnalyticsSink::collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["screen"] = screen;
  params["button"] = button;
  params["extra"] = extra;
  platform::AnalyticsSink::LogEvent("on_click", params);
}

void Analytics::EventLogin(const std::string& event, bool success, const std::string& method) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["success"] = success;
  params["method"] = method;
  platform::AnalyticsSink::LogEvent(event, params);
}

namespace {

// The service's scene object: it steps the remote settings' fetch cycle once per frame.
class AnalyticsObject : public engine::Component {
 protected:
  void Update() override { GameABTests::UpdateRemoteConfig(); }
};

engine::Handle<AnalyticsObject>& Instance() {
  static engine::Handle<AnalyticsObject> instance;
  return instance;
}

}  // namespace

bool Analytics::hasInstance() { return Instance().IsAlive(); }

void Analytics::Init() {
  if (hasInstance()) return;
  auto object = engine::GameObject::Create("Analytics");
  engine::DontDestroyOnLoad(*object);
  Instance() = engine::Handle<AnalyticsObject>(object->AddComponent<AnalyticsObject>());
  dependenciesChecked_ = true;
  areFirebaseDependenciesAvailable = dependencyCheckAnswer;
  if (!areFirebaseDependenciesAvailable) {
    ZarnothUtils::Log::Error("Could not resolve all Firebase dependencies: {0}", "Unavailable");
    return;
  }
  if (enableAnalytics) EnableAnalytics();
}

void Analytics::EnableAnalytics() {
  enableAnalytics = true;
  if (!areFirebaseDependenciesAvailable) return;
  areFirebaseAnalyticsInitialized = true;
  if (willInitRemoteConfig) InitRemoteConfig();
}

void Analytics::StartupEvent(const std::string& action, const std::optional<std::string>& error) {
  if (!areFirebaseAnalyticsInitialized || !platform::AnalyticsSink::collectionEnabled()) return;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  params["action"] = action;
  if (error) params["error"] = error->substr(0, kItemIdLimit);
  platform::AnalyticsSink::LogEvent("startup", params);
}

void Analytics::InitRemoteConfig() {
  willInitRemoteConfig = true;
  if (areFirebaseAnalyticsInitialized) {
    GameABTests::InitializeRemoteConfig();
    remoteConfigAnswered_ = true;
  }
}

bool Analytics::hasRemoteConfigAnswered() {
  return remoteConfigAnswered_ || (dependenciesChecked_ && !areFirebaseDependenciesAvailable);
}

bool Analytics::isFirebaseRemoteConfigInitialized() { return GameABTests::isFirebaseRemoteConfigInitialized(); }

bool Analytics::isFirebaseRemoteConfigUpToDate() { return GameABTests::isFirebaseRemoteConfigUpToDate(); }

void Analytics::ResetLifeCycle() {
  if (Instance().IsAlive()) engine::Destroy(Instance()->gameObject());
  Instance() = {};
  dependenciesChecked_ = false;
  remoteConfigAnswered_ = false;
  dependencyCheckAnswer = true;
  areFirebaseAnalyticsInitialized = false;
  areFirebaseDependenciesAvailable = false;
  enableAnalytics = false;
  willInitRemoteConfig = false;
}
