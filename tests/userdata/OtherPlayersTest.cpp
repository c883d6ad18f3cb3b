// Other players' public sections through the backend, the player's own through the local
// section, the switched-off teams, and the cache path of a foreign id.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FakeUserDataBackend.h"
#include "TestRecords.h"
#include "UserDataFixture.h"
#include "foundation/files/PathUtil.h"
#include "shared/Pump.h"
#include "userdata/UserDataBlob.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Teams.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace {

// Each test starts signed in as "me" with the player's own sections already downloaded, and asks
// for the sections of a second user, "other". A download goes through Await, which turns its
// promise into an Outcome the test can check. The player's own data sits in the global
// PlayerData(), so a test can change it directly before it asks.
class OtherPlayers : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    udtest::RegisterGoalTypes();
    engine::Application::SetBackendUrl(backend_.url());
    // A section missing from this list is not answered for another player. "Settings+Data" is
    // absent here, so a stored settings record still comes back as defaults in the first test.
    backend_.publicIds = {"Stats+Data", "Profile+Data", "GoalBoard+Data"};
    const auto [id, password] = backend_.Account("me");
    // The signed-in user id set here is what the tests pass when they ask for the player's own
    // record.
    ZarnNet::Net().credential =
        std::make_shared<ZarnNet::Credential>(id, "me", password, ZarnNet::Authentication::User);
    bool done = false;
    PlayerData().DownloadAll().Done([&] { done = true; });
    // A failed assertion here leaves other_ empty, but gtest then skips the test body, so no test
    // runs with a half-made setup.
    ASSERT_TRUE(testkit::Pump([&] { return done; }));
    other_ = backend_.UserId("other");
  }
  static UD::Listener Host() { return UD::Listener(Tessolt::PromiseFactory::GlobalHost()); }

  template <class P>
  struct Outcome {
    // Both members stay empty until the promise settles. Keeping them apart lets a test tell a
    // default record, which sets value, from a refused request, which sets failure.
    std::optional<P> value;
    std::optional<std::string> failure;
    bool settled() const { return value || failure; }
  };
  // T cannot be deduced from the promise, so callers name it; the promise's own type is deduced.
  template <class T, class Promise>
  static Outcome<T> Await(Promise promise) {
    Outcome<T> out;
    // Both handlers write into the local out, so the pump below must run until one of them has
    // fired before out is returned.
    promise.Fail([&](const std::string& reason) { out.failure = reason; }).Done([&](const T& v) { out.value = v; });
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and do
    // not compile in a function that returns one.
    EXPECT_TRUE(testkit::Pump([&] { return out.settled(); }));
    return out;
  }

  udtest::FakeUserDataBackend backend_;
  std::string other_;
};

}  // namespace

TEST_F(OtherPlayers, OnlyPublicSectionsAnswerAndTheRestGiveDefaults) {
  backend_.Put("other", "Stats+Data", R"({"currentGameVersion":"9.9"})", 100);
  backend_.Put("other", "Settings+Data", R"({"graphicsTrackDetails":2})", 100);
  const auto stats = Await<UD::Stats>(UD::UserDataBlob<UD::Stats>::DownloadPublicUserData(Host(), other_));
  ASSERT_TRUE(stats.value);
  EXPECT_EQ(stats.value->currentGameVersion, "9.9");
  // Private and never saved sections are left out alike: default records, not failures.
  const auto settings = Await<UD::Settings>(UD::UserDataBlob<UD::Settings>::DownloadPublicUserData(Host(), other_));
  ASSERT_TRUE(settings.value);
  // The backend holds 2 for this player, so reading 0 shows that the private value did not come
  // through.
  EXPECT_EQ(settings.value->graphicsTrackDetails, 0);
  const auto profile = Await<UD::Profile>(UD::UserDataBlob<UD::Profile>::DownloadPublicUserData(Host(), other_));
  EXPECT_TRUE(profile.value);
  // One request for each of the three sections, the private one included: the refusal is the
  // backend's answer and not a check made before sending.
  EXPECT_EQ(backend_.Count("glimra/getuserdata"), 3);
  // Asking again sends again; the cache keeps the last record fetched.
  Await<UD::Stats>(UD::UserDataBlob<UD::Stats>::DownloadPublicUserData(Host(), other_));
  EXPECT_EQ(backend_.Count("glimra/getuserdata"), 4);
  // The cache key is the user id followed by "-Stats", and the entry holds the section's JSON text
  // as it was stored.
  EXPECT_EQ(UD::UserDataBlob<UD::Stats>::dataInfos().at(other_ + "-Stats").json, R"({"currentGameVersion":"9.9"})");
  // The member-by-member reader asks for "Stats+currentGameVersion", which nobody stored.
  const auto members = Await<UD::Stats>(UD::UserData<UD::Stats>::DownloadPublicUserData(Host(), other_));
  ASSERT_TRUE(members.value);
  // The value is set but empty: a member nobody stored leaves its default and does not fail the
  // request.
  EXPECT_EQ(members.value->currentGameVersion, "");
}

