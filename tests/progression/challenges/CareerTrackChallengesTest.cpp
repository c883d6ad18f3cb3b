// The mission manager's career challenges: built from the two sets (the alternative pack's
// non-empty slots), marked from the saved list, delivered to and collected from a race's track.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/challenges/CareerChallenges.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using nlohmann::json;

namespace {

json Flip(int amount) { return {{"kind", "Flip"}, {"state", "Backflips"}, {"amount", amount}}; }

// Zone 1: track 1 with two flips, track 2 with one; zone 2: track 1 with two.
CareerChallenges Regular() {
  // Each flip amount occurs once, from 1 to 5, so reading an amount back tells which blueprint
  // ended up in a slot. The null leaves slot 2 of zone 1, track 2 empty.
  return CareerChallenges::Parse(
      {{"zoneChallenges",
        {{{"trackChallenges",
           {{{"trackChallengeBlueprints", {Flip(1), Flip(2)}}}, {{"trackChallengeBlueprints", {Flip(3), nullptr}}}}}},
         {{"trackChallenges", {{{"trackChallengeBlueprints", {Flip(4), Flip(5)}}}}}}}}});
}

// Zone 2, track 1: a whip count in slot 2 only.
CareerChallenges Alternative() {
  // The empty first zone is needed as a placeholder, because zones are numbered by their position
  // in the array. The null in slot 1 leaves the regular challenge there.
  return CareerChallenges::Parse(
      {{"zoneChallenges",
        {{{"trackChallenges", json::array()}},
         {{"trackChallenges", {{{"trackChallengeBlueprints", {nullptr, {{"kind", "Whip"}, {"amount", 2}}}}}}}}}}});
}

// An empty slot counts as 0. The cast is unchecked, so callers may pass flip challenges only;
// where a whip can take the slot, the test reads kindName instead.
int Amount(const std::shared_ptr<TrackChallenge>& c) { return c ? static_cast<const FlipChallenge&>(*c).amount : 0; }

// The mission manager and the player data are shared by all tests in the process. The saved list
// is therefore emptied before and after each test, and the challenges are replaced by empty sets
// at the end.
class CareerTrackChallengesTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerData().missions.data.completedTrackChallenges.clear(); }
  void TearDown() override {
    PlayerData().missions.data.completedTrackChallenges.clear();
    missions.SetupTrackChallenges(CareerChallenges{}, CareerChallenges{}, [](int32_t) { return false; });
  }
  MissionManager& missions = MissionManager::instance();
};

TEST_F(CareerTrackChallengesTest, TheAlternativePackReplacesOnlyItsNonEmptySlots) {
  for (bool alternative : {false, true}) {
    SCOPED_TRACE(alternative);
    // The predicate is asked by zone number, so the alternative pack can be active for zone 2
    // while zone 1 keeps its regular set.
    missions.SetupTrackChallenges(Regular(), Alternative(), [&](int32_t zone) { return alternative && zone == 2; });
    auto& z2 = missions.GetTrack(2, 1);
    ASSERT_TRUE(z2.challenges[0] && z2.challenges[1]);
    EXPECT_EQ(Amount(z2.challenges[0]), 4);
    EXPECT_EQ(std::string(z2.challenges[1]->kindName()), alternative ? "Whip" : "Flip");
    // Ids are built as zone_track_slot with the slot counted from 1, so array index 1 gives 2_1_2.
    // The id is the same for both packs, as the loop checks it in both rounds.
    EXPECT_EQ(z2.challenges[1]->id, "2_1_2");
    EXPECT_EQ(z2.challenges[1]->challengeNumber, 2);
    EXPECT_EQ(missions.alternativeTrackPacks(), alternative ? std::vector<int32_t>{2} : std::vector<int32_t>{});
    EXPECT_EQ(Amount(missions.GetTrack(1, 2).challenges[0]), 3);
    EXPECT_FALSE(missions.GetTrack(1, 2).challenges[1]);
    // Zones and tracks outside the set can still be asked for, and give a track with an empty
    // first slot.
    for (auto [zone, track] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 31}})
      EXPECT_FALSE(missions.GetTrack(zone, track).challenges[0]) << zone << " " << track;
  }
}

