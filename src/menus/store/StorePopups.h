#pragma once
// What the store's popups share: their template registration, the analytics names of an offer
// and the harness's readable form of a currency text.
#include <string>

#include "userdata/Analytics.h"
#include "userdata/StoreOffer.h"

namespace StorePopups {

// The offers, purchase result, single offer and starter pack popups' templates.
void RegisterTemplates();
Analytics::StoreOfferNames OfferNames(const StoreOffer& offer);
// Currency sprites as "[soft]", "[hard]", "[nitro]", "[rewind]", "[mod_coin]", other tags dropped,
// the no-break space a blank.
std::string Readable(const std::string& text);

}  // namespace StorePopups
