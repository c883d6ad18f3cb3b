/*
 * Turns game events into named parameter lists for the analytics service, and also records
 * purchases, earnings and received items in the player's saved events log. An event method fills a
 * FirebaseParameterBuilder and passes it to Send, which drops it unless Collecting holds. The
 * flags that steer this sit in run(): Init creates the scene object and checks the dependencies,
 * EnableAnalytics switches collection on, and InitRemoteConfig starts the remote settings and
 * refreshes the user properties. EnableAnalytics and InitRemoteConfig may come before Init, since
 * each leaves a flag that the later step acts on.
 */
#include "userdata/Analytics.h"

#include <openssl/evp.h>

#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/DateTime.h"
#include "foundation/util/Log.h"
#include "net/UsernameValidator.h"
#include "userdata/MyUserData.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/EventsLog.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::Log;
using Vendors = platform::Vendors;

// --- the parameter builder ---

FirebaseParameterBuilder& FirebaseParameterBuilder::Add(std::string name, std::optional<std::string> text) {
  // A missing text is stored as an empty optional, so the parameter keeps its name and its place
  // in the list.
  parameterMetas.push_back({std::move(name), std::move(text), ParameterType::String});
  return *this;
}

FirebaseParameterBuilder& FirebaseParameterBuilder::Add(std::string name, int64_t value) {
  parameterMetas.push_back({std::move(name), value, ParameterType::Long});
  return *this;
}

FirebaseParameterBuilder& FirebaseParameterBuilder::Add(std::string name, double value) {
  parameterMetas.push_back({std::move(name), value, ParameterType::Double});
  return *this;
}

// Copies the stored parameters and leaves the builder as it was, so one builder can be sent more
// than once, as EventAdRevenuePaid does.
std::vector<platform::AnalyticsService::Parameter> FirebaseParameterBuilder::Get() const {
  std::vector<platform::AnalyticsService::Parameter> out;
  out.reserve(parameterMetas.size());
  for (const auto& meta : parameterMetas) {
    platform::AnalyticsService::Parameter p;
    p.name = meta.name;
    p.type = meta.type;
    // At most one of these three tests matches, since a variant holds one alternative at a time;
    // the other value fields of the parameter keep their defaults.
    if (const auto* text = std::get_if<std::optional<std::string>>(&meta.value)) p.text = *text;
    if (const auto* number = std::get_if<double>(&meta.value)) p.number = *number;
    if (const auto* integer = std::get_if<int64_t>(&meta.value)) p.integer = *integer;
    out.push_back(std::move(p));
  }
  return out;
}

namespace {

constexpr const char* kFirstInstallDateKey = "first_install_date";
constexpr const char* kCareerAttemptsFinishedKey = "career_attempts_finished";
constexpr const char* kGarageVisitedKey = "garage_visited";
constexpr const char* kUpgradesFirstDayKey = "upgrades_first_day";

// The limit counts bytes, not characters, and a shorter text comes back whole because substr
// clamps the length.
std::string Cut(std::string_view text) { return std::string(text.substr(0, Analytics::kItemIdLimit)); }

// Decides the importance flag that AppendLog hands to the events log: hard currency, real cash and
// a combination of currencies count, while soft currency, nitro, rewinds and mod coins do not.
bool IsImportant(Analytics::CurrencyType type) {
  return type == Analytics::CurrencyType::hard_currency || type == Analytics::CurrencyType::real_cash ||
         type == Analytics::CurrencyType::combination_currency;
}

// Adds the record to the player's events log and saves that section at once, so every logged event
// costs a save.
template <class Record>
void AppendLog(bool important, const Record& record) {
  auto& log = PlayerData().eventsLog;
  log.data.AddLog(important, record);
  log.Save();
}

// The equipped mod of a slot (Track 1, Frame 2, Skis 3) with its power.
std::string ModText(int32_t slot) {
  // The lookup is supplied from outside through UserDataServices and may be unset. No lookup, no
  // id and an empty id all give "nothing_0_0", so the mod parameters are never blank.
  const auto& entry = UserDataServices::Get().equippedModAnalyticsId;
  std::optional<std::string> id = entry ? entry(slot) : std::nullopt;
  return id && !id->empty() ? *id : "nothing_0_0";
}

// Adds the three mods to the caller's builder and returns that same builder, so the result can go
// straight into Send.
FirebaseParameterBuilder& AddMods(FirebaseParameterBuilder& builder) {
  return builder.Add("ski_mod", ModText(3)).Add("frame_mod", ModText(2)).Add("track_mod", ModText(1));
}

std::string Decimal(double value) { return fmt::format("{}", value); }

}  // namespace

