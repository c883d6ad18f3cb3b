/*
 * Settles on a country code by trying the device's own answer, then the code held in the player's
 * profile, then a network lookup through DeviceCountryCode. Each path hands back a promise, so
 * callers treat a known code and a pending lookup alike. The profile serves as both cache and
 * throttle: a code in it ends the search early, and its timestamp decides whether a lookup may
 * start.
 */
#include "ads/consent/CountryDetector.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "ads/consent/DeviceCountryCode.h"
#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"

namespace {

using Answer = std::optional<std::string>;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The timestamp is set even for an empty code, which holds back the next lookup. The save needs
// both the section and the rest of the player data loaded; before that the change is only in
// memory.
void StoreInProfile(const std::string& code) {
  auto& profile = PlayerData().profile;
  profile.data.countryCode = code;
  profile.data.countryCodeUpdateTimestamp = ZarnothUtils::TimeUtil::serverTime();
  if (profile.isLoaded && PlayerData().didLoadAll) profile.Save();
}

Tessolt::Promise<Answer> ResolveLater(engine::Handle<engine::Component> listener, Answer answer) {
  return Tessolt::PromiseFactory::StartNew<Answer>(listener, [answer] { return answer; });
}

}  // namespace

Tessolt::Promise<Answer> CountryDetector::FindCountryCode(engine::Handle<engine::Component> listener) {
  auto& profile = PlayerData().profile.data;
  if (const std::string sim = DeviceCountryCode::countryCodeFromSIM(); !sim.empty()) {
    const std::string code = Upper(sim);
    // An unchanged code is not stored again, so the timestamp stays and no save happens.
    if (code != profile.countryCode) StoreInProfile(code);
    engine::Log::Info("Detected country code " + code);
    return ResolveLater(listener, code);
  }
  if (!profile.countryCode.empty()) return ResolveLater(listener, profile.countryCode);
  const auto since = ZarnothUtils::TimeUtil::serverTime() - profile.countryCodeUpdateTimestamp;
  // A stamp 20 hours old gives about 0.83 days and ends with none; 30 hours gives 1.25 and goes on
  // to the lookup.
  if (since.TotalDays() <= 1) return ResolveLater(listener, std::nullopt);
  Tessolt::Deferred<Answer> answer;
  DeviceCountryCode::FetchLocationFromIP(
      [answer](const DeviceCountryCode::LocationResponse& response) {
        const std::string code = Upper(DeviceCountryCode::TrimCountryCode(response.country.iso_code));
        if (code.empty())
          engine::Log::Warning("GetCountryCode returned null or empty");
        else
          engine::Log::Info("Detected country code " + code);
        StoreInProfile(code);
        answer.Resolve(code);
      },
      [answer](long code, const std::string& error) {
        ZarnothUtils::Log::CrashlyticsLog(
            ZarnothUtils::Log::Format("Failed to fetch country code: {0} - {1}", code, error),
            "CountryDetector.FindCountryCode", ZarnothUtils::LogType::Warning);
        // A failure leaves the profile untouched, so it does not start the one-day wait.
        answer.Resolve(std::nullopt);
      },
      kLookupTimeoutSeconds);
  return answer.Promise();
}

// The list also holds CH, NO, IS and LI, which are outside the union. Lower-case "de" is not
// found, so pass the upper-case form.
bool CountryDetector::IsEuropeanUnionCountry(const std::string& code) {
  static constexpr std::array<std::string_view, 32> kCodes = {
      "BE", "EL", "LT", "PT", "BG", "ES", "LU", "RO", "CZ", "FR", "HU", "SI", "DK", "HR", "MT", "SK",
      "DE", "IT", "NL", "FI", "EE", "CY", "AT", "SE", "IE", "LV", "PL", "UK", "CH", "NO", "IS", "LI"};
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}
