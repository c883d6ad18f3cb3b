// User and score records: who is the player and who is a bot, the player's own row, bot and
// nation rows of a page, and the board order of race times with invalid ones and NaN.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "NetTestSupport.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/Json.h"
#include "net/NetServices.h"
#include "net/UserRecords.h"

namespace {

using namespace ZarnNet::API;
using ZarnNet::NetServices;

class Users : public nettest::NetTest {
 protected:
  void TearDown() override {
    // The services installed by a test capture its local variables by reference, so they must be
    // replaced before a later caller can reach them.
    NetServices::Install(saved_);
    nettest::NetTest::TearDown();
  }
  void SignIn(const std::string& id, const std::string& name) {
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(id, name, "pw", ZarnNet::Authentication::User);
  }
  // Filled when the fixture is constructed, before SetUp and the test body, so it holds the
  // services as they were before the test's edits.
  NetServices saved_ = NetServices::Get();
};

TEST(Bots, AreEmptyIdsOrBotPrefixedWithTheNumberAfterThePrefix) {
  struct Case {
    const char* id;
    bool bot;
    int number;
  };
  // The prefix counts only at the start and in lower case. The number needs the whole rest of the
  // id to be digits: "bot:12a" gives 0, not 12. An id without a usable number is still a bot, and
  // so is an empty id.
  for (const Case& c :
       {Case{"", true, 0}, Case{"bot:17", true, 17}, Case{"bot:x", true, 0}, Case{"bot:", true, 0},
        Case{"bot:12a", true, 0}, Case{"u-bot:3", false, 0}, Case{"Bot:3", false, 0}, Case{"player", false, 0}}) {
    EXPECT_EQ(IsBot(c.id), c.bot) << c.id;
    EXPECT_EQ(GetBotNumber(c.id), c.number) << c.id;
  }
}

TEST_F(Users, TheLocalUserIdIsThePlayerOnlyWhileSignedOut) {
  EXPECT_TRUE(IsMe("<localUser>"));
  EXPECT_FALSE(IsMe("u-1"));
  const User me = CreateMe();
  EXPECT_EQ(me.userId, "<localUser>");
  EXPECT_EQ(me.username, ZarnNet::GlobalSettings::playerUsername());

  SignIn("u-1", "Ada");
  // Signing in replaces the local id: the placeholder stops being the player as soon as a
  // credential is there.
  EXPECT_FALSE(IsMe("<localUser>"));
  EXPECT_TRUE(IsMe("u-1"));
  // "u-10" begins with "u-1", so this fails if ids are ever compared by prefix.
  EXPECT_FALSE(IsMe("u-10"));
  const User signedIn = CreateMe();
  EXPECT_EQ(signedIn.userId, "u-1");
  EXPECT_EQ(signedIn.username, "Ada");
}

TEST_F(Users, ThePlayersRowCarriesTheFrameAndTheSavedTeamWhenLoaded) {
  SignIn("u-1", "Ada");
  // Made before the services below are replaced, so it shows the row without a frame or a team: no
  // property is added and the team id stays empty.
  LeaderboardScore plain = CreateMe(42.5f);
  EXPECT_EQ(plain.time, 42.5f);
  EXPECT_EQ(plain.user.userId, "u-1");
  EXPECT_TRUE(plain.user.properties.empty());
  EXPECT_EQ(plain.user.teamId, "");

  NetServices::Edit([](NetServices& s) {
    s.profileFrameId = [] { return std::optional<std::string>("frame_gold"); };
    s.savedTeam = [] {
      return std::optional<ZarnNet::SavedTeam>(
          ZarnNet::SavedTeam{"t-1", "Fjord", "wolf", "shield", "ffffff", "000000"});
    };
  });
  LeaderboardUser user;
  // One property that must be overwritten and one that must survive: the frame is merged into the
  // map, which is not rebuilt.
  user.properties["glimra_frame"] = "old";
  user.properties["other"] = "kept";
  SetToMe(user);
  EXPECT_EQ(user.properties.at("glimra_frame"), "frame_gold");
  EXPECT_EQ(user.properties.at("other"), "kept");
  EXPECT_EQ(user.teamId, "t-1");
  EXPECT_EQ(user.teamName, "Fjord");
  EXPECT_EQ(user.logoIcon, "wolf");
  EXPECT_EQ(user.logoBackground, "shield");
  EXPECT_EQ(user.logoIconColor, "ffffff");
  EXPECT_EQ(user.logoBackgroundColor, "000000");
}

TEST_F(Users, APageNamesItsBotsBySeedAndGivesNationRowsTheirNation) {
  std::vector<int> seeds;
  NetServices::Edit([&](NetServices& s) {
    // Records each seed in call order, so the test can check which rows asked for a generated name
    // as well as the names themselves.
    s.botName = [&](int seed) {
      seeds.push_back(seed);
      return "Rider" + std::to_string(seed);
    };
  });
  // The four rows cover the cases in turn: a bot whose server name is replaced, a real user left
  // alone, a nation row, and a bot without a readable number. The nation row has an empty id,
  // which IsBot also accepts, so it must be told apart by its "nation:" name before a bot name is
  // made for it.
  auto page = ZarnNet::Json::FromJson<GetLeaderboardResponse>(nlohmann::json::parse(R"({"result": "SUCCESS",
    "highscores": [
      {"time": 30.5, "user": {"userId": "bot:17", "username": "server name"}},
      {"time": 31.0, "user": {"userId": "u-2", "username": "Bea"}},
      {"time": 32.0, "user": {"userId": "", "username": "nation:no"}},
      {"time": 33.0, "user": {"userId": "bot:x"}}]})"));
  CreateBots(page);
  ASSERT_EQ(page.highscores.size(), 4u);
  EXPECT_EQ(page.highscores[0].user.username, "Rider17");
  EXPECT_EQ(page.highscores[1].user.username, "Bea");
  EXPECT_EQ(page.highscores[2].user.nation, "no");
  EXPECT_EQ(page.highscores[2].user.username, "nation:no");
  EXPECT_EQ(page.highscores[3].user.username, "Rider0");
  // Two calls for four rows: 17 from the first and 0 from "bot:x". This must stay ahead of the
  // CreateBot call below, which can ask for a name again.
  EXPECT_EQ(seeds, (std::vector<int>{17, 0}));
  // The same bot id always shows the same name.
  EXPECT_EQ(CreateBot("bot:17").username, "Rider17");
}

TEST(ScoreOrder, ValidTimesComeFirstSmallestFirstAndNaNLeadsTheInvalidOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<LeaderboardScore> rows;
  // Holds both edges of the valid range: 0.001 and 900 are accepted, while 0, -1 and 901 are not.
  // Two NaN values are included to compare them with each other too.
  for (float t : {nan, 30.0f, 0.0f, 12.5f, 901.0f, -1.0f, nan, 900.0f, 0.001f}) {
    LeaderboardScore row;
    row.time = t;
    rows.push_back(row);
  }
  // std::sort needs a strict weak order, which a plain float comparison does not give once NaN is
  // present. The record's own operator has to give NaN a fixed place.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a < b; });
  std::vector<float> times;
  for (const auto& r : rows) times.push_back(r.time);
  ASSERT_EQ(times.size(), 9u);
  EXPECT_EQ(std::vector<float>(times.begin(), times.begin() + 4), (std::vector<float>{0.001f, 12.5f, 30.0f, 900.0f}));
  // NaN is unequal to itself, so these two places need isnan and cannot be part of the vector
  // comparisons around them.
  EXPECT_TRUE(std::isnan(times[4]) && std::isnan(times[5]));
  // The other invalid times follow in ascending order, so 901 comes last although it is closest to
  // being valid.
  EXPECT_EQ(std::vector<float>(times.begin() + 6, times.end()), (std::vector<float>{-1.0f, 0.0f, 901.0f}));

  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(IsValid(rows[i]), i < 4) << times[i];
  EXPECT_EQ(CompareTo(rows[4], rows[5]), 0) << "two NaN are equal";
  EXPECT_TRUE(rows[8] > rows[0]);
}

}  // namespace

