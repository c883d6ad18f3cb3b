// Career, zone, achievement and advert sections: recording career races, the placement that
// wins, zone queries, the difficulty clamp, a new zone's default tracks, event ids and the main
// menu's rewarded-advert period.
#include "ProgressFixture.h"

#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Career.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/ZoneProgress.h"
#include "userdata/sections/Missions.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

namespace {

// Checks the rules of the career, zone, advert and achievement records by calling their methods
// and reading the fields back. Career and zones work on the same PlayerData(): UpdateProgress on
// the career writes into a zone's tracks, and the zone queries then read them. Zone ownership,
// cached track lists and challenge ids come from callbacks in UserDataServices, so a test installs
// those before the calls that depend on them.
class CareerSections : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    ASSERT_TRUE(LoadAll());
  }
  static UD::Career& career() { return PlayerData().career.data; }
  // Zones count from 1 and the array from 0, so zone(4) is careerZoneProgress[3]. The argument
  // must be at least 1, as 0 would turn into a huge index.
  static UD::ZoneProgress& zone(int n) { return PlayerData().careerZoneProgress[static_cast<size_t>(n - 1)].data; }
  static void OwnZones(int upTo) {
    // The limit is captured by value because the stored callback outlives this call.
    UserDataServices::Edit([upTo](auto& s) { s.ownsZone = [upTo](int32_t z) { return z <= upTo; }; });
  }
};

}  // namespace

TEST_F(CareerSections, PlacementWinsOnTheRemoteRequirement) {
  struct Row {
    const char* requirement;
    int32_t placement;
    bool wins;
  };
  // A placement wins when it is at least 0 and below the requirement, which counts as 1 or more:
  // with "5", 4 wins and 5 does not, while "0" and "-5" still let 0 win. With no remote value the
  // limit is 3.
  const Row rows[] = {
      {nullptr, -1, false}, {nullptr, 0, true}, {nullptr, 2, true}, {nullptr, 3, false},
      {"1", 0, true},       {"1", 1, false},    {"0", 0, true},     {"0", 1, false},
      {"-5", 0, true},      {"5", 4, true},     {"5", 5, false},    {"5", -2147483647, false},
  };
  for (const Row& row : rows) {
    // Without fresh settings a row would inherit the requirement of the row before it.
    glimra::testkit::FreshRemoteSettings();
    if (row.requirement)
      Remote(std::string(R"({"career_unlock_next_track_placement_requirement": ")") + row.requirement + "\"}");
    EXPECT_EQ(UD::Career::DidWinByPlacement(row.placement), row.wins)
        << "R=" << (row.requirement ? row.requirement : "default") << " placement " << row.placement;
  }
}

TEST_F(CareerSections, ANewZoneHasThirtyDefaultTracksAndItsNumber) {
  for (int z = 1; z <= UD::kCareerZoneCount; ++z) {
    EXPECT_EQ(zone(z).zoneNumber, z);
    ASSERT_EQ(zone(z).trackProgress.size(), 30u);
    EXPECT_EQ(zone(z).totalTracks(), 30);
    const auto* track = zone(z).GetTrackProgress(0);
    ASSERT_TRUE(track);
    // Placement 0 is a real result, the best one, so -1 has to stand for a track not yet raced.
    EXPECT_EQ(track->bestPlacement, -1);
    EXPECT_FLOAT_EQ(track->bestTime, -1);
  }
  EXPECT_FALSE(zone(1).GetTrackProgress(30));
  EXPECT_FALSE(zone(1).GetTrackProgress(-1));
  // A record pulled without a zone number gets its section's back on load.
  PlayerData().careerZoneProgress[3].SetRecordText(R"({"trackProgress":[null,{"won":true}]})");
  PlayerData().careerZoneProgress[3].FinishLoading();
  zone(4).OnLoad();
  EXPECT_EQ(zone(4).zoneNumber, 4);
  EXPECT_TRUE(zone(4).trackProgress[0]) << "an empty slot is filled";
  // The filled slot 0 is not won and slot 1 is, which makes one.
  EXPECT_EQ(zone(4).completedTracks(), 1);
}

