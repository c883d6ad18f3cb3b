// The endpoint catalogue: every class keeps its path, switch, base and starting values; a
// switched-off class sends nothing and fails on the next frame.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "NetTestSupport.h"
#include "core/Log.h"
#include "net/NetServices.h"
#include "net/endpoints/AccountEndpoints.h"
#include "net/endpoints/DuelEndpoints.h"
#include "net/endpoints/EndpointCatalogue.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"

namespace {

using ZarnNet::EndpointCatalogue;
using ZarnNet::EndpointEntry;
using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;

// An unknown name throws with the name in the message, so a misspelt or removed class fails its
// test with a clear reason.
const EndpointEntry& Find(const std::string& className) {
  for (const auto& e : EndpointCatalogue()) {
    if (e.className == className) return e;
  }
  throw std::out_of_range("no endpoint class " + className);
}

// Counts a last line without a newline too. A file that can't be opened counts as 0 lines.
std::size_t LogLines(const std::string& path) {
  std::ifstream in(path);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

TEST(EndpointCatalogue, ClassesAreUniqueAndPathsBelongToTheirFamily) {
  std::set<std::string> names;
  for (const auto& e : EndpointCatalogue()) {
    // The insert reports false in second when the name is already in the set, which is how a
    // duplicate shows up.
    EXPECT_TRUE(names.insert(e.className).second) << "listed twice: " << e.className;
    // This has to be an ASSERT, because calling front() on an empty path in the next line is
    // undefined.
    ASSERT_FALSE(e.path.empty()) << e.className;
    EXPECT_NE(e.path.front(), '/') << e.className;
    const bool game = e.path.starts_with("glimra/"), sibling = e.path.starts_with("keltrin/");
    if (e.family == "core") {
      EXPECT_TRUE(!game && !sibling) << e.className << " " << e.path;
    } else if (e.family == "glimra") {
      EXPECT_TRUE(game) << e.className << " " << e.path;
    } else {
      ASSERT_EQ(e.family, "keltrin") << e.className;
      // The sibling family's one path in the game's family.
      EXPECT_TRUE(sibling || e.className == "API::Keltrin::DeletePublishedLevel") << e.className << " " << e.path;
    }
    // Only checks that the text is well-formed JSON; accept returns false on bad input where parse
    // would throw. The starting values have their own test further down.
    EXPECT_TRUE(nlohmann::json::accept(e.defaultRequest)) << e.className;
  }
}

TEST(EndpointCatalogue, OnlyTheClassesMeantToBeSentAreSwitchedOn) {
  const std::set<std::string> coreOff = {
      "API::CreateFeedEvent", "API::GetAttachedLoginMethods", "API::GetCountryCode", "API::GetFeed",
      "API::ListLevels",      "API::LoginFacebook",           "API::LoginGuest",     "API::LoginTwitter",
      "API::RevokeAppleToken"};
  const std::set<std::string> gameOff = {"API::GetUsersData", "API::GetUsersLeaderboard",
                                         "API::Events::BuyRaceEventSessions"};
  // The lists work in opposite directions: core and glimra classes are on unless listed as off,
  // whereas keltrin classes are off unless listed here. A new class in either of the first two
  // families is thus expected to be on by default.
  const std::set<std::string> siblingOn = {"API::Keltrin::GetHighscoreBlob", "API::Keltrin::DeletePublishedLevel"};
  std::map<std::string, int> perFamily;
  for (const auto& e : EndpointCatalogue()) {
    ++perFamily[e.family];
    bool expected = true;
    if (e.family == "core") expected = !coreOff.contains(e.className);
    if (e.family == "glimra") expected = !gameOff.contains(e.className);
    if (e.family == "keltrin") expected = siblingOn.contains(e.className);
    EXPECT_EQ(e.on, expected) << e.className;
    if (e.kind == "download") {
      EXPECT_TRUE(e.on) << e.className << ": downloads have no switch";
    }
  }
  // Fixed counts make adding or dropping a class a deliberate change. With 84 keltrin classes and
  // 2 of them on, 82 are off.
  EXPECT_EQ(perFamily["core"], 27);
  EXPECT_EQ(perFamily["keltrin"], 84);
}

TEST(EndpointCatalogue, UploadsNameTheirFilesAndPlainRequestsWithUploadRecordsStayPlain) {
  EXPECT_EQ(ZarnNet::API::UploadAvatar{}.requiredFiles(), std::vector<std::string>{"blob"});
  EXPECT_EQ(ZarnNet::API::PublishLevel{}.requiredFiles(), std::vector<std::string>{"level"});
  EXPECT_EQ(ZarnNet::API::UpdatePublishedLevel{}.requiredFiles(), std::vector<std::string>{"level"});
  EXPECT_EQ(ZarnNet::API::UploadLevelDraft{}.requiredFiles(), std::vector<std::string>{"draft"});
  EXPECT_EQ(ZarnNet::API::Keltrin::Versus::UpdateChallenge{}.requiredFiles(), std::vector<std::string>{"blob"});
  EXPECT_EQ(ZarnNet::API::Keltrin::Ladder::UploadReplay{}.requiredFiles(), std::vector<std::string>{"blob"});
  std::set<std::string> uploads;
  for (const auto& e : EndpointCatalogue()) {
    if (e.kind == "upload") uploads.insert(e.className);
  }
  // Comparing whole sets catches an upload that turned plain as well as a plain request that
  // became an upload.
  EXPECT_EQ(uploads,
            (std::set<std::string>{"API::UploadAvatar", "API::PublishLevel", "API::SetHighscore",
                                   "API::UpdatePublishedLevel", "API::UploadLevelDraft", "API::Keltrin::SetHighscore",
                                   "API::Keltrin::Versus::UpdateChallenge", "API::Keltrin::Ladder::UploadReplay"}));
  // Same path as the avatar upload, sent in one plain request.
  EXPECT_EQ(Find("API::ClearAvatar").kind, "plain");
  EXPECT_EQ(Find("API::ClearAvatar").path, Find("API::UploadAvatar").path);
  EXPECT_EQ(Find("API::RemoveHighscore").kind, "plain");
  EXPECT_EQ(Find("API::Keltrin::RemoveHighscore").kind, "plain");
}

// One expected field of a request nobody has filled in yet. The class name must match the
// catalogue exactly, as it is looked up with Find.
struct StartingValue {
  const char* className;
  const char* pointer;  // JSON pointer into the fresh request
  nlohmann::json value;
};

class FreshRequests : public ::testing::TestWithParam<StartingValue> {};

TEST_P(FreshRequests, CarryTheirStartingValues) {
  const auto request = nlohmann::json::parse(Find(GetParam().className).defaultRequest);
  const nlohmann::json::json_pointer pointer(GetParam().pointer);
  // Checked before reading, because at() throws on a missing field. It also separates a field that
  // is absent from one that is present and null, which some rows expect.
  ASSERT_TRUE(request.contains(pointer)) << request.dump();
  EXPECT_EQ(request.at(pointer), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreshRequests,
    ::testing::Values(StartingValue{"API::GetLeaderboard", "/pageSize", 25},
                      StartingValue{"API::GetLeaderboard", "/specificTime", 1.7976931348623157e308},
                      StartingValue{"API::Keltrin::GetLeaderboard", "/pageSize", 25},
                      StartingValue{"API::Keltrin::GetFollowingLeaderboard", "/specificTime", 1.7976931348623157e308},
                      StartingValue{"API::Keltrin::ListTeams", "/live", "Release"},
                      StartingValue{"API::Keltrin::GetTeam", "/live", "Release"},
                      StartingValue{"API::Keltrin::Events::GetRaceEvents", "/limitPlayerCount", true},
                      StartingValue{"API::Events::EnterRaceEvent", "/live", "Release"},
                      StartingValue{"API::Events::EnterRaceEvent", "/limitPlayerCount", true},
                      StartingValue{"API::Events::GetRaceEvents", "/live", "Release"},
                      StartingValue{"API::Events::GetRaceEventByName", "/limitPlayerCount", true},
                      StartingValue{"API::GetFeed", "/count", 50}, StartingValue{"API::ListLevels", "/usedBy", true},
                      StartingValue{"API::GetPublishedLevels", "/pageSize", 25},
                      StartingValue{"API::GetPublishedLevels", "/order", "None"},
                      StartingValue{"API::GetPublishedLevelsFromUser", "/pageSize", 25},
                      StartingValue{"API::Keltrin::GetFavoriteLevels", "/pageSize", 500},
                      StartingValue{"API::Keltrin::GetBuilders", "/pageSize", 25},
                      StartingValue{"API::SetHighscore", "/overwriteSlowerScore", true},
                      StartingValue{"API::SetHighscore", "/uploaded", false},
                      StartingValue{"API::ClearAvatar", "/clearAvatar", true},
                      StartingValue{"API::ClearAvatar", "/uploaded", false},
                      StartingValue{"API::GetUsernameSuggestion", "/serverTime", 0},
                      StartingValue{"API::GetUsernameSuggestion", "/result", "INVALID_RESPONSE"},
                      StartingValue{"API::DeleteAccount", "/appleIdentityToken", nullptr},
                      StartingValue{"API::UpdateLevelProgress", "/progress", nullptr},
                      StartingValue{"API::SetUserProperties", "/propertyValues", nlohmann::json::array()},
                      StartingValue{"API::IsUsernameAvailable", "/loginMethod/googleSignInId", ""},
                      StartingValue{"API::Keltrin::Versus::StartChallenge", "/version", 4}),
    [](const auto& info) {
      std::string name = std::string(info.param.className) + info.param.pointer;
      // GoogleTest needs unique names made of letters, digits and underscores, so other characters
      // are replaced: "API::GetFeed" with "/count" becomes "API__GetFeed_count". The cast matters
      // because isalnum is undefined for negative char values.
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Takes a copy of the installed services when the fixture is constructed, before the test body
// edits them, and installs it again afterwards, so a test's season function doesn't leak into
// others.
class DuelVersion : public ::testing::Test {
 protected:
  void TearDown() override { ZarnNet::NetServices::Install(saved_); }
  ZarnNet::NetServices saved_ = ZarnNet::NetServices::Get();
};

TEST_F(DuelVersion, IsThreeOnlyWhileTheLoadedSeasonIsBelowTwo) {
  using ZarnNet::API::Keltrin::Versus::MatchmakeChallengeRequest;
  EXPECT_EQ(MatchmakeChallengeRequest{}.version, 4) << "no duel section loaded";
  for (const auto& [season, version] : std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 4}, {7, 4}}) {
    // The season is copied into the installed function, which therefore doesn't depend on the loop
    // variable. The request is created after the edit because it picks its version on
    // construction.
    ZarnNet::NetServices::Edit([s = season](ZarnNet::NetServices& n) { n.duelSeason = [s] { return s; }; });
    EXPECT_EQ(MatchmakeChallengeRequest{}.version, version) << "season " << season;
  }
}

class OffEndpoints : public nettest::NetTest {};

TEST_F(OffEndpoints, FailOnTheNextFrameAndNeverReachTheServer) {
  // A real server process is needed to show that nothing arrives. Port 0 means it didn't start,
  // and the test is then skipped instead of failing.
  testkit::ServerProcess server;
  if (server.port() == 0) GTEST_SKIP() << "glimra-server is not built";
  engine::Application::SetBackendUrl(server.url());
  engine::LogCapture log;
  std::map<std::string, std::optional<RequestFailure>> failures;
  std::set<std::string> settled;
  std::size_t offUploads = 0;
  for (const auto& e : EndpointCatalogue()) {
    if (e.on) continue;
    if (e.kind == "upload") ++offUploads;
    // The callback may run after this loop has ended, so it takes its own copy of the class name.
    // The two containers are declared outside the loop and outlive the frame in which the
    // callbacks run.
    e.send(listener_, [&settled, &failures, name = e.className](std::optional<RequestFailure> f) {
      settled.insert(name);
      failures[name] = std::move(f);
    });
  }
  // The callbacks must not run inside send. Dereferencing begin() is fine here, since the message
  // is built only when the check fails and the set then has an element.
  EXPECT_TRUE(settled.empty()) << "failed synchronously: " << *settled.begin();
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  // No request component has even been added to the host, so the switch takes effect before any
  // transfer is prepared.
  EXPECT_EQ(host_->GetComponent<ZarnNet::WebRequest>(), nullptr);

  // One single frame has to settle every switched-off class; the loop below names any that is
  // late.
  engine::Engine::StepFrame();
  std::size_t off = 0;
  for (const auto& e : EndpointCatalogue()) {
    if (e.on) continue;
    ++off;
    ASSERT_TRUE(settled.contains(e.className)) << e.className << " did not fail on the next frame";
    ASSERT_TRUE(failures[e.className]) << e.className << " succeeded";
    EXPECT_EQ(failures[e.className]->result, ResponseStatus::FAILED) << e.className;
    EXPECT_EQ(failures[e.className]->errorMessage, "Zarnnet requests are disabled in Glimra.") << e.className;
    if (e.kind == "upload") {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Prevented request to: " + e.path)) << e.className;
    }
  }
  // Adds up from the switch lists above: 9 core, 3 glimra and 82 keltrin classes. It also guards
  // against a loop that passes because it visited nothing.
  EXPECT_EQ(off, 94u);
  // Only the switched-off uploads say anything.
  EXPECT_EQ(log.lines().size(), offUploads);
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);

  // The server logs what it is sent: one request that is sent shows up alone.
  std::optional<std::optional<RequestFailure>> sent;
  // The outer optional tells whether the callback ran, and the inner one holds the failure if
  // there was one. A set outer value with an empty inner one therefore means success.
  Find("API::GetServerTime").send(listener_, [&](std::optional<RequestFailure> f) { sent = std::move(f); });
  ASSERT_TRUE(testkit::Pump([&] { return sent.has_value(); }));
  EXPECT_FALSE(*sent) << (*sent)->errorMessage;
  // Exactly one line, from the request just sent, proves that none of the 94 switched-off ones
  // reached the server. A count of 0 would mean that the log itself isn't working.
  EXPECT_EQ(LogLines(server.requestLog()), 1u);
}

}  // namespace
