// Every term the sign-in screens and flows write out is in the shipped English table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AccountTerms, EveryTermTheScreensShowIsInTheEnglishTable) {
  // The sources are found relative to the data folder, so this test depends on src lying beside
  // it.
  const std::filesystem::path data(GLIMRA_SOURCE_DATA_DIR);
  const nlohmann::json table = nlohmann::json::parse(Read(data / "Localization" / "en.json"));
  ASSERT_TRUE(table.is_object());
  const std::filesystem::path sources = data / ".." / "src" / "menus" / "accounts";
  ASSERT_TRUE(std::filesystem::is_directory(sources));
  // Group 1 is the term without its quotes. The last character may not be a slash, so a bare
  // prefix such as "Login/" is not taken for a term.
  const std::regex literal("\"((?:Login|Error|Menus?|General|Popups?)/[A-Za-z0-9_/]*[A-Za-z0-9_])\"");
  int found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = Read(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it, ++found) {
      // A numbered series ("…PlayerStats" + index) is checked by its first term, counted from 0 or 1.
      const bool series = text.compare(it->position() + it->length(), 18, " + std::to_string(") == 0;
      const std::string term = (*it)[1].str() + (series ? "0" : "");
      const bool present = table.contains(term) || (series && table.contains((*it)[1].str() + "1"));
      // An EXPECT, not an ASSERT, so one run lists every missing term with the file that uses it.
      EXPECT_TRUE(present) << term << " of " << entry.path().filename() << " is missing";
    }
  }
  // Without a match the loop checks nothing and would pass, for instance if the pattern no longer
  // fitted the sources.
  EXPECT_GT(found, 0) << "the sources' terms are read";
}

}  // namespace
