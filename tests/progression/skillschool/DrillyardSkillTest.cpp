// The skill school's data assets: the fixture read whole, the rejections naming file and value,
// the sign data's lookups with their default sprite, and the marking-to-sign mapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "progression/skillschool/DrillyardSkill.h"
#include "shared/TempDir.h"

using nlohmann::json;
using MarkingType = LevelTrackMarking::MarkingType;

namespace {

const std::string kFixtures = std::string(GLIMRA_FIXTURES_DIR) + "/skillschool/";

// Parses the file anew on each call, so a caller can edit its copy without touching the next one.
// A malformed fixture makes json::parse throw, which fails the test that asked.
json FixtureSkills() {
  std::ifstream in(kFixtures + "mode-skills.json");
  return json::parse(in);
}

// Reads one skill in depth, with its two tracks chosen to differ: the first carries signs, a
// marking and a challenge, the second a forced bike, a whip rule and hidden HUD signs. The ASSERT
// lines guard the indexing and dereferencing that follow them.
TEST(DrillyardSkills, FixtureIsReadWithEveryField) {
  auto skills = DrillyardSkills::Load(kFixtures + "mode-skills.json");
  ASSERT_TRUE(skills) << skills.error();
  ASSERT_EQ(skills->skills.size(), 2u);
  const DrillyardSkill* leaning = skills->Find("Drillyard_Skill_Leaning");
  ASSERT_NE(leaning, nullptr);
  EXPECT_EQ(leaning->LevelPack(), "drillyard_pack_leaning");
  EXPECT_EQ(leaning->RewardKey(), std::vector<std::string>{"tier7_dryxcarbon_set"});
  EXPECT_TRUE(leaning->Lockable());
  ASSERT_EQ(leaning->TracksInfo().size(), 2u);
  const auto& t1 = leaning->tracksInfo[0];
  EXPECT_EQ(t1.levelID, "forest_first_tracks");
  EXPECT_EQ(t1.challengeBlueprints.size(), 1u);
  EXPECT_EQ(t1.challengeBlueprints[0]->descriptionLocalizationKey, "DrillyardChallenges/Leaning_1_Challenge");
  ASSERT_EQ(t1.signPlacements.size(), 2u);
  EXPECT_FLOAT_EQ(t1.signPlacements[0].xPosition, 4.9f);
  ASSERT_EQ(t1.trackMarkingPositions.size(), 1u);
  EXPECT_EQ(t1.trackMarkingPositions[0].appearance, MarkingType::LeanBack);
  EXPECT_EQ(t1.trackMarkingPositions[0].sense, LevelTrackMarking::SenseType::LeanBack);
  EXPECT_TRUE(t1.showHUDSigns);
  const auto* t2 = leaning->FindTrack("2");
  ASSERT_NE(t2, nullptr);
  // TrackIndex counts from one: the second entry of tracksInfo gives 2, not 1.
  EXPECT_EQ(leaning->TrackIndex(*t2), 2);
  EXPECT_EQ(t2->difficultyLevel, DrillyardSkill::TrackInfo::DifficultyLevel::Intermediate);
  EXPECT_TRUE(t2->forcedBike.anyBike);
  EXPECT_EQ(t2->forcedBike.rarity, BikePartRarity::Rare);
  EXPECT_EQ(t2->whipEnabled, DrillyardSkill::WhipEnabled::WhipOnly);
  EXPECT_FALSE(t2->showHUDSigns);
  // An ID that no track has gives a null pointer, so callers must check before using the result.
  EXPECT_EQ(leaning->FindTrack("3"), nullptr);
}

// Each case puts a single value into an otherwise valid asset, so the rejection can only come from
// that value. The error text must hold both the file and the path of the value, written with dots
// and bracketed indices.
TEST(DrillyardSkills, BadAssetsAreRejectedNamingTheValue) {
  struct Case {
    const char* name;
    // Where the change goes. Assigning through a pointer whose last key does not exist creates
    // that key, which is how the unknown "colour" and "laps" get into the asset.
    json::json_pointer at;
    json value;
    const char* path;
  };
  // Names are matched with their case, so "Wheelie" is no sign kind and "wheelie" no marking type.
  // A repeated ID is reported at the later entry, and a reversed marking at the marking as a
  // whole, because its start and end are only wrong together.
  const Case cases[] = {
      {"unknown skill key", json::json_pointer("/skills/0/colour"), "red", "skills[0].colour"},
      {"unknown track key", json::json_pointer("/skills/0/tracksInfo/1/laps"), 2, "skills[0].tracksInfo[1].laps"},
      {"bad sign kind", json::json_pointer("/skills/0/tracksInfo/0/signPlacements/0/signType"), "Wheelie",
       "skills[0].tracksInfo[0].signPlacements[0].signType"},
      {"bad marking type", json::json_pointer("/skills/0/tracksInfo/0/trackMarkingPositions/0/appearance"), "wheelie",
       "skills[0].tracksInfo[0].trackMarkingPositions[0].appearance"},
      {"bad difficulty", json::json_pointer("/skills/0/tracksInfo/0/difficultyLevel"), 1,
       "skills[0].tracksInfo[0].difficultyLevel"},
      {"bad whip", json::json_pointer("/skills/0/tracksInfo/1/whipEnabled"), "Yes",
       "skills[0].tracksInfo[1].whipEnabled"},
      {"reward not a list", json::json_pointer("/skills/0/rewardKey"), "item", "skills[0].rewardKey"},
      {"bad challenge kind", json::json_pointer("/skills/1/tracksInfo/0/challengeBlueprints/0/kind"), "Fly",
       "skills[1].tracksInfo[0].challengeBlueprints[0].kind"},
      {"duplicate track", json::json_pointer("/skills/0/tracksInfo/1/trackInfoID"), "1",
       "skills[0].tracksInfo[1].trackInfoID"},
      {"duplicate skill", json::json_pointer("/skills/1/skillID"), "Drillyard_Skill_Leaning", "skills[1].skillID"},
      {"reversed marking", json::json_pointer("/skills/0/tracksInfo/0/trackMarkingPositions/0/end"), 1,
       "skills[0].tracksInfo[0].trackMarkingPositions[0]"},
      {"bad tier", json::json_pointer("/skills/0/tracksInfo/0/forcedBike/bikeTier"), 0,
       "skills[0].tracksInfo[0].forcedBike.bikeTier"},
  };
  testkit::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json j = FixtureSkills();
    j[c.at] = c.value;
    const std::string file = (dir.path() / "Skills.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file) << j.dump();
    const auto read = DrillyardSkills::Load(file);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error().find(file), std::string::npos) << read.error();
    EXPECT_NE(read.error().find(c.path), std::string::npos) << read.error();
  }
  const auto missing = DrillyardSkills::Load((dir.path() / "missing.json").string());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("missing.json: cannot be read"), std::string::npos) << missing.error();
  // The text stops inside the list, so this file can be opened but not parsed: a different failure
  // from the missing file above, also returned by Load as an error.
  std::ofstream(dir.path() / "broken.json") << "{\"skills\": [";
  EXPECT_FALSE(DrillyardSkills::Load((dir.path() / "broken.json").string()));
}

