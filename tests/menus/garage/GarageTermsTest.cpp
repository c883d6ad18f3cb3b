// Every term the garage and store screens show is in the shipped English table: the words made
// per part type, stat and rarity, and every term written out in the garage's and store's sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "garage/BikePartTypes.h"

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
  // Terms written out whole in the garage's and the store's sources (a prefix ending in '/' is
  // completed above).
  const std::regex literal(
      "\"((?:Menus?|General|Store|Popups?|Popup|Garage|Mods|Notifications)/[A-Za-z0-9_/]*[A-Za-z0-9_])\"");
  for (const char* folder : {"garage", "store"}) {
    const std::filesystem::path sources =
        std::filesystem::path(GLIMRA_FIXTURES_DIR) / ".." / ".." / "src" / "menus" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
      if (entry.path().extension() != ".cpp") continue;
      // Comment lines name templates and paths, not terms.
      const std::string text = std::regex_replace(Read(entry.path()), std::regex("(^|\\n)[ \\t]*//[^\\n]*"), "$1");
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) terms.insert((*it)[1]);
    }
  }
  ASSERT_TRUE(terms.count("Store/OfferBuy")) << "the store's sources are read";
  ASSERT_TRUE(terms.count("Menus/Garage/Power")) << "the sources' own terms are read";
  for (const std::string& term : terms) EXPECT_TRUE(table.contains(term)) << term << " is missing from en.json";
}

}  // namespace