TEST_F(CareerSections, UpdateProgressRecordsPlacementsTimesAndFailedAttempts) {
  OwnZones(1);
  struct Race {
    int32_t placement;
    float time;
    bool won;
    bool nitro;
    // After the race:
    int32_t bestPlacement;
    float bestTime;
    float bestNitroTime;
    int32_t failedAttempts;
    // Differs from won, since a later loss does not take the win away: race 4 is lost, yet the
    // track stays won.
    bool trackWon;
  };
  // One track, raced in order.
  const Race races[] = {
      {5, 70.0f, false, false, 5, 70.0f, -1.0f, 1, false},  // first placement, a loss
      {3, 72.0f, false, false, 3, 70.0f, -1.0f, 2, false},  // better placement, still a loss: counted
      {4, 0.0f, false, false, 3, 70.0f, -1.0f, 3, false},   // worse, no time
      {2, 65.0f, true, true, 2, 70.0f, 65.0f, 3, true},     // the win, with nitro
      {6, 60.0f, false, false, 2, 60.0f, 65.0f, 3, true},   // a loss on a won track is not counted
      {1, 68.0f, true, true, 1, 60.0f, 65.0f, 3, true},     // nitro slower than the nitro best...
      {1, 62.0f, true, true, 1, 60.0f, 62.0f, 3, true},     // ...or faster
      {3, 64.0f, true, true, 1, 60.0f, 62.0f, 3, true},     // nitro, beats neither best
  };
  int n = 0;
  for (const Race& r : races) {
    // The track carries over from row to row. Race 3, with nitro in 65 s, sets the nitro best and
    // leaves the plain best at 70; race 4, without nitro in 60 s, lowers only the plain best. Race
    // 2's time of 0 is not taken as a record.
    career().UpdateProgress(4, 1, r.placement, r.time, r.won, r.nitro);
    const auto* t = zone(1).GetTrackProgress(4);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->bestPlacement, r.bestPlacement) << "race " << n;
    EXPECT_FLOAT_EQ(t->bestTime, r.bestTime) << "race " << n;
    EXPECT_FLOAT_EQ(t->bestNitroTime, r.bestNitroTime) << "race " << n;
    EXPECT_EQ(t->failedAttempts, r.failedAttempts) << "race " << n;
    EXPECT_EQ(t->won, r.trackWon) << "race " << n;
    // Holds from the first race on, which was a loss: racing a track in an owned zone is enough to
    // open it.
    EXPECT_TRUE(t->isUnlocked) << "race " << n;
    ++n;
  }
  EXPECT_TRUE(zone(1).GetTrackProgress(0)->isUnlocked) << "an owned zone's first track opens";
  // A nitro race slower than the nitro best but faster than the plain best replaces the plain best.
  career().UpdateProgress(7, 1, 2, 50.0f, true, true);
  career().UpdateProgress(7, 1, 2, 55.0f, true, true);
  EXPECT_FLOAT_EQ(zone(1).GetTrackProgress(7)->bestNitroTime, 50.0f);
  // The 50 s run went to the nitro best alone, so the plain best was still unset and 55 s could
  // fill it.
  EXPECT_FLOAT_EQ(zone(1).GetTrackProgress(7)->bestTime, 55.0f);
  // A zone number of 0 throws, whereas a track index outside the zone, as in the next call, is
  // ignored.
  EXPECT_THROW(career().GetTrackPlacement(7, 0), std::out_of_range);
  career().UpdateProgress(40, 1, 0, 10.0f, true, false);  // outside the zone: nothing
  // Tracks 4 and 7 were won; the win reported for index 40 adds nothing.
  EXPECT_EQ(career().numCompletedTracks(), 2);
}

TEST_F(CareerSections, TheCachedTrackListResizesTheZoneAndOpensTheTrackAfterAWin) {
  OwnZones(2);
  UserDataServices::Edit([](auto& s) {
    s.cachedLevelIds = [](int32_t z) -> std::optional<std::vector<std::string>> {
      if (z != 2) return std::nullopt;
      // The ids are all equal because only their number matters here.
      return std::vector<std::string>(12, "level");
    };
  });
  career().UpdateProgress(3, 2, 0, 40.0f, true, false);
  EXPECT_EQ(zone(2).numTracksInZone, 12);
  EXPECT_EQ(zone(2).trackProgress.size(), 12u);
  EXPECT_TRUE(zone(2).GetTrackProgress(4)->isUnlocked) << "the track after a won one";
  EXPECT_FALSE(zone(2).GetTrackProgress(5)->isUnlocked);
  EXPECT_EQ(zone(2).tracksLeftToComplete(), 11);
  // Zone 1 is not cached: its completion is over its default 9 tracks.
  career().UpdateProgress(0, 1, 0, 40.0f, true, false);
  // Placement 0 earns 3 of 3 points on one track, and the sum is divided by the 9 tracks of the
  // zone, not by its 30 slots: about 0.11.
  EXPECT_FLOAT_EQ(zone(1).GetNormalizedZoneCompletion(), (3.0f / 3.0f) / 9.0f);
}

TEST_F(CareerSections, ZoneQueriesWalkTheOwnedZones) {
  EXPECT_EQ(career().lastUnlockedZone(), 1) << "no zone owned";
  OwnZones(3);
  EXPECT_EQ(career().lastUnlockedZone(), 3);
  UserDataServices::Edit([](auto& s) { s.ownsZone = [](int32_t z) { return z != 2; }; });
  EXPECT_EQ(career().lastUnlockedZone(), 1) << "the run stops at the first locked zone";

  EXPECT_EQ(career().currentZone(), 1);
  for (int z = 1; z <= 2; ++z) {
    // Cutting the zone to two tracks lets two wins complete it.
    zone(z).numTracksInZone = 2;
    for (int t = 0; t < 2; ++t) zone(z).GetTrackProgress(t)->won = true;
  }
  // Zone 2 is still locked by the callback above, so this query goes by completed tracks and not
  // by ownership.
  EXPECT_EQ(career().currentZone(), 3);
  EXPECT_EQ(career().GetZoneProgress(9).zoneNumber, 9) << "a zone outside the career";
  EXPECT_TRUE(career().GetZoneProgress(9).trackProgress.empty());
}

