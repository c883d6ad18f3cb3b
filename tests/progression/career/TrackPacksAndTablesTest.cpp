// The career's track lists (which pack serves a zone, the order the three sources are asked in,
// ids from outside, fitting a zone's record to its list, the disk cache) and its reward tables.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "foundation/files/GamePaths.h"
#include "progression/career/CareerCSVManager.h"
#include "progression/career/CareerFixture.h"
#include "progression/career/CareerTrackDataManager.h"
#include "shared/FreshRemoteSettings.h"

namespace {

using careertest::Ids;
using M = CareerTrackDataManager;

// Exercises the lists of level ids behind the career zones and the reward tables that depend on
// them. Tests plant lists by pack name in the fetched, bundled and cached sources and read them
// back by zone number, with the zone's pack name as the link between the two. The length of a list
// then sizes the zone's progress records and decides which reward rows the zone keeps.
class TrackPacksTest : public careertest::CareerFixture {};

TEST_F(TrackPacksTest, PackOfAZoneAndItsAlternative) {
  EXPECT_EQ(M::GetTrackPack(1), "career1_v6");
  EXPECT_EQ(M::GetTrackPack(3), "career3_v3");
  EXPECT_EQ(M::GetTrackPack(6), "career6");
  EXPECT_EQ(M::GetTrackPack(8), "career8");
  // Zones 0 and 9 lie just outside the career and give an empty name, not an error.
  EXPECT_EQ(M::GetTrackPack(0), "");
  EXPECT_EQ(M::GetTrackPack(9), "");
  EXPECT_FALSE(M::IsUsingAlternativeTrackPack(3));

  // The setting is a JSON text held inside a JSON string, hence the double escaping. Its key is
  // the pack's name without a version, "career3", and its value is the full name of the
  // replacement.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"career_trackspack_variants":"{\"career3\":\"career3_b\"}"})"));
  EXPECT_EQ(M::GetTrackPack(3), "career3_b");
  EXPECT_EQ(M::GetOriginalTrackPack(3), "career3_v3");
  EXPECT_TRUE(M::IsUsingAlternativeTrackPack(3));
  // Both the replacement and the original have a list, so the answer shows which of the two the
  // lookup follows.
  M::SetCached({{"career3_b", {"x1", "x2"}}, {"career3_v3", {"y1"}}});
  EXPECT_EQ(M::GetCachedLevelIds(3), (M::LevelIds{"x1", "x2"}));
  // Tracks count from 1, so track 2 is the second id. Track 0 and a track past the end give no
  // value.
  EXPECT_EQ(M::GetCachedLevelId(3, 2), "x2");
  EXPECT_FALSE(M::GetCachedLevelId(3, 3));
  EXPECT_FALSE(M::GetCachedLevelId(3, 0));
}

TEST_F(TrackPacksTest, SourcesAreAskedInTheirOrders) {
  // Pack 1 is in all three sources under a different id in each, so the id returned tells which
  // source answered.
  M::SetFetched({{"career1_v6", {"fetched"}}});
  M::SetBundled({{"career1_v6", {"shipped"}}, {"career2_v4", {"shipped2"}}});
  M::SetCached({{"career1_v6", {"cached"}}, {"career3_v3", {"cached3"}}});
  // Lookups by zone: fetched, shipped, cached; the local fallback: shipped, cached, fetched.
  EXPECT_EQ(M::GetCachedLevelIds(1), (M::LevelIds{"fetched"}));
  EXPECT_EQ(M::TryToGetLocalFallbackLevelIds(1, "career1_v6"), (M::LevelIds{"shipped"}));
  EXPECT_EQ(M::GetCachedLevelIds(3), (M::LevelIds{"cached3"}));
  EXPECT_TRUE(M::IsZoneBundledWithApp(2));
  EXPECT_FALSE(M::IsZoneBundledWithApp(3));
  EXPECT_TRUE(M::AreTracksCachedInZone(3));
  EXPECT_FALSE(M::AreTracksCachedInZone(4));
  // Zone 4 has a pack but no list, while zone 9 has no pack at all; both count as not cached.
  EXPECT_FALSE(M::AreTracksCachedInZone(9));
  EXPECT_FALSE(M::AreAllTracksCached());
}

TEST_F(TrackPacksTest, IdsFromOutsideMustBeSafeFileNames) {
  engine::LogCapture log;
  // Five of the seven ids are dropped with one warning each: two with a slash, the empty one, the
  // one with a space and the one of 300 letters. The rest keep their order. Ids become file names
  // in the level cache, so a path in one could lead out of its folder.
  const auto kept = M::SafeLevelIds({"ok_1", "../x", "a/b", "", "with space", "B-2", std::string(300, 'a')}, "test");
  EXPECT_EQ(kept, (M::LevelIds{"ok_1", "B-2"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);

  // The text opens with a UTF-8 byte order mark, which must not break the parsing. The escaped
  // backslashes come out as one, giving the id "..\b". A bad id costs only itself, while an entry
  // of the wrong type costs the whole pack.
  const auto map = M::ParsePackMap("\xEF\xBB\xBF{\"p1\":[\"a\",\"..\\\\b\",\"c\"],\"p2\":3,\"p3\":[1]}", "test");
  ASSERT_EQ(map.size(), 1u) << "a pack that is not a list of texts is skipped";
  EXPECT_EQ(map.at("p1"), (M::LevelIds{"a", "c"}));
  EXPECT_TRUE(M::ParsePackMap("[1,2]", "test").empty());
  EXPECT_TRUE(M::ParsePackMap("not json", "test").empty());
}

TEST_F(TrackPacksTest, AListLongerThanAZoneIsRefused) {
  const auto list = [](size_t n) {
    nlohmann::json ids = nlohmann::json::array();
    for (size_t i = 0; i < n; ++i) ids.push_back("l" + std::to_string(i));
    return ids;
  };
  engine::LogCapture log;
  // The limit itself is still accepted. A longer list is refused whole, not cut to fit, and gives
  // one warning per pack however many ids it holds.
  const nlohmann::json text = {
      {"full", list(M::maxPackLevelIds)}, {"over", list(M::maxPackLevelIds + 1)}, {"huge", list(100000)}};
  const auto map = M::ParsePackMap(text.dump(), "test");
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("full").size(), M::maxPackLevelIds);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Refused career track pack huge from test: 100000 level ids"));
}

TEST_F(TrackPacksTest, FittingAZoneRecordToItsList) {
  // Position 1 holds zone 2: the records count from 0, while InitZoneProgress takes the zone
  // number. GetTrackProgress also counts from 0.
  auto& zone = PlayerData().careerZoneProgress[1].data;
  M::InitZoneProgress(2, Ids("t", 14));
  ASSERT_EQ(zone.trackProgress.size(), 14u);
  EXPECT_TRUE(zone.GetTrackProgress(0)->isUnlocked);
  EXPECT_FALSE(zone.GetTrackProgress(1)->isUnlocked);
  // Won tracks open their successors; a won track stays open without its predecessor won.
  zone.GetTrackProgress(0)->won = true;
  // Index 5 is won while index 4 is not, which tests that a win keeps its own track open and also
  // opens index 6.
  zone.GetTrackProgress(5)->won = true;
  zone.GetTrackProgress(5)->bestPlacement = 1;
  M::InitZoneProgress(2, Ids("t", 14));
  EXPECT_TRUE(zone.GetTrackProgress(1)->isUnlocked);
  EXPECT_FALSE(zone.GetTrackProgress(2)->isUnlocked);
  EXPECT_TRUE(zone.GetTrackProgress(5)->isUnlocked);
  EXPECT_TRUE(zone.GetTrackProgress(6)->isUnlocked);
  // The same list again changes nothing.
  EXPECT_FALSE(zone.InitZoneProgress(Ids("t", 14)));
  // A shorter list keeps the first records, a longer one adds fresh ones.
  M::InitZoneProgress(2, Ids("t", 12));
  EXPECT_EQ(zone.trackProgress.size(), 12u);
  EXPECT_EQ(zone.numTracksInZone, 12);
  // Going from 14 to 12 tracks removes only indexes 12 and 13, so the result at index 5 survives.
  EXPECT_EQ(zone.GetTrackProgress(5)->bestPlacement, 1);
  M::InitZoneProgress(2, Ids("t", 16));
  ASSERT_EQ(zone.trackProgress.size(), 16u);
  // A fresh record holds -1 in both fields, so 0 must not be read as "no result yet".
  EXPECT_EQ(zone.GetTrackProgress(15)->bestPlacement, -1);
  EXPECT_EQ(zone.GetTrackProgress(15)->bestTime, -1);
  // An empty list records the count and keeps every record.
  M::InitZoneProgress(2, {});
  EXPECT_EQ(zone.numTracksInZone, 0);
  // The count and the records may differ after this call. Keeping the records means that a list
  // which could not be had does not wipe the player's wins.
  EXPECT_EQ(zone.trackProgress.size(), 16u);
  EXPECT_TRUE(zone.GetTrackProgress(5)->won);
}

TEST_F(TrackPacksTest, DiskCacheHoldsTheFetchedListsOnly) {
  M::SetFetched({{"career3_v3", {"a", "b"}}});
  M::SetCached({{"career4_v3", {"old"}}});
  M::CachePackIDsAndLevelIDsToDisk();
  std::ifstream in(GamePaths::cachedTrackPacks().unsafePath());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, R"({"career3_v3":["a","b"]})");
  // No temporary file may be left beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(GamePaths::cachedTrackPacks().unsafePath() + ".tmp"));
}

// Two header lines, then a line per track; pairs of cells per zone, the second the soft amount.
const char* kTable =
    "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
    "Track,Soft,Track,Soft,Track,Soft,Track,Soft,Track,Soft,Track,Soft\n"
    "1,100,1,200,1,300,1,400,1,500,1,600\n"
    "2,,2,201,2,301,2,401,2,501,2,601\n"
    "3,x,3,202,3,302,3,402,3,502,3,602\n"
    "4,104,4,203,4,303,4,403,4,503,4,603\n";

class RewardTablesTest : public careertest::CareerFixture {};

TEST_F(RewardTablesTest, RowsFillTheZonesThatHaveTheTrack) {
  engine::LogCapture log;
  M::SetBundled({{"career1_v6", Ids("a", 3)}, {"career2_v4", Ids("b", 2)}});
  const auto table = CareerCSVManager::ReadRewardTable(kTable, "test.csv");
  auto soft = [&](int zone, int track) -> std::optional<int32_t> {
    // The table is indexed by zone and track number directly, which leaves slot 0 of both unused.
    // An empty result means no entry, which is not the same as an entry of 0. Zone 0 must not be
    // asked for, as it has no table to read from.
    const auto& entry = table[static_cast<size_t>(zone)]->trackRewards[static_cast<size_t>(track)];
    return entry ? std::optional<int32_t>(entry->soft) : std::nullopt;
  };
  ASSERT_FALSE(table[0]);
  EXPECT_EQ(soft(1, 1), 100);
  EXPECT_EQ(soft(1, 2), 0) << "an empty cell is 0 soft, not an empty entry";
  EXPECT_FALSE(soft(1, 3)) << "a cell that does not parse leaves the entry empty";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error at Zone 1, Track 3"));
  EXPECT_FALSE(soft(1, 4)) << "zone 1 has three tracks";
  EXPECT_EQ(soft(2, 2), 201);
  EXPECT_FALSE(soft(2, 3));
  // Zone 6 has no list in this test, and its rows are then kept down to the end of the table.
  EXPECT_EQ(soft(6, 4), 603);
  EXPECT_FALSE(soft(6, 5)) << "the table has four tracks";
  EXPECT_FALSE(soft(1, 0));
}

TEST_F(RewardTablesTest, ReadingStopsWhenNoZoneHasTheTrack) {
  // All six zones have a list here, the longest with two tracks. That is what lets the reading
  // stop, since a zone without a list takes every row, as zone 6 does in the test above.
  M::SetBundled({{"career1_v6", Ids("a", 1)},
                 {"career2_v4", Ids("b", 2)},
                 {"career3_v3", Ids("c", 2)},
                 {"career4_v3", Ids("d", 2)},
                 {"career5_v3", Ids("e", 2)},
                 {"career6", Ids("f", 2)}});
  // Line 5 of the table is never read: no zone has a third track.
  const auto table = CareerCSVManager::ReadRewardTable(kTable, "test.csv");
  EXPECT_EQ(table[3]->trackRewards[2]->soft, 301);
  EXPECT_FALSE(table[3]->trackRewards[3]);
  // The row for track 2 was read for the other zones, but zone 1 has only one track and gets no
  // entry from it.
  EXPECT_FALSE(table[1]->trackRewards[2]);
}

}  // namespace
