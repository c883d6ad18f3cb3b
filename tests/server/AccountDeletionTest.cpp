// Deleting an account on the test backend: the signed-in account and everything kept under its
// id go, other players' rows stay, and the same provider id signs in to a new account.

#include <gtest/gtest.h>

#include <atomic>

#include "Backend.h"
#include "Database.h"
#include "ServerTestSupport.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::Database;
using nlohmann::json;

// Runs a real backend on a temporary database file and opens a second connection to the same file,
// so a test acts through the endpoints but checks the stored rows directly.
class AccountDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key comes first because the backend is given it here and Login signs its tokens with the
    // same one. The clock moves on by one at every reading, so no two readings are equal.
    key_ = servertest::RandomKey();
    backend_ = std::make_unique<Backend>(Backend::Options{
        dbPath(), (dir_ / "log.jsonl").string(), [this] { return now_++; }, key_, glimra::server::SessionPolicy{}});
    glimra::server::RegisterCoreEndpoints(*backend_);
    // Opened once the backend exists: the users, feedback, logins and sessions tables that Rows
    // and Links count are not created in this fixture.
    db_ = std::make_unique<Database>(dbPath());
    // Rows other stores keep under the player's id (only the columns the deletion reads).
    db_->Exec(
        "CREATE TABLE IF NOT EXISTS scores (board_id TEXT, user_id TEXT, blob_key TEXT);"
        "CREATE TABLE IF NOT EXISTS score_blobs (blob_key TEXT PRIMARY KEY, data BLOB);"
        "CREATE TABLE IF NOT EXISTS user_data (user_id TEXT, field_id TEXT);"
        "CREATE TABLE IF NOT EXISTS published_levels (id TEXT, creator_id TEXT);");
  }
  std::string dbPath() const { return (dir_ / "db.sqlite").string(); }
  json Call(const std::string& path, json data, const json& login = json()) {
    // With no login given, the envelope carries no credentials. Otherwise login must be the reply
    // of a successful Login, since both userId and password are read from it.
    const json envelope = login.is_null() ? servertest::Envelope(std::move(data))
                                          : servertest::Envelope(std::move(data), login["userId"], login["password"]);
    const std::string text = envelope.dump();
    return json::parse(backend_->Handle(path, &text, {}).body);
  }
  json Login(const std::string& playerId, const std::string& name) {
    // The token is signed for this player id at the clock's current value, which is read here
    // without moving it on.
    return Call("login/googleplay", {{"playerId", playerId},
                                     {"name", name},
                                     {"timeZone", "UTC"},
                                     {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
  }
  // Adds one row to each of the four tables made in SetUp. Blob keys and level ids are built from
  // the user id, so two accounts never share one. A blob row holds no user id itself: only the key
  // in scores ties it to its owner.
  void Own(const std::string& userId) {
    const std::string blob = "blob-" + userId;
    db_->Prepare("INSERT INTO scores VALUES ('b1', ?1, ?2)").Bind(1, userId).Bind(2, blob).Run();
    db_->Prepare("INSERT INTO score_blobs VALUES (?1, x'00')").Bind(1, blob).Run();
    db_->Prepare("INSERT INTO user_data VALUES (?1, 'coins')").Bind(1, userId).Run();
    db_->Prepare("INSERT INTO published_levels VALUES (?1, ?2)").Bind(1, "lvl-" + userId).Bind(2, userId).Run();
  }
  // Rows in each table naming the user id (the blob by its key).
  std::vector<std::int64_t> Rows(const std::string& userId) {
    // The counts come in the order of the queries: scores, blobs, user data, levels, feedback,
    // users. The blob is looked up by the key Own gave it and not through scores, so one left
    // behind after its score row went would still be counted.
    std::vector<std::int64_t> counts;
    for (const char* sql :
         {"SELECT COUNT(*) FROM scores WHERE user_id = ?1",
          "SELECT COUNT(*) FROM score_blobs WHERE blob_key = 'blob-' || ?1",
          "SELECT COUNT(*) FROM user_data WHERE user_id = ?1",
          "SELECT COUNT(*) FROM published_levels WHERE creator_id = ?1",
          "SELECT COUNT(*) FROM feedback WHERE user_id = ?1", "SELECT COUNT(*) FROM users WHERE user_key = ?1"}) {
      auto st = db_->Prepare(sql);
      st.Bind(1, userId);
      // A count query yields a row even when nothing matches, so -1 marks a failed step and cannot
      // pass for an empty table.
      counts.push_back(st.Step() ? st.Int(0) : -1);
    }
    return counts;
  }

  // Provider links and sessions of every account, which go with their account by cascade.
  std::vector<std::int64_t> Links() {
    // Totals over the whole database, not for one user: with two accounts signed in once each,
    // deleting one takes both counts from 2 to 1.
    std::vector<std::int64_t> counts;
    for (const char* sql : {"SELECT COUNT(*) FROM logins", "SELECT COUNT(*) FROM sessions"}) {
      auto st = db_->Prepare(sql);
      counts.push_back(st.Step() ? st.Int(0) : -1);
    }
    return counts;
  }

  std::atomic<std::int64_t> now_{1'700'000'000'000};
  std::optional<platform::SignInKey> key_;
  // Declared before the backend and the database so that it is destroyed after them, when both
  // connections to the file inside are closed.
  testkit::TempDir dir_{"deletion"};
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Database> db_;
};

// Two accounts with the same holdings are set up and only one is deleted, so the other shows
// whether the deletion reaches too far.
TEST_F(AccountDeletionTest, TheAccountAndWhatItOwnsGoAndTheNextLoginIsNew) {
  const json ana = Login("gp-ana", "Ana");
  const json bo = Login("gp-bo", "Bo");
  for (const json& who : {ana, bo}) {
    Own(who["userId"]);
    ASSERT_EQ(Call("sendfeedback", {{"message", "hi"}}, who)["result"], "SUCCESS");
  }
  // Four rows from Own, one from the feedback call and the account's own row in users.
  const std::vector<std::int64_t> kept{1, 1, 1, 1, 1, 1};
  ASSERT_EQ(Rows(ana["userId"]), kept);
  ASSERT_EQ(Links(), (std::vector<std::int64_t>{2, 2}));

  // The advertising id is part of the request; without it nothing goes.
  EXPECT_EQ(Call("deleteaccount", json::object(), ana)["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Rows(ana["userId"]), kept);
  // The reverse of the case before: the advertising id is there but no login, so the request is
  // refused for its credentials.
  EXPECT_EQ(Call("deleteaccount", {{"advertisingId", "ad-1"}})["result"], "INVALID_CREDENTIALS");

  EXPECT_EQ(Call("deleteaccount", {{"advertisingId", "ad-1"}}, ana)["result"], "SUCCESS");
  EXPECT_EQ(Rows(ana["userId"]), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Rows(bo["userId"]), kept);
  EXPECT_EQ(Links(), (std::vector<std::int64_t>{1, 1}));
  // The old password signs nothing in any more.
  EXPECT_EQ(Call("sendfeedback", {{"message", "again"}}, ana)["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(Call("isconnected", {{"googlePlayId", "gp-ana"}})["userId"], "");

  const json again = Login("gp-ana", "Ana");
  ASSERT_EQ(again["result"], "SUCCESS");
  EXPECT_NE(again["userId"], ana["userId"]);
  // Only the last count, the new users row, is 1: nothing stored for the old account has passed to
  // the new one.
  EXPECT_EQ(Rows(again["userId"]), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 1}));
}

}  // namespace
