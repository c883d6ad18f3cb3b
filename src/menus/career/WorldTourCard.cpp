/*
 * Reads the player's career once per Init and writes it to whichever widgets the template has
 * bound. The terms, track text and progress are stored even when their widget is absent, so they
 * can be read without a view.
 */
#include "menus/career/WorldTourCard.h"

#include <algorithm>

#include <fmt/format.h>

#include "menus/career/CareerWidgets.h"
#include "progression/career/CareerManager.h"
#include "ui/widgets/FormWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Career.h"

void WorldTourCard::Init() {
  const auto& career = PlayerData().career.data;
  buttonTerm = career.numCompletedTracks() > 0 ? "Glimra Menus/GameModeMenu/ContinueCareer"
                                               : "Glimra Menus/GameModeMenu/BeginCareer";
  if (buttonText) LocalizeLabel(*buttonText, buttonTerm);

  const int32_t zone = career.currentZone();
  const std::string_view country = CareerManager::ZoneCountryId(zone);
  countryTerm = std::string(CareerManager::ZoneCountryNameTerm(country));
  if (title) LocalizeLabel(*title, countryTerm);
  if (currentFlagLabel) currentFlagLabel->SetText(std::string(country));
  if (currentFlag) ShowCountryFlag(*currentFlag, country);

  // The next zone must lie within both the highest zone in use and the list of country ids. With a
  // maximum of 3, zone 2 shows a next flag and zone 3 hides it.
  const bool hasNext = zone + 1 <= CareerManager::currentMaxZoneNumber &&
                       zone + 1 <= static_cast<int32_t>(CareerManager::ZoneCountryIds.size());
  if (nextFlagRoot) nextFlagRoot->SetActive(hasNext);
  if (hasNext && nextFlagLabel) nextFlagLabel->SetText(std::string(CareerManager::ZoneCountryId(zone + 1)));
  if (hasNext && nextFlag) ShowCountryFlag(*nextFlag, CareerManager::ZoneCountryId(zone + 1));

  const int32_t n = CareerManager::GetZoneNumTracks(zone);
  // With 10 tracks, 4 won gives "4/10" and 0.4, and 12 would give "10/10" and 1. The inner max
  // keeps the clamp's upper bound from falling below its lower one, which std::clamp does not
  // allow.
  const int32_t won = career.GetZoneProgress(zone).completedTracks();
  // Won of the zone's tracks, as the career's zone header and this card's bar count them.
  trackText = fmt::format("{}/{}", std::clamp(won, 0, std::max(n, 0)), n);
  // A zone without tracks shows none of them won.
  progress = n > 0 ? std::clamp(static_cast<float>(won) / static_cast<float>(n), 0.0f, 1.0f) : 0.0f;
  if (status) status->SetText(trackText);
  if (progressBar) progressBar->fillAmount = progress;
}