TEST_F(CareerSections, DifficultyIsClampedAndTrackCompletionCountsChallenges) {
  UD::ZoneProgress::TrackProgress t;
  const std::pair<int32_t, int32_t> clamp[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {9, 4}, {-3, 1}};
  for (const auto& [stored, read] : clamp) {
    t.m_difficulty = stored;
    // The limits of 1 and 4 apply on reading: a stored 9 reads as 4, and a stored -3 as 1.
    EXPECT_EQ(t.difficulty(), read) << stored;
  }
  UserDataServices::Edit([](auto& s) {
    // The callback counts tracks from 1, so the track at index 2 is asked for as track 3.
    s.trackChallengeIds = [](int32_t z, int32_t track) {
      return z == 1 && track == 3 ? std::vector<std::string>{"c1", "c2", "c3"} : std::vector<std::string>{};
    };
  });
  PlayerData().missions.data.completedTrackChallenges = {"c2", "other"};
  zone(1).GetTrackProgress(2)->bestPlacement = 1;
  // Placement 1 earns 2 of 3 points and "c2" is one of the track's three challenges, giving 3 of
  // 6, or 0.5; "other" does not belong to the track and is not counted.
  EXPECT_FLOAT_EQ(zone(1).GetNormalizedTrackCompletion(2), (2.0f + 1.0f) / 6.0f);
  EXPECT_FLOAT_EQ(zone(1).GetNormalizedTrackCompletion(5), 0.0f);
}

TEST_F(CareerSections, TheRewardedAdvertPeriodMovesByWholePeriods) {
  auto& ads = PlayerData().adsInfo.data;
  const DateTime start(2025, 1, 1, 8, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(ads.CheckMainMenuRewardedAdRefreshTime(start), TimeSpan::FromHours(18)) << "the first period starts";
  EXPECT_FALSE(ads.mainMenuRewardedAdUpdated);
  ads.mainMenuRewardedAdNumber = 2;

  const DateTime end = ads.mainMenuRewardedAdRefreshTime;
  EXPECT_EQ(ads.CheckMainMenuRewardedAdRefreshTime(end), TimeSpan()) << "at the end exactly it stays";
  EXPECT_EQ(ads.mainMenuRewardedAdRefreshTime, end);
  // Reaching the end exactly already resets the count from 2 and raises the flag, although the
  // refresh time has not moved.
  EXPECT_EQ(ads.mainMenuRewardedAdNumber, 0);
  EXPECT_TRUE(ads.mainMenuRewardedAdUpdated);

  // Cleared by hand so that the flag checked below can come only from the late refresh.
  ads.mainMenuRewardedAdUpdated = false;
  const DateTime late = end.AddHours(40);
  ads.CheckMainMenuRewardedAdRefreshTime(late);
  // Periods last 18 hours and stay aligned to the old end: 18 and 36 still lie before the 40
  // hours, so 54 is next, not 40 + 18 = 58.
  EXPECT_EQ(ads.mainMenuRewardedAdRefreshTime, end.AddHours(54)) << "40 hours late: three periods";
  EXPECT_TRUE(ads.mainMenuRewardedAdUpdated);
  Settle();
  const auto saved = ReadJson(FileOf(PlayerData().adsInfo));
  // The record is stored as text inside savedValue, so the date is searched for in that string.
  EXPECT_NE(saved["savedValue"].get<std::string>().find(end.AddHours(54).ToRoundTripString()), std::string::npos);
}

TEST_F(CareerSections, AnEventIdCountsOncePerGroup) {
  auto& a = PlayerData().achievements.data;
  // The check also records the pair, which is why the same call answers false first and true the
  // second time.
  EXPECT_FALSE(a.CheckIfEventIdExist(77, "g1"));
  EXPECT_TRUE(a.CheckIfEventIdExist(77, "g1"));
  EXPECT_FALSE(a.CheckIfEventIdExist(77, "g2")) << "another group replaces it";
  EXPECT_TRUE(a.CheckIfEventIdExist(77, "g2"));
  a.RemoveEventFromEventIds(77, "g1");
  EXPECT_EQ(a.eventIds.count("77"), 1u) << "only the stored pair is removed";
  a.RemoveEventFromEventIds(77, "g2");
  EXPECT_TRUE(a.eventIds.empty());
  // With no events left, the map must still be written as an object and not as null or an array.
  const nlohmann::ordered_json j = a;
  EXPECT_TRUE(j["eventIds"].is_object());
  // The entry did not exist before; the call creates it and returns a reference into the record,
  // so the change survives the round trip.
  a.GetChampionship("zone3").top10 = true;
  const UD::Achievements back = nlohmann::ordered_json(a).get<UD::Achievements>();
  EXPECT_TRUE(back.championshipWins.at("zone3").top10);
}
