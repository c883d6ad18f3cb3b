/*
 * Returns the installed race state, first installing a default one if empty.
 */
#include "race/RaceObjects.h"

RaceState& Race() {
  if (const auto& installed = RaceObjects::Get().state) return *installed;
  RaceObjects::Edit([](RaceObjects& r) { r.state = std::make_shared<RaceState>(); });
  return *RaceObjects::Get().state;
}
