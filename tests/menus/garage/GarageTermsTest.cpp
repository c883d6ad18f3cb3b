// Every term the garage and store screens show is in the shipped English table: the words made
// per part type, stat and rarity, and every term written out in the garage's and store's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "garage/BikePartTypes.h"
#include "garage/RiderGearManager.h"

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GarageTermsTest, EveryTermTheGarageShowsIsInTheEnglishTable) {
  const nlohmann::json table =
      nlohmann::json::parse(Read(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json"));
  ASSERT_TRUE(table.is_object());
  std::set<std::string> terms;
  for (BikePartType type : kAllBikePartTypes)
    terms.insert("Menus/Garage/" + *BikePartTypeTools::GetLocalizationKey(type));
  for (const char* stat : {"Speed", "Acceleration", "Traction", "Handling", "Weight"})
    terms.insert(std::string("General/") + stat);
  for (BikePartRarity rarity : kAllBikePartRarities)
    terms.insert("Store/" + BikePartRarityTools::GetLocalizationKey(rarity) + "_Tier");
  // The rider tab's category toggles and the rider gear buy popup's titles.
  for (RiderGearType type : kBasicRiderGearTypes)
    terms.insert(std::string("Store/RiderGear_") + RiderGearTypeHelpers::Name(type));
  terms.insert("Store/RiderGear_Monosuit");
  // Terms written out whole in the garage's and the store's sources (a prefix ending in '/' or
  // '_' is completed above).
  const std::regex literal(
      "\"((?:Menus?|General|Store|Popups?|Popup|Garage|Mods|Notifications)/[A-Za-z0-9_/]*[A-Za-z0-9])\"");
  const std::filesystem::path menus = std::filesystem::path(GLIMRA_FIXTURES_DIR) / ".." / ".." / "src" / "menus";
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"garage", "store"}) {
    ASSERT_TRUE(std::filesystem::is_directory(menus / folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(menus / folder)) files.push_back(entry.path());
  }
  // The garage's advert popup stands with the offers.
  files.push_back(menus / "offers" / "GarageWatchAdPopup.cpp");
  for (const std::filesystem::path& file : files) {
    if (file.extension() != ".cpp") continue;
    // Comment lines name templates and paths, not terms.
    const std::string text = std::regex_replace(Read(file), std::regex("(^|\\n)[ \\t]*//[^\\n]*"), "$1");
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) terms.insert((*it)[1]);
  }
  ASSERT_TRUE(terms.count("Store/OfferBuy")) << "the store's sources are read";
  ASSERT_TRUE(terms.count("Menus/Garage/Power")) << "the sources' own terms are read";
  for (const std::string& term : terms) EXPECT_TRUE(table.contains(term)) << term << " is missing from en.json";
}

}  // namespace
