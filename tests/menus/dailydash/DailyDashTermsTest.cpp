// Every term the daily dash screens write out is in the shipped English table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Reads the bytes unchanged. A file that can't be opened gives an empty string, which the JSON
// parser rejects by throwing.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DailyDashTerms, EveryTermTheScreensShowIsInTheEnglishTable) {
  const nlohmann::json table =
      nlohmann::json::parse(Read(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json"));
  ASSERT_TRUE(table.is_object());
  const std::filesystem::path sources =
      std::filesystem::path(GLIMRA_FIXTURES_DIR) / ".." / ".." / "src" / "menus" / "dailydash";
  ASSERT_TRUE(std::filesystem::is_directory(sources));
  // Finds quoted terms in the source text by their first part. The last character must be a
  // letter, digit or underscore, so a literal ending in "/", to be joined with more text, is not
  // taken for a term.
  const std::regex literal("\"((?:Glimra Menus|Menus?|General|Popups?|Notifications)/[A-Za-z0-9_/]*[A-Za-z0-9_])\"");
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    const std::string text = Read(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it, ++found)
      EXPECT_TRUE(table.contains((*it)[1].str())) << (*it)[1] << " of " << entry.path().filename() << " is missing";
  }
  // Without this a wrong folder or pattern would find nothing to check and the test would pass.
  EXPECT_GT(found, 0) << "the sources' terms are read";
}

}  // namespace
