#pragma once
// JSON mapping of dates (ISO 8601 round-trip text) and spans ("[d.]hh:mm:ss[.fffffff]") for
// records serialised by name. Written for any JSON type, so the JSON reader itself comes with the
// code that reads or writes the records.

#include <stdexcept>
#include <string>

#include "foundation/time/DateTime.h"

namespace ZarnothUtils {

template <class BasicJson>
void to_json(BasicJson& j, const DateTime& t) {
  j = t.ToRoundTripString();
}

template <class BasicJson>
void from_json(const BasicJson& j, DateTime& t) {
  if (!j.is_string()) throw std::invalid_argument("A date must be a text");
  t = DateTime::ParseRoundTrip(j.template get<std::string>());
}

template <class BasicJson>
void to_json(BasicJson& j, const TimeSpan& s) {
  j = s.ToString();
}

template <class BasicJson>
void from_json(const BasicJson& j, TimeSpan& s) {
  if (!j.is_string()) throw std::invalid_argument("A time span must be a text");
  s = TimeSpan::Parse(j.template get<std::string>());
}

}  // namespace ZarnothUtils