// The two lookups fall back separately. An entry without a sprite gives the default sprite, and a
// kind without a text gives an empty string, so neither lookup fails for a kind the data leaves
// out.
TEST(DryxSignData, SpritesAndTextsByKindWithTheDefault) {
  auto data = DryxSignData::Load(kFixtures + "mode-signdata.json");
  ASSERT_TRUE(data) << data.error();
  struct Case {
    DrillyardSignType kind;
    const char* sprite;
    const char* text;
  };
  // Brake's entry has no sprite; Whip has no entry at all: both show the default, Whip no text.
  const Case cases[] = {
      {DrillyardSignType::LeanBack, "Drillyard/Signs/LeanBack", "Sign_LeanBack"},
      {DrillyardSignType::LeanForward, "Drillyard/Signs/LeanForward", "Sign_LeanForward"},
      {DrillyardSignType::Brake, "Drillyard/Signs/Default", ""},
      {DrillyardSignType::Whip, "Drillyard/Signs/Default", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SignTypeName(c.kind));
    EXPECT_EQ(data->GetSprite(c.kind), c.sprite);
    EXPECT_EQ(data->GetLocalizationKey(c.kind), c.text);
  }
  // Parse reports by throwing BlueprintError, whereas Load above returns its error. The nested
  // braces make a list with one object in it, whose type "Jump" is no sign kind; the next line
  // fails on a top-level key that is not known.
  EXPECT_THROW(DryxSignData::Parse(json{{"spriteToEnums", {{{"sprite", "a"}, {"type", "Jump"}}}}}), BlueprintError);
  EXPECT_THROW(DryxSignData::Parse(json{{"signs", json::array()}}), BlueprintError);
}

// A marking that is only a colour has no sign, so callers must handle an empty result. The wheelie
// kind is spelt with a capital in the marking enum and without one in the sign enum, and the
// lookup by name accepts just the sign's spelling.
TEST(DrillyardSigns, MarkingTypesMapToSignKinds) {
  EXPECT_EQ(SignTypeOfMarking(MarkingType::green), std::nullopt);
  EXPECT_EQ(SignTypeOfMarking(MarkingType::LeanBack), DrillyardSignType::LeanBack);
  EXPECT_EQ(SignTypeOfMarking(MarkingType::Brake), DrillyardSignType::Brake);
  EXPECT_EQ(SignTypeOfMarking(MarkingType::Wheelie), DrillyardSignType::wheelie);
  EXPECT_EQ(SignTypeFromName("wheelie"), DrillyardSignType::wheelie);
  EXPECT_EQ(SignTypeFromName("Wheelie"), std::nullopt);
}

}  // namespace
