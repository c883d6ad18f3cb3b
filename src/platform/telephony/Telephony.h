#pragma once
// The device's telephony and advertising-id services. Calls never fail outward: an error gives
// an empty text.
//
// The local implementation: the SIM's country is the territory of the locale (LC_ALL, then
// LC_MESSAGES, then LANG: "sv_SE.UTF-8" gives "SE"); the network's country is the zone.tab
// country of the local time zone (TZ, else the zone /etc/localtime points at); the phone is
// GSM. The advertising id is a random UUID kept per data folder ("advertising-id"), empty while
// the device limits ad tracking (GLIMRA_LIMIT_AD_TRACKING=1).
#include <memory>
#include <string>

namespace platform {

class Telephony {
 public:
  static constexpr int kPhoneTypeGsm = 1;
  static constexpr int kPhoneTypeCdma = 2;

  virtual ~Telephony() = default;
  // Throw on a failing bridge; callers turn that into an empty text.
  virtual std::string simCountryIso() = 0;
  virtual std::string networkCountryIso() = 0;
  virtual int phoneType() = 0;
  virtual std::string advertisingId() = 0;

  // The one in use: PlatformObjects.telephony, the local one unless a test put another in.
  static Telephony& Current();
};

class LocalTelephony : public Telephony {
 public:
  static constexpr const char* advertisingIdFile = "advertising-id";

  std::string simCountryIso() override;
  std::string networkCountryIso() override;
  int phoneType() override { return kPhoneTypeGsm; }
  std::string advertisingId() override;

  // The territory of a locale name ("sv_SE.UTF-8": "SE"), empty without one.
  static std::string TerritoryOf(const std::string& locale);
  // The country of a zone in zone.tab text ("Europe/Stockholm": "SE"), empty when not listed.
  static std::string CountryOfZone(const std::string& zoneTab, const std::string& zone);
  // The local zone's name: TZ (without a leading ':'), else the target of /etc/localtime below
  // "zoneinfo/"; empty when neither names one.
  static std::string LocalZoneName();
};

}  // namespace platform
