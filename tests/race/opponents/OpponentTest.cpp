// Opponents: what repair fills in, and downloads over a scripted loopback backend: a player's
// run with user record, team and profile nation, a bot's run without asking for a user, and
// failures that end in an opponent without replay instead of a rejected promise.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "net/NetServices.h"
#include "net/UserRecords.h"
#include "net/NetTestSupport.h"
#include "race/RaceServices.h"
#include "race/opponents/Opponent.h"
#include "race/opponents/ReplayTestUtil.h"
#include "userdata/sections/Profile.h"
#include "shared/Pump.h"

namespace {

// Runs Opponent::Download and RepairMissingValues against an httplib server on the loopback
// address. SetUp prepares the nation table, the replay bytes and the profile text before the
// server thread starts. The handler then answers by path, counts the request in hits_ and turns a
// path listed in failing_ into a FAILED answer. Requests are handled away from the test thread,
// which pumps until the promise settles, so hits_ is reached through mutex_. TearDown ends the
// server thread before it empties the installed services and the nation table.
std::vector<uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  return {s.begin(), s.end()};
}

class OpponentTest : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // The table has to stand before the GetNation calls here and in Key, which look nations up in
    // it.
    const auto built = UserNation::BuildTable(ReadData("Nations.csv"), ReadData("Regions.csv"));
    ASSERT_TRUE(built) << built.error();
    // The profile as its section writes it: the nation is a record, not an id.
    ZarnNet::Glimra::UserData::Profile profile;
    profile.nation = UserNation::GetNation("SE");
    profileText_ = ZarnothUtils::Json(profile).dump();
    Replay run = replaytest::MakeReplay(60, true, 2.0f);
    // The replay carries red equipment so that the bot test can tell its own replacement from what
    // was downloaded.
    run.header.equipment = nlohmann::ordered_json{{"sled", "red"}};
    const auto bytes = run.Serialize();
    // Kept as a string because set_content takes one. Assigning by range keeps zero bytes, which
    // would end a C string early.
    replayBytes_.assign(bytes.begin(), bytes.end());
    // The pattern captures the path without its leading slash, so a POST to /glimra/getuser is
    // matched and counted as "glimra/getuser".
    server_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string path = req.matches[1];
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
      }
      if (failing_.count(path)) {
        // The failure is in the answer's body and the HTTP status stays 200, so this tests how a
        // refused request is handled and not a broken connection.
        res.set_content(R"({"serverTime":1,"result":"FAILED","errorMessage":"no such run"})", "application/json");
      } else if (path == "glimra/gethighscoreblob") {
        res.set_content(replayBytes_, "application/octet-stream");
      } else if (path == "glimra/getuser") {
        // The team stands beside the user, not inside it. The same record is returned whichever
        // user is asked for.
        res.set_content(R"({"serverTime":1,"result":"SUCCESS","user":{"userId":"u-17","username":"Tove"},)"
                        R"("team":{"teamId":"t-3","teamName":"Fjell"}})",
                        "application/json");
      } else if (path == "glimra/getuserdata") {
        nlohmann::json answer = {{"serverTime", 1}, {"result", "SUCCESS"}, {"fields", nlohmann::json::object()}};
        // With exceptions off, a body that does not parse gives a discarded value. is_object is
        // then false and the answer goes out with empty fields.
        const auto body = nlohmann::json::parse(req.get_param_value("json"), nullptr, false);
        if (body.is_object() && body.contains("data") && body["data"].contains("keys"))
          for (const auto& key : body["data"]["keys"]) answer["fields"][key.get<std::string>()] = profileText_;
        res.set_content(answer.dump(), "application/json");
      } else {
        res.status = 404;
      }
    });
    // Binding comes before the thread starts, so the port the system picked is already known when
    // the backend URL is built.
    const int port = server_.bind_to_any_port("127.0.0.1");
    // The yield loop below holds SetUp until the server reports that it is running, so no test
    // sends to it or stops it too early.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    engine::Application::SetBackendUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
      // Puts the answered bytes through the game's own Replay constructor. The parsed replay is
      // dropped and default facts are returned.
      s.readReplay = [](const std::vector<std::uint8_t>& b) {
        Replay check(b, 0.0f);
        return ZarnNet::ReplayFacts{};
      };
    });
  }
  void TearDown() override {
    // stop makes listen_after_bind return, without which join would wait forever. The handler uses
    // members of this fixture, so the thread must end before they are destroyed.
    server_.stop();
    thread_.join();
    ZarnNet::NetServices::Install({});
    RaceServices::Install({});
    UserNation::Unload();
    NetTest::TearDown();
  }

  // Pumps until one of the two callbacks has run. A null result means that no opponent arrived, so
  // callers assert it before reading from it.
  OpponentRef Download(const Opponent::OpponentKey& key) {
    OpponentRef got;
    bool rejected = false;
    auto p = Opponent::Download(listener_, key);
    p.Done([&](const OpponentRef& o) { got = o; });
    p.Fail([&] { rejected = true; });
    EXPECT_TRUE(testkit::Pump([&] { return got || rejected; }));
    EXPECT_FALSE(rejected) << "a download never rejects";
    return got;
  }
  // Indexing the map yields 0 for a path that was never asked for, which is what the bot test
  // compares with.
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[path];
  }
  static Opponent::OpponentKey Key(std::string userId) {
    Opponent::OpponentKey key;
    key.userId = std::move(userId);
    key.boardId = ZarnNet::Glimra::BoardId("career-forest");
    key.time = 2.0;
    // NO differs from the SE in the served profile, so a test can see which source the nation came
    // from.
    key.nation = UserNation::GetNation("NO");
    return key;
  }

  httplib::Server server_;
  std::thread thread_;
  std::string replayBytes_;
  std::string profileText_;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
  std::set<std::string> failing_;
};

}  // namespace

