// Every term the events menu, its cards, the league menus, the nation popup and the event's own
// screens write out is in the shipped English table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Scans the source text of the listed screens for quoted terms and looks each one up as a key of
// the English JSON table. Read returns a file whole, or an empty string if it cannot be opened,
// which the test takes as a failure, so a renamed source file has to be renamed in the list too.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EventTerms, EveryTermTheScreensShowIsInTheEnglishTable) {
  const nlohmann::json table =
      nlohmann::json::parse(Read(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json"));
  ASSERT_TRUE(table.is_object());
  const std::filesystem::path src = std::filesystem::path(GLIMRA_FIXTURES_DIR) / ".." / ".." / "src";
  const char* files[] = {"menus/events/EventsMenu.cpp", "menus/events/EventCard.cpp",
                         "menus/events/EventMenuEventInfo.h", "menus/events/EventMenuEventInfo.cpp",
                         "menus/events/RaceEventCard.cpp", "menus/events/league/LeagueQualifyEventMenu.cpp",
                         "menus/accounts/profile/SelectNationPopup.cpp", "menus/events/EventInfoPopups.cpp",
                         "menus/events/LeagueQualifyEventEndRaceMenu.cpp",
                         // The event's own screens.
                         "menus/events/EventTracksMenu.cpp", "menus/events/EventRaceButton.cpp",
                         "menus/events/EventEndRaceMenu.cpp", "menus/events/EventLeaderboardMenu.cpp"};
  // Group 1 is the term without its quotes. It may not end in a slash, so a prefix such as
  // "Menus/Events/" that code completes at run time is not looked up.
  const std::regex literal("\"((?:Menus?|General|Popups?)/[A-Za-z0-9_/]*[A-Za-z0-9_])\"");
  int found = 0;
  for (const char* file : files) {
    const std::string text = Read(src / file);
    ASSERT_FALSE(text.empty()) << file;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it, ++found)
      EXPECT_TRUE(table.contains((*it)[1].str())) << (*it)[1] << " of " << file << " is missing";
  }
  // Without this a pattern that matched nothing would pass; the count runs over all files
  // together.
  EXPECT_GT(found, 0);
}

}  // namespace
