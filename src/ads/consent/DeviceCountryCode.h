#pragma once
// Where the device is: the SIM's or mobile network's country (the telephony service), and an
// IP-geolocation lookup through two web services: the public-IP service, answering the
// device's address as plain text, and the geolocation service at "<base>/<ip>/?token=<token>".
//
// Neither service is reached without its address (`--ip-service`, `--geoip-service`, kept in the
// consent state, ConsentObjects.h): the lookup then fails with code 0, as offline. Only a valid
// IPv4 or IPv6 text from the first service goes into the second's address. The access token is a
// setting: GLIMRA_GEOIP_TOKEN, else "geoip.token" in the data folder when only its owner may read
// it; empty when unset. It goes over https or to loopback only (the web requests refuse anything
// else) and is never logged.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

class DeviceCountryCode {
 public:
  struct Names {
    int64_t geoname_id = 0;
    std::map<std::string, std::string> names;
  };
  struct LocationResponse {
    struct City : Names {};
    struct Continent : Names {
      std::string code;
    };
    struct Country : Names {
      std::string iso_code;
      bool is_in_european_union = false;
    };
    struct Location {
      double latitude = 0, longitude = 0;
      std::string time_zone, weather_code;
    };
    struct Subdivision : Names {
      std::string iso_code;
    };
    City city;
    Continent continent;
    Country country;
    Location location;
    std::vector<Subdivision> subdivisions;

    // Fields missing or of another type stay empty; a text that is no JSON object gives an
    // answer with every field empty.
    static LocationResponse Read(const std::string& text);
  };

  using Success = std::function<void(const LocationResponse&)>;
  using Failure = std::function<void(long responseCode, const std::string& error)>;

  static constexpr const char* tokenFileName = "geoip.token";

  // Lower-case country of the SIM card, else of the mobile network (never on a CDMA phone),
  // else empty.
  static std::string countryCodeFromSIM();
  // The text when it is two letters, else empty.
  static std::string TrimCountryCode(const std::string& code);
  // A valid IPv4 or IPv6 address text.
  static bool IsIpAddress(const std::string& text);
  // The access token setting (see above); empty when unset or not kept owner-only.
  static std::string AccessToken();

  // The lookup; each callback runs once on a later frame, the failure with code 0 when the
  // public-IP step failed. `timeoutSeconds` bounds each request.
  static void FetchLocationFromIP(Success success, Failure failure, float timeoutSeconds);
};