TEST_F(OpponentTest, RepairFillsWhatIsMissing) {
  auto ghost = Opponent::CreateWithName("Ghost");
  EXPECT_EQ(ghost->user->username, "Ghost");
  EXPECT_TRUE(ghost->user->userId.empty());
  ASSERT_TRUE(ghost->nation);
  EXPECT_EQ(ghost->nation->id, "US");
  EXPECT_FALSE(ghost->IsMe());

  Opponent none;
  none.RepairMissingValues();
  // Two different placeholders: this one when there is no user record at all, "<unknown>" when the
  // record exists but its name is empty.
  EXPECT_EQ(none.user->username, "<no opponent>");
  Opponent nameless;
  nameless.user.emplace();
  nameless.user->userId = "u-1";
  nameless.RepairMissingValues();
  EXPECT_EQ(nameless.user->username, "<unknown>");

  // The player: its own team from the team section.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>("u-1", "me", "pw", ZarnNet::Authentication::User);
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) {
    s.savedTeam = [] { return std::optional<ZarnNet::SavedTeam>(ZarnNet::SavedTeam{"t-9", "Vidda", "", "", "", ""}); };
  });
  Opponent me;
  me.user.emplace();
  me.user->userId = "u-1";
  me.user->username = "me";
  EXPECT_TRUE(me.IsMe());
  me.RepairMissingValues();
  ASSERT_TRUE(me.team);
  EXPECT_EQ(me.team->teamId, "t-9");
  // Cleared so that the check below sees just what the next repair adds. The id also changes to
  // u-2, since u-1 is now the signed-in player.
  nameless.team.reset();
  nameless.user->userId = "u-2";
  nameless.RepairMissingValues();
  EXPECT_FALSE(nameless.team) << "another player does not get the player's team";
}

TEST_F(OpponentTest, PlayersRunComesWithUserTeamAndProfileNation) {
  OpponentRef o = Download(Key("u-17"));
  ASSERT_TRUE(o);
  ASSERT_TRUE(o->replay);
  EXPECT_EQ(o->replay->frameCount(), 60);
  ASSERT_TRUE(o->user);
  EXPECT_EQ(o->user->username, "Tove");
  EXPECT_EQ(o->userId, "u-17");
  ASSERT_TRUE(o->team);
  EXPECT_EQ(o->team->teamName, "Fjell");
  ASSERT_TRUE(o->nation);
  // The key said NO, so the nation from the profile wins over the one in the key.
  EXPECT_EQ(o->nation->id, "SE");
  EXPECT_EQ(Hits("glimra/getuser"), 1);
}

TEST_F(OpponentTest, BotRunAsksForNoUserAndTakesTheKeysNation) {
  std::string recoloured;
  RaceServices::Edit([&](RaceServices& s) {
    // Replaces the downloaded red equipment and notes which user it was called for, which shows
    // that the hook ran for the bot.
    s.botEquipment = [&](const ZarnNet::API::User& bot, std::optional<nlohmann::ordered_json>& equipment) {
      recoloured = bot.userId;
      equipment = nlohmann::ordered_json{{"sled", "bot"}};
    };
  });
  OpponentRef o = Download(Key("bot:7"));
  ASSERT_TRUE(o && o->replay);
  EXPECT_EQ(o->userId, "bot:7");
  EXPECT_EQ(o->user->userId, "bot:7");
  EXPECT_EQ(o->nation->id, "NO");
  EXPECT_EQ(recoloured, "bot:7");
  EXPECT_EQ((*o->replay->header.equipment)["sled"], "bot");
  EXPECT_EQ(Hits("glimra/getuser"), 0);
  EXPECT_EQ(Hits("glimra/getuserdata"), 0);
}

TEST_F(OpponentTest, FailuresGiveAnOpponentWithoutReplay) {
  struct Case {
    const char* failing;
    const char* userId;
  };
  // In the second case the replay request itself is answered, yet the missing user record alone
  // must still leave the opponent without a replay.
  for (Case c : std::vector<Case>{
           {"glimra/gethighscoreblob", "u-17"}, {"glimra/getuser", "u-18"}, {"glimra/gethighscoreblob", "bot:3"}}) {
    failing_ = {c.failing};
    // A new capture for each case, so an error logged by an earlier one cannot satisfy the count
    // below.
    engine::LogCapture log;
    OpponentRef o = Download(Key(c.userId));
    ASSERT_TRUE(o) << c.failing;
    EXPECT_FALSE(o->replay) << c.failing;
    if (!ZarnNet::API::IsBot(c.userId)) {
      EXPECT_FALSE(o->user) << c.failing;
    }
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << c.failing;
  }
}