TEST_F(OtherPlayers, TheOwnIdReadsTheLocalSectionWithoutAskingForAnotherPlayer) {
  // Changed in memory and never uploaded, so "local" can only come from the live section.
  PlayerData().stats.data.currentGameVersion = "local";
  const auto own =
      Await<UD::Stats>(UD::UserDataBlob<UD::Stats>::DownloadPublicUserData(Host(), ZarnNet::Net().credential->userId));
  ASSERT_TRUE(own.value);
  EXPECT_EQ(own.value->currentGameVersion, "local");
  // The count also covers the DownloadAll in SetUp, so loading the player's own sections does not
  // use this endpoint either.
  EXPECT_EQ(backend_.Count("glimra/getuserdata"), 0);
}

TEST_F(OtherPlayers, AForeignTypeTagInAnotherPlayersTextFailsTheRequest) {
  // "Shell.Command" is no registered goal kind. The tag comes from another player's data, so it
  // must not decide which type gets built.
  backend_.Put("other", "GoalBoard+Data", R"({"goal":{"$type":"Shell.Command","amount":1}})", 100);
  const auto board =
      Await<udtest::GoalBoard>(UD::UserDataBlob<udtest::GoalBoard>::DownloadPublicUserData(Host(), other_));
  EXPECT_FALSE(board.value);
  ASSERT_TRUE(board.failure);
  // The reason carries the refused tag, so a log of the failure tells which kind was unknown.
  EXPECT_NE(board.failure->find("Shell.Command"), std::string::npos) << *board.failure;
  // The same player and section with a registered kind now loads. The earlier failure therefore
  // came from the tag alone, and it does not stick to the player. FlipGoal is known because SetUp
  // calls RegisterGoalTypes.
  backend_.Put("other", "GoalBoard+Data", R"({"goal":{"$type":"FlipGoal","amount":1,"flips":4}})", 200);
  const auto good =
      Await<udtest::GoalBoard>(UD::UserDataBlob<udtest::GoalBoard>::DownloadPublicUserData(Host(), other_));
  ASSERT_TRUE(good.value);
  // The cast succeeds only if the object was built as the derived kind, not as a plain goal.
  EXPECT_NE(std::dynamic_pointer_cast<udtest::FlipGoal>(good.value->goal), nullptr);
}

TEST_F(OtherPlayers, TeamsAreOffForOthersAndLocalForThePlayer) {
  using Team = std::shared_ptr<UD::UserTeamData>;
  // Another player's team is refused with a fixed reason, while the player's own id below is
  // answered from the teams section in memory.
  const auto others = Await<Team>(UD::UserDataBlob<UD::Profile>::DownloadUserTeamData(Host(), other_));
  ASSERT_TRUE(others.failure);
  EXPECT_NE(others.failure->find("Zarnnet requests are disabled in Glimra."), std::string::npos);
  PlayerData().teams.data.teamId = "t-7";
  const auto mine =
      Await<Team>(UD::UserData<UD::Profile>::DownloadUserTeamData(Host(), ZarnNet::Net().credential->userId));
  // Two checks, since a settled value may still hold a null pointer.
  ASSERT_TRUE(mine.value && *mine.value);
  ASSERT_TRUE((*mine.value)->team);
  EXPECT_EQ((*mine.value)->team->teamId, "t-7");
}

TEST_F(OtherPlayers, TheCachePathOfAForeignIdStaysInItsFolder) {
  // The id would climb two folders if it were joined to the path unchanged. The result must lie
  // inside the other players' folder, and its file name must hold no slash.
  const auto path = UD::UserDataBlob<UD::Profile>::GetCachePath("../../etc/passwd");
  EXPECT_TRUE(ZarnothUtils::PathUtil::IsInside(GamePaths::otherPlayersData().unsafePath(), path.unsafePath()));
  EXPECT_EQ(path.filename->find('/'), std::string::npos);
}
