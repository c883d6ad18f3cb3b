#pragma once
// The consent side's run state in one object: whether a consent flow is running and where the
// location lookup asks. The ConsentObjects record holds it, and the adverts' listener that the
// consent push tells (consent includes nothing of the adverts: start-up hands it theirs). The
// consent functions reach the installed state; a test makes a fresh record
// (tests/shared/FreshAds.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

// What the adverts hear each time consent is pushed out to the services.
class ConsentListener {
 public:
  virtual ~ConsentListener() = default;
  // Consent is resolved; a player under the age of consent gets no advert service set up.
  virtual void ConsentPushed(bool underAgeOfConsent) = 0;
};

struct ConsentState {
  // A consent flow is running; a second one ends at once.
  bool isBusy = false;
  // The public-IP and geolocation services' base addresses (`--ip-service`, `--geoip-service`);
  // empty: not reachable.
  std::string ipServiceUrl;
  std::string geoipServiceUrl;
};

struct ConsentObjects : engine::ServicesRecord<ConsentObjects> {
  // Empty: Consent() makes one on first use.
  std::shared_ptr<ConsentState> state;
  // The adverts' side of the push; empty: no advert is told (a tool, a test of consent alone).
  std::shared_ptr<ConsentListener> adverts;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
ConsentState& Consent();