const char* Analytics::Name(CurrencyType type) {
  // The switch has no default, which lets compilers warn when a new enumerator is left out; a
  // value outside the enumeration falls through to "unknown".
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

const char* Analytics::Name(RaceType type) {
  // The names are looked up by the enumerator's number, so their order must match RaceType. A type
  // inserted in the middle of the enumeration needs its name at the same place here, or every
  // later race is reported under its neighbour's name.
  static constexpr const char* names[] = {"career_race",          "versus_race_onboarding",
                                          "versus_race_human",    "versus_race_bot",
                                          "versus_race_bundled",  "event_race_jam",
                                          "event_race_flash",     "event_race_single",
                                          "event_race_repeated",  "event_race_unknown",
                                          "versus_race_friendly", "drill_yard",
                                          "league_qualify",       "teams",
                                          "daily_dash_race"};
  // The cast to an unsigned type turns a negative value into a huge index, so the single
  // comparison below catches values off both ends of the table.
  const auto index = static_cast<size_t>(type);
  return index < std::size(names) ? names[index] : "unknown";
}

const char* Analytics::Name(EndReasonType type) {
  switch (type) {
    case EndReasonType::restart:
      return "restart";
    case EndReasonType::finished:
      return "finished";
    case EndReasonType::finishedSessionVersus:
      return "finishedSessionVersus";
    case EndReasonType::exit_to_menu:
      return "exit_to_menu";
  }
  return "unknown";
}

// Collection is on, and the service has not been switched off since.
bool Analytics::Collecting() {
  // The first flag is set in EnableAnalytics once the dependencies are known to be available, so
  // events raised before that are dropped, not queued.
  return run().areFirebaseAnalyticsInitialized && Vendors::analytics().collectionEnabled();
}

void Analytics::Send(const FirebaseParameterBuilder& builder) {
  // Methods that only send an event can rely on this test. Those that also write the events log or
  // inform another service test Collecting themselves first, so that all of their effects happen
  // or none does.
  if (!Collecting()) return;
  Vendors::analytics().LogEvent(builder.eventName, builder.Get());
}

// --- events ---

void Analytics::StartupEvent(const std::string& action, const std::optional<std::string>& error) {
  FirebaseParameterBuilder builder("startup");
  builder.Add("action", action);
  // The error parameter is present even without an error, then carrying no text.
  builder.Add("error", error ? std::optional<std::string>(Cut(*error)) : std::nullopt);
  Send(builder);
}

void Analytics::CreateAccountEvent(const std::string& action, int64_t retry, bool didTypeUsername,
                                   const std::string& username, const std::string& error) {
  FirebaseParameterBuilder builder("create_account");
  // Flags travel as 0 or 1, and the int64_t braces choose the integer overload of Add.
  builder.Add("action", action)
      .Add("retry", retry)
      .Add("did_type_username", int64_t{didTypeUsername ? 1 : 0})
      .Add("username", username)
      .Add("valid_username", int64_t{ZarnNet::UsernameValidator::IsValid(username) ? 1 : 0})
      .Add("error", Cut(error));
  Send(builder);
}

void Analytics::Login(const std::string& action, bool success, const std::string& method, const std::string& error) {
  FirebaseParameterBuilder builder("login");
  builder.Add("action", action).Add("success", int64_t{success ? 1 : 0}).Add("method", method).Add("error", Cut(error));
  Send(builder);
}

void Analytics::SelectNationAndRegion(const std::string& nationId, const std::string& regionId) {
  FirebaseParameterBuilder builder("select_nation_and_region");
  builder.Add("nation_id", nationId).Add("region_id", regionId);
  Send(builder);
}

void Analytics::EventPlayerPurchase(CurrencyType type, double amount, double csvDollarPrice,
                                    const std::string& isoCurrencyCode, const std::string& rewardId,
                                    const std::string& source, int64_t balanceBeforePurchase,
                                    const std::string& productWalletId) {
  // Without collection nothing is written to the events log either, and no conversion is reported.
  if (!Collecting()) return;
  FirebaseParameterBuilder builder("spend_virtual_currency");
  builder.Add("virtual_currency_name", Name(type))
      .Add("value", amount)
      .Add("currency_code", isoCurrencyCode)
      .Add("spreadsheet_usd_price", csvDollarPrice)
      .Add("item_name", rewardId)
      .Add("source", source)
      .Add("balance_before_purchase", balanceBeforePurchase);
  // The season comes from the battle pass's remote settings; when the name is empty the parameter
  // is left out instead of being sent blank.
  const std::string season = GameABTests::battlePass().name.Get();
  if (!season.empty()) builder.Add("season_id", season);
  Send(builder);
  // The log record keeps productWalletId, which the event above does not carry, while the event
  // alone has the dollar price and the balance before the purchase.
  AppendLog(IsImportant(type),
            UD::EventsLog::PurchaseLog{Name(type), amount, isoCurrencyCode, rewardId, source, productWalletId});
  // Every reported purchase also counts as the conversion of an offer, with the purchase's source
  // standing as the offer's screen and the reward id as the purchase id.
  EventOffer(source, rewardId, OfferAction::Conversion, "");
}

void Analytics::EventOffer(const std::string& screen, const std::string& purchaseId, OfferAction action,
                           const std::string& extra) {
  FirebaseParameterBuilder builder("offer");
  builder.Add("screen", screen)
      .Add("purchase_id", Cut(purchaseId))
      .Add("action", action == OfferAction::Impression ? "impression" : "conversion")
      .Add("extra", extra);
  Send(builder);
}

void Analytics::EventOffer(const std::string& screen, const StoreOfferNames& storeOffer, OfferAction action,
                           const std::string& extra) {
  // The id is the first non-empty one of reward key, product name and name localisation key. With
  // a blank reward key and the product name "pack_1", the offer is reported as "pack_1"; when all
  // three are missing, the id is empty and the event is still sent.
  std::string id;
  if (storeOffer.rewardKey && !storeOffer.rewardKey->empty())
    id = *storeOffer.rewardKey;
  else if (storeOffer.productName && !storeOffer.productName->empty())
    id = *storeOffer.productName;
  else if (storeOffer.nameLocKey && !storeOffer.nameLocKey->empty())
    id = *storeOffer.nameLocKey;
  EventOffer(screen, id, action, extra);
}

void Analytics::EventPlayerEarnings(const std::string& raceId, CurrencyType type, int64_t amount, int64_t newBalance,
                                    const std::string& source) {
  if (!Collecting()) return;
  FirebaseParameterBuilder builder("earn_virtual_currency");
  // Earnings made outside a race come with an empty race id, and the parameter is then left out.
  if (!raceId.empty()) builder.Add("race_id", raceId);
  builder.Add("virtual_currency_name", Name(type))
      .Add("value", amount)
      .Add("new_balance", newBalance)
      .Add("source", source);
  Send(builder);
  // Small career and daily-goal earnings would crowd out everything else.
  const bool routine =
      amount >= 1 && amount <= 999 &&
      (source.find("career_completed_track") != std::string::npos || source.find("daily_goal") != std::string::npos);
  if (routine) return;
  AppendLog(IsImportant(type), UD::EventsLog::PlayerEarningsLog{raceId, Name(type), amount, source});
}

void Analytics::EventPlayerBattlepassXPEarnings(const std::string& raceId, int64_t amount, int64_t newBalance,
                                                const std::string& source) {
  // Battle pass experience shares the event name of the currencies but is told apart by a fixed
  // currency name. It has no CurrencyType and is not written to the events log.
  FirebaseParameterBuilder builder("earn_virtual_currency");
  if (!raceId.empty()) builder.Add("race_id", raceId);
  builder.Add("virtual_currency_name", "battlepass_xp")
      .Add("value", amount)
      .Add("new_balance", newBalance)
      .Add("source", source);
  Send(builder);
}

void Analytics::EventReceivedItem(const std::string& raceId, const std::string& itemId,
                                  const std::string& productWalletId, int64_t amount, const std::string& rewardId,
                                  const std::string& source) {
  if (!Collecting()) return;
  FirebaseParameterBuilder builder("received_item");
  if (!raceId.empty()) builder.Add("race_id", raceId);
  builder.Add("item_id", Cut(itemId)).Add("amount", amount).Add("purchase_id", rewardId).Add("source", source);
  Send(builder);
  // Received items are always logged as unimportant. The record stores the wallet id of the
  // product, whereas the event carries the shortened item id.
  AppendLog(false, UD::EventsLog::ReceivedItemLog{productWalletId, rewardId, amount, source});
}

void Analytics::EventRaceStarted(const std::string& raceId, RaceType raceType, const std::string& trackId,
                                 int64_t playerCount, int32_t difficulty) {
  // Testing here spares the player data reads below when the event would be dropped anyway.
  if (!Collecting()) return;
  FirebaseParameterBuilder builder("race_started");
  // Bike tier and difficulty are sent as text, not as numbers; race_ended sends the difficulty the
  // same way, so the two events can be compared on it.
  builder.Add("race_id", raceId)
      .Add("race_type", Name(raceType))
      .Add("track_id", trackId)
      .Add("player_count", playerCount)
      .Add("bike_tier", std::to_string(PlayerData().equipment.data.bikeTier))
      .Add("difficulty", std::to_string(difficulty));
  Send(AddMods(builder));
}

void Analytics::EventRaceEnded(const std::string& raceId, RaceType raceType, EndReasonType endReasonType,
                               int64_t sessionCrashes, int64_t sessionRestarts, int64_t sessionPauses,
                               int64_t placement, int64_t /*trophiesDelta*/, double raceDuration,
                               double initialWaitTime, int64_t /*trophiesAfterChange*/, int32_t difficulty,
                               int64_t nitroUsed, int64_t rewindsUsed) {
  if (!Collecting()) return;
  // The gear, parts and decals are read at the moment of the call, so the event describes the
  // equipment worn when the race end is reported.
  auto& equipment = PlayerData().equipment.data;
  const auto& rider = equipment.rider;
  const auto& bike = equipment.currentBike();
  FirebaseParameterBuilder builder("race_ended");
  // The two trophy arguments are accepted but not sent, which is why their names are commented out
  // in the signature.
  builder.Add("race_id", raceId)
      .Add("race_type", Name(raceType))
      .Add("end_reason", Name(endReasonType))
      .Add("race_duration", raceDuration)
      .Add("crashes", sessionCrashes)
      .Add("restarts", sessionRestarts)
      .Add("pauses", sessionPauses)
      .Add("initial_wait_time", initialWaitTime)
      .Add("placement", placement)
      .Add("nitro_used", nitroUsed)
      .Add("rewind_used", rewindsUsed)
      .Add("rider_gear_helmet_and_goggles", rider.GearToStringHelmetAndGoogles())
      .Add("rider_gear_gloves_and_jersey", rider.GearToStringGlovesAndJersey())
      .Add("rider_gear_pants_and_boots", rider.GearToStringPantsAndBoots())
      .Add("bike_parts_hood_and_bar", bike.PartsToStringHoodAndBar())
      .Add("bike_parts_seat_and_track", bike.PartsToStringSeatAndTrack())
      .Add("bike_parts_skis_and_tires", bike.PartsToStringSkis())
      .Add("bike_decals_hood_and_bar", bike.DecalsToStringHoodAndBar())
      .Add("bike_decals_seat_and_Track", bike.DecalsToStringSeatAndTrack())
      .Add("bike_decals_skis", bike.DecalsToStringSkis())
      .Add("bike_stats", int64_t{bike.totalStats()})
      .Add("difficulty", std::to_string(difficulty));
  Send(AddMods(builder));
}

void Analytics::EventOnClick(const std::string& screen, const std::string& button, const std::string& extra) {
  FirebaseParameterBuilder builder("on_click");
  builder.Add("screen", screen).Add("button", button).Add("extra", extra);
  Send(builder);
}

void Analytics::EventTrigger(const std::string& screen, const std::string& trigger, const std::string& extra) {
  FirebaseParameterBuilder builder("trigger");
  builder.Add("screen", screen).Add("trigger", trigger).Add("extra", extra);
  Send(builder);
}

void Analytics::EventAchievement(const std::string& action, const std::string& name, const std::string& extra) {
  FirebaseParameterBuilder builder("achievement");
  builder.Add("action", action).Add("name", name).Add("extra", extra);
  Send(builder);
}

void Analytics::EventAdvertisement(const std::string& placement, const std::string& action, const std::string& extra) {
  FirebaseParameterBuilder builder("advertisement");
  builder.Add("placement", placement).Add("action", action).Add("extra", extra);
  Send(builder);
}

void Analytics::EventAdRevenuePaid(const AdInfo& adInfo) {
  // Written as a negated comparison, the test rejects zero, negative and not-a-number revenue
  // alike.
  if (!Collecting() || !(adInfo.revenue > 0)) return;
  FirebaseParameterBuilder builder("custom_ad_impression");
  builder.Add("ad_platform", "AppLovin")
      .Add("ad_unit_name", adInfo.adUnitIdentifier)
      .Add("ad_format", adInfo.placement)
      .Add("value", adInfo.revenue)
      .Add("currency", "USD")
      .Add("ad_source", adInfo.networkName);
  Send(builder);
  // The same parameters go out a second time under another event name; Send works on a copy, so
  // changing the name is enough.
  builder.eventName = "ad_impression";
  Send(builder);
  SingularInterface::AdRevenue({adInfo.adUnitIdentifier, adInfo.networkName, adInfo.placement, adInfo.revenue});
}

void Analytics::UserAcquisitionEvent(const std::string& name) {
  // The test covers all three receivers: with collection off, neither Singular nor the social
  // service hears of the event.
  if (!Collecting()) return;
  Send(FirebaseParameterBuilder(name));
  SingularInterface::Event(name);
  // The social service is started in EnableAnalytics and may not be ready yet; the event is then
  // skipped for it alone.
  if (Vendors::social().isInitialized()) Vendors::social().LogAppEvent(name);
}

void Analytics::EventLogin(const std::string& event, bool success, const std::string& method) {
  FirebaseParameterBuilder builder(event);
  builder.Add("success", int64_t{success ? 1 : 0}).Add("method", method);
  Send(builder);
}

// --- counters ---

void Analytics::AddCareerAttemptsFinished() {
  // The counter lives in the preferences and so survives restarts. It goes up even when collection
  // is off, because UserAcquisitionEvent drops the event by itself.
  const int count = engine::Preferences::GetInt(kCareerAttemptsFinishedKey, 0);
  UserAcquisitionEvent("zarn_attempts_finish");
  // With 7 attempts stored, this one is the eighth and 8 > 7 sends the event; it is then sent
  // again for every later attempt as well.
  if (count + 1 > 7) UserAcquisitionEvent("zarn_attempts_finish_8");
  engine::Preferences::SetInt(kCareerAttemptsFinishedKey, count + 1);
  engine::Preferences::Save();
}

void Analytics::AddGarageVisits() {
  const int count = engine::Preferences::GetInt(kGarageVisitedKey, 0);
  // The first two visits are only counted; from the third on (2 stored, 3 > 2) every visit sends
  // the event.
  if (count + 1 > 2) UserAcquisitionEvent("zarn_garage_visits");
  engine::Preferences::SetInt(kGarageVisitedKey, count + 1);
  engine::Preferences::Save();
}

void Analytics::AddFirstDayUpgrade() {
  const int count = engine::Preferences::GetInt(kUpgradesFirstDayKey, 0);
  // Normally the third upgrade is the first to send the event: 2 stored gives 3 > 2. In a
  // garage-onboarding version the stored count itself is compared, so 2 is not enough and the
  // fourth upgrade, with 3 stored, is the first. The method itself does not check the day.
  int compared = count + 1;
  // Players of the two garage-onboarding versions reach the event one upgrade later.
  const auto& onboarding = PlayerData().onboarding;
  using Version = UD::Onboarding::Version;
  // Until the onboarding section is loaded its version cannot be relied on, and the normal
  // threshold applies.
  if (onboarding.isLoaded) {
    const auto version = static_cast<Version>(onboarding.data.onboardingVersion);
    if (version == Version::StartInRace_GarageOnboarding || version == Version::StartInMainMenu_GarageOnboarding)
      compared = count;
  }
  if (compared > 2) UserAcquisitionEvent("zarn_upgrades_hc");
  // The true count is stored, not the compared one, so the onboarding allowance is not applied
  // twice.
  engine::Preferences::SetInt(kUpgradesFirstDayKey, count + 1);
  engine::Preferences::Save();
}

// --- user properties ---

void Analytics::UpdateAllUserProperties() {
  // Needs the scene object as well as initialised analytics; otherwise it returns without touching
  // the preferences or the settings.
  if (!run().areFirebaseAnalyticsInitialized || !hasInstance()) return;
  auto& service = Vendors::analytics();
  auto& data = PlayerData();

  std::string firstInstall;
  const std::string stored = engine::Preferences::GetString(kFirstInstallDateKey, "");
  // The install date in the player's settings wins, then the one kept in the preferences, and only
  // when both are missing is the current time taken.
  if (data.settings.data.firstInstallDateUTC > 0)
    firstInstall = std::to_string(data.settings.data.firstInstallDateUTC);
  else if (!stored.empty())
    firstInstall = stored;
  else
    firstInstall = std::to_string(ZarnothUtils::DateTime::UtcNow().ToFileTimeUtc());
  // Writing the chosen date back keeps it stable: a first run without any date stores the current
  // time, and the next run finds it there. A date from the settings replaces a differing stored
  // one.
  if (firstInstall != stored) {
    engine::Preferences::SetString(kFirstInstallDateKey, firstInstall);
    engine::Preferences::Save();
  }
  service.SetUserProperty("first_install_date", firstInstall);
  service.SetUserProperty("average_fps", Decimal(data.stats.data.averageFps));
  service.SetUserProperty("total_crashes", std::to_string(data.stats.data.crashes));

  const auto& services = UserDataServices::Get();
  // Without a battle pass item name there is nothing to look up in the wallet, and the property is
  // sent as 0.
  const std::string xpItem = services.battlePassExperienceName ? services.battlePassExperienceName() : "";
  service.SetUserProperty("battlepass_xp",
                          std::to_string(xpItem.empty() ? 0 : data.wallet().TotalItemsEverGottenIgnoringSpent(xpItem)));

  const auto& bike = data.equipment.data.currentBike();
  service.SetUserProperty("bike_speed", std::to_string(bike.speed));
  service.SetUserProperty("bike_acceleration", std::to_string(bike.acceleration));
  service.SetUserProperty("bike_traction", std::to_string(bike.traction));
  service.SetUserProperty("bike_weight", std::to_string(bike.weight));
  service.SetUserProperty("bike_handling", std::to_string(bike.handling));
  // An age of -1 is sent when no age provider is set.
  service.SetUserProperty("player_age", std::to_string(services.playerAge ? services.playerAge() : -1));

  const std::string a = GameABTests::global().abTest1.Get();
  const std::string b = GameABTests::global().abTest2.Get();
  // Tests "x" and "y" give "x|y", and a single test is sent without the separator. When both are
  // empty the property is not set at all, so a value set earlier stays.
  if (!a.empty() || !b.empty()) service.SetUserProperty("ab_test", a.empty() ? b : b.empty() ? a : a + "|" + b);
  // A blank text names no test, so it is not listed.
  bool added = false;
  for (const auto* test : {&a, &b})
    if (!test->empty() && data.settings.data.AddAbTest(*test)) added = true;
  // The settings are saved once for both tests, and only if AddAbTest reported a change and the
  // section is loaded.
  if (added && data.settings.isLoaded) data.settings.Save();
}

// --- push messages ---

bool Analytics::isReadyToEnableFirebaseMessaging() { return hasInstance() && run().areFirebaseDependenciesAvailable; }

void Analytics::EnableFirebaseMessaging() {
  if (run().isFirebaseMessagingInitialized) return;
  // The flag is set before anything else, so further calls return at once and the handlers below
  // are not registered twice.
  run().isFirebaseMessagingInitialized = true;
  auto& push = Vendors::push();
  const auto& ask = UserDataServices::Get().askForNotificationsPermission;
  // A permission prompt supplied through UserDataServices takes the place of the push service's
  // own request; only one of the two is used.
  if (ask)
    ask();
  else
    push.RequestPermission();
  push.SetTokenRegistrationOnInitEnabled(true);
  push.AddTokenReceivedHandler([](const std::string&) { Log::Verbose("Received Registration Token"); });
  push.AddMessageReceivedHandler([](const std::string& from) { Log::Verbose("Received a new message from: " + from); });
  push.GetToken([](const platform::PushMessaging::TokenResult& result) {
    // On failure the error is logged and fcmToken keeps its former value; Singular is told only of
    // a token that was really received.
    if (result.status != platform::PushMessaging::TokenStatus::Succeeded) {
      Log::Error("FirebaseMessaging.GetTokenAsync error: " + result.error);
      return;
    }
    run().fcmToken = result.token;
    SingularInterface::SetFCMDeviceToken(result.token);
  });
}

// Brings a display text into the form used for event sources: "Daily Goal" becomes "daily_goal".
// Only blanks are replaced; other punctuation stays.
std::string Analytics::GetSourceString(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // tolower is defined only for values of unsigned char and EOF, so a negative char must be cast
    // first.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == ' ') c = '_';
  }
  return out;
}