namespace {

// A user's nation and online status arrive with the record; a missing status is offline.
TEST(UserRecord, ReadsNationAndOnlineStatus) {
  auto user = ZarnNet::Json::FromJson<User>(nlohmann::json::parse(R"({"userId": "u1", "username": "Ada",
      "userNation": {"id": "SE", "name": "Sweden", "nativeName": "Sverige",
                     "regions": [{"id": "AB", "name": "Stockholm", "nativeName": "Stockholms län"}]},
      "onlineStatus": {"lastOnlineTimestamp": 1000, "nowTimestamp": 600999, "timestampExists": true}})"));
  ASSERT_TRUE(user.userNation);
  EXPECT_EQ(user.userNation->nativeName, "Sverige");
  ASSERT_EQ(user.userNation->regions.size(), 1u);
  EXPECT_EQ(user.userNation->regions[0].id, "AB");
  EXPECT_TRUE(user.isOnline());  // 599,999 ms since last seen
  // Now exactly 600,000 ms after the last sighting: the ten-minute limit itself already counts as
  // offline.
  user.onlineStatus->nowTimestamp = 601000;
  EXPECT_FALSE(user.isOnline());
  // Only 1,000 ms have passed here, which would be online, so the cleared flag alone makes the
  // user offline.
  user.onlineStatus->nowTimestamp = 2000;
  user.onlineStatus->timestampExists = false;
  EXPECT_FALSE(user.isOnline());

  // Absent objects leave the optional members empty, and isOnline must cope with that instead of
  // reading a status.
  auto bare = ZarnNet::Json::FromJson<User>(nlohmann::json::parse(R"({"userId": "u2", "username": "Bo"})"));
  EXPECT_FALSE(bare.userNation);
  EXPECT_FALSE(bare.onlineStatus);
  EXPECT_FALSE(bare.isOnline());
}

}  // namespace