TEST_F(CareerTrackChallengesTest, SavedChallengesShowCompletedHearNothingAndAreCollectedOnce) {
  auto& saved = PlayerData().missions.data.completedTrackChallenges;
  // Has to be filled before the setup, which is where saved ids are turned into completed
  // challenges.
  saved = {"1_1_2"};
  missions.SetupTrackChallenges(Regular(), CareerChallenges{}, [](int32_t) { return false; });
  auto& track = missions.GetTrack(1, 1);
  EXPECT_TRUE(track.challenges[1]->isCompleted());

  missions.currentTrack(&track);
  missions.areTrackChallengesUnlocked(true);
  for (const auto& c : track.challenges) c->Reset();
  missions.OnBackflipCompleted("", GameModeType::Career);
  const auto& first = static_cast<const FlipChallenge&>(*track.challenges[0]);
  const auto& second = static_cast<const FlipChallenge&>(*track.challenges[1]);
  EXPECT_EQ(first.currentBackflipsCompleted, 1);
  EXPECT_EQ(second.currentBackflipsCompleted, 0) << "a saved challenge hears nothing";
  missions.OnBackflipCompleted("", GameModeType::Versus);
  EXPECT_EQ(first.currentBackflipsCompleted, 1) << "only career races reach career challenges";

  track.challenges[0]->SetCompleted();
  // Both slots now count as completed on the track, but only one is new: 1_1_2 is in the saved
  // list already, so just 1_1_1 is collected.
  track.challenges[1]->SetCompleted();
  EXPECT_EQ(missions.completedMissionsOnCurrentTrackCount(), 2);
  MissionManager::ChallengeList added;
  EXPECT_TRUE(missions.CalculateCurrentCompletedCareerTrackChallenges(added));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->id, "1_1_1");
  // saved refers to the live list, so it shows the new id appended after the old one. That entry
  // is what makes the second call find nothing to add.
  EXPECT_EQ(saved, (std::vector<std::string>{"1_1_2", "1_1_1"}));
  EXPECT_FALSE(missions.CalculateCurrentCompletedCareerTrackChallenges(added)) << "once only";
}

TEST_F(CareerTrackChallengesTest, MoreThanThirtyTracksStopTheZone) {
  json tracks = json::array();
  // Builds 31 tracks with one challenge each. The ids below show the limit: track 30 is present
  // and track 31 is not.
  for (int i = 0; i < 31; ++i) tracks.push_back({{"trackChallengeBlueprints", {Flip(1), nullptr}}});
  missions.SetupTrackChallenges(CareerChallenges::Parse({{"zoneChallenges", {{{"trackChallenges", tracks}}}}}),
                                CareerChallenges{}, [](int32_t) { return false; });
  EXPECT_TRUE(missions.trackChallenges().count("1_30_1"));
  EXPECT_FALSE(missions.trackChallenges().count("1_31_1"));
}

// Every shipped challenge as the game sets it up from its content folder, its text built as the
// race HUD and the career screens build it: a term with a text, every placeholder filled, and no
// plural after a count of one ("Do 1 backflips").
TEST_F(CareerTrackChallengesTest, EveryShippedChallengeReadsAsAFinishedSentence) {
  // Restores the content path when the test ends, also when an assertion leaves it early. The
  // member saved is initialised before the constructor body changes the path, so it holds the
  // previous one. Localization is reset on both changes, so that texts of one folder are not used
  // with the other.
  struct ShippedContent {
    std::string saved = engine::Application::ContentPath();
    ShippedContent() {
      engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
      LocalizationManager::Reset();
    }
    ~ShippedContent() {
      LocalizationManager::Reset();
      engine::Application::SetContentPath(saved);
    }
  } content;
  // Must follow the guard above, since this overload takes its sets from the content folder.
  missions.SetupTrackChallenges();
  // The character before the 1 may be neither a digit nor a dot, so "11 backflips" and "2.1
  // seconds" pass, while "Do 1 backflips" is caught.
  const std::regex pluralAfterOne(R"((^|[^0-9.])1 [A-Za-z]+s\b)");
  size_t walked = 0;
  for (const auto& [id, challenge] : missions.trackChallenges()) {
    ASSERT_TRUE(challenge) << id;
    ++walked;
    const std::string text = challenge->description();
    SCOPED_TRACE(id + " " + challenge->kindName() + " " + challenge->descriptionLocalizationKey + ": \"" + text + "\"");
    std::string term;
    // Looks the term up directly, because a non-empty description alone would not prove that its
    // key has a translation.
    EXPECT_TRUE(LocalizationManager::TryGetTranslation(challenge->descriptionLocalizationKey, term))
        << "no text for the term";
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << "a placeholder left unfilled";
    EXPECT_FALSE(std::regex_search(text, pluralAfterOne)) << "a plural after one";
  }
  // Without the count, an empty or partly loaded set would pass, as the loop would simply check
  // less. It has to be changed whenever shipped challenges are added or removed.
  EXPECT_EQ(walked, 238u);
}

}  // namespace
