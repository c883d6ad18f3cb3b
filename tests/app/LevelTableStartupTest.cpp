// Start-up reads the level table before anything else needs it, and refuses to start on a table
// that would send any experience straight to the top level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/StartupChecks.h"
#include "shared/TempDir.h"
#include "shared/FreshUserData.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;

// Read in binary so that line endings stay as shipped and the edited copy differs in one field.
std::string Shipped() {
  std::ifstream in(fs::path(GLIMRA_SOURCE_DATA_DIR) / "Player Levels.csv", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(LevelTableStartup, TheShippedTableLoadsAndABrokenOneStopsStartUp) {
  glimra::testkit::FreshUserDataRun();
  testkit::TempDir dir("levels");
  // No value means success; otherwise the result is the message that stops start-up.
  EXPECT_EQ(glimra::app::LoadLevelTable(GLIMRA_SOURCE_DATA_DIR), std::nullopt);
  EXPECT_EQ(UD::PlayerProgression::levelTable().size(), 99u);

  const auto missing = glimra::app::LoadLevelTable(dir.string());
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("Player Levels.csv"), std::string::npos) << *missing;

  std::string text = Shipped();
  // The leading line break ties the match to the row of level 5, so 15 or 25 cannot match.
  const size_t at = text.find("\n5,");
  ASSERT_NE(at, std::string::npos);
  // The search starts just past the matched three characters and ends at the next comma, so one
  // field is replaced: a row 5,700,x would become 5,0,x.
  text.replace(at, text.find(',', at + 3) - at, "\n5,0");
  std::ofstream(dir.path() / "Player Levels.csv", std::ios::binary) << text;
  const auto refused = glimra::app::LoadLevelTable(dir.string());
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->find("level 5 needs no XP"), std::string::npos) << *refused;
  // A refused table must not replace or empty the one loaded before.
  EXPECT_EQ(UD::PlayerProgression::levelTable().size(), 99u) << "the good table stays";
  glimra::testkit::FreshUserDataRun();
}