// Returns the hash as 64 lower-case hexadecimal digits, two for each of the 32 digest bytes. An
// empty text is hashed like any other; a failing digest throws instead of returning a partial
// result.
std::string Analytics::ToSHA256Hash(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size != 32)
    throw std::runtime_error("SHA-256 digest failed");
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (unsigned int i = 0; i < size; ++i) {
    // The high half of the byte comes first: 0xAF gives "a" and then "f".
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

// --- life cycle ---

namespace {

// The service's scene object: it steps the remote settings' fetch cycle once per frame.
class AnalyticsObject : public engine::Component {
 protected:
  void Update() override { GameABTests::UpdateRemoteConfig(); }
};

}  // namespace

// The state belongs to the user data run instead of being static here, so its lifetime follows
// that object's.
AnalyticsRunState& Analytics::run() { return UserDataRun().analytics; }

// The handle is asked whether its object still lives, so once the scene object is destroyed Init
// can run again.
bool Analytics::hasInstance() { return run().object.IsAlive(); }

bool Analytics::hasAnsweredDependencyCheck() { return run().dependenciesChecked; }

void Analytics::Init() {
  if (hasInstance()) return;
  auto object = engine::GameObject::Create("Analytics");
  // The object has to outlive scene changes, or hasInstance would turn false and the per-frame
  // remote settings update would stop.
  engine::DontDestroyOnLoad(*object);
  run().object = object->AddComponent<AnalyticsObject>();

  Vendors::analytics().SetLogLevelErrorsOnly();
  // Crash collection and the breadcrumb sink are set up before the dependency check, so they stay
  // in place even when that check fails and Init returns early.
  auto& crashes = Vendors::crashReporter();
  crashes.SetCollectionEnabled(true);
  crashes.SetCustomKey("buildVersion", ZarnothUtils::BuildInfo::versionAndBuild());
  crashes.SetCustomKey("buildBranch", ZarnothUtils::BuildInfo::branch());
  ZarnothUtils::Log::SetBreadcrumbSink([](std::string_view line) { Vendors::crashReporter().Log(line); });

  const platform::DependencyStatus status = Vendors::analytics().CheckAndFixDependencies();
  // Recorded before the result is examined, so that waiting code can tell "not checked yet" from
  // "checked and unavailable".
  run().dependenciesChecked = true;
  run().areFirebaseDependenciesAvailable = status == platform::DependencyStatus::Available;
  if (!run().areFirebaseDependenciesAvailable) {
    Log::Error("Could not resolve all Firebase dependencies: {0}", platform::DependencyStatusName(status));
    return;
  }
  // Catches up on an EnableAnalytics call that came before the dependencies were known.
  if (run().enableAnalytics) EnableAnalytics();
}

void Analytics::EnableAnalytics() {
  // Remembers the request first: called before Init, the block below is skipped and Init calls
  // this method again once the dependencies are available.
  run().enableAnalytics = true;
  if (run().areFirebaseDependenciesAvailable) {
    // Collection is switched on once per run state, so a repeated call does not turn it back on
    // after it was switched off elsewhere.
    if (!run().collectionSwitchedOn) {
      Vendors::analytics().SetAnalyticsCollectionEnabled(true);
      run().collectionSwitchedOn = true;
    }
    Vendors::analytics().GetAnalyticsInstanceId();
    run().areFirebaseAnalyticsInitialized = true;
    // Runs after the initialised flag is set, because InitRemoteConfig does its work only when it
    // finds that flag.
    if (run().willInitRemoteConfig) InitRemoteConfig();
  }
  Vendors::analytics().DisableEngineUsageStatistics();
  if (!Vendors::social().isInitialized()) Vendors::social().Initialize();
}

void Analytics::InitRemoteConfig() {
  // Left as a note for EnableAnalytics, which calls this method again when analytics is not
  // initialised yet.
  run().willInitRemoteConfig = true;
  if (run().areFirebaseAnalyticsInitialized) {
    GameABTests::InitializeRemoteConfig();
    run().remoteConfigAnswered = true;
    // The user properties come last because their test names are read from the remote settings.
    UpdateAllUserProperties();
  }
}

bool Analytics::hasRemoteConfigAnswered() {
  // Unavailable dependencies count as an answer too, so that code waiting for the remote settings
  // does not wait forever; before the dependency check the result stays false.
  return run().remoteConfigAnswered || (run().dependenciesChecked && !run().areFirebaseDependenciesAvailable);
}

bool Analytics::isFirebaseRemoteConfigInitialized() { return GameABTests::isFirebaseRemoteConfigInitialized(); }

bool Analytics::isFirebaseRemoteConfigUpToDate() { return GameABTests::isFirebaseRemoteConfigUpToDate(); }
