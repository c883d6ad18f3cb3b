// A user's published levels in the test backend: pages in every order, cursors, and refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Backend.h"
#include "LevelEndpoints.h"
#include "ServerTestSupport.h"
#include "net/Json.h"
#include "net/endpoints/LevelRecords.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::LevelStore;
using nlohmann::json;

// Gives 64 bytes: the eight of `head`, zeros up to offset 48, then sixteen 'x' left from the
// constructor.
std::string FakeLevelFile() {
  std::string data(64, 'x');
  // Unsigned, because 0xCE and 0xFA do not fit a signed char and braces refuse a narrowing
  // conversion.
  const unsigned char head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
  // Sections all absent: the store checks a track only when the file has one.
  for (std::size_t i = 0; i < 48; ++i) data[i] = i < sizeof head ? static_cast<char>(head[i]) : '\0';
  return data;
}

// Each test gets its own directory, key and database, so levels published in one are not seen by
// another. Requests enter as JSON text through Backend::Handle, with no socket between.
class UserLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed at kNow, the time the sign-in test also stamps on its token. The backend
    // holds the same key_ that signs that token.
    backend_ =
        std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [] { return kNow; }, key_, {}});
    // The core endpoints bring login/googleplay, which the signed-in test needs.
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterLevelEndpoints(*backend_);
  }
  // Closes the backend while dir_, which holds its database file, still exists.
  void TearDown() override { backend_.reset(); }
  // Writes through LevelStore, not an endpoint, so a creator needs no account and the test picks
  // the upload time. "u-7" never signs in.
  void Publish(const std::string& id, const std::string& name, const std::string& creator, std::int64_t uploaded) {
    LevelStore(backend_->db()).Publish({{"id", id}, {"name", name}, {"creatorId", creator}}, FakeLevelFile(), uploaded);
  }
  // The five levels of "u-7" (two names and two upload times shared) and one of "u-8".
  void PublishAll() {
    Publish("a1", "Birch", "u-7", 100);
    Publish("a2", "Alder", "u-7", 300);
    Publish("a3", "Birch", "u-7", 200);
    Publish("a4", "Cedar", "u-7", 300);
    Publish("a5", "Alder", "u-7", 50);
    // The earliest upload and a shared name: without the user filter, b1 would lead UploadedAsc
    // and stand among the Alders.
    Publish("b1", "Alder", "u-8", 10);
  }
  // With the defaults the request carries null credentials, that is, nobody signed in. A body that
  // is not JSON makes parse throw, which fails the test.
  json Call(const json& data, json userId = nullptr, json password = nullptr,
            const char* path = "glimra/getpublishedlevelsfromuser") {
    const std::string text = servertest::Envelope(data, userId, password).dump();
    return json::parse(backend_->Handle(path, &text, {}).body);
  }

  // Static, so the clock lambda in SetUp can read it without a capture.
  static constexpr std::int64_t kNow = 1'700'000'000'000;
  const platform::SignInKey key_ = servertest::RandomKey();
  testkit::TempDir dir_{"user-levels"};
  std::unique_ptr<Backend> backend_;
};

// One request and the page it must give. `ids` is compared in sequence, and an empty `cursor`
// means no further page.
struct PageCase {
  const char* name;
  json request;
  std::vector<std::string> ids;
  std::optional<std::string> cursor;
};

// The cursor is the count of levels already passed, as a decimal string. UploadedDesc sorts the
// times 300, 300, 200, 100, 50, so pages of two are a2 a4 (cursor "2"), a3 a1 (cursor "4") and a5
// (none). Ties go by ascending id even when the order descends: NameDesc gives a4, a1, a3, a2, a5.
TEST_F(UserLevels, PagesComeInTheAskedOrderWithTiesByIdAndACursorUntilTheLastPage) {
  PublishAll();
  // The edges: five levels on a page of five carry no cursor, so a full page alone does not
  // promise another. A page size of 0 acts as 1, and 100000 is accepted. Order 2 gives the same
  // list as "NameDesc".
  const std::vector<PageCase> cases = {
      {"first page", {{"userId", "u-7"}, {"order", "UploadedDesc"}, {"pageSize", 2}}, {"a2", "a4"}, "2"},
      {"next page",
       {{"userId", "u-7"}, {"order", "UploadedDesc"}, {"pageSize", 2}, {"cursor", "2"}},
       {"a3", "a1"},
       "4"},
      {"last page",
       {{"userId", "u-7"}, {"order", "UploadedDesc"}, {"pageSize", 2}, {"cursor", "4"}},
       {"a5"},
       std::nullopt},
      {"past the end", {{"userId", "u-7"}, {"order", "None"}, {"pageSize", 2}, {"cursor", "40"}}, {}, std::nullopt},
      {"exactly full",
       {{"userId", "u-7"}, {"order", "None"}, {"pageSize", 5}},
       {"a1", "a2", "a3", "a4", "a5"},
       std::nullopt},
      {"name ascending", {{"userId", "u-7"}, {"order", "NameAsc"}}, {"a2", "a5", "a1", "a3", "a4"}, std::nullopt},
      {"name descending", {{"userId", "u-7"}, {"order", "NameDesc"}}, {"a4", "a1", "a3", "a2", "a5"}, std::nullopt},
      {"uploaded ascending",
       {{"userId", "u-7"}, {"order", "UploadedAsc"}},
       {"a5", "a1", "a3", "a2", "a4"},
       std::nullopt},
      {"order by number", {{"userId", "u-7"}, {"order", 2}}, {"a4", "a1", "a3", "a2", "a5"}, std::nullopt},
      {"no order, no page size", {{"userId", "u-7"}}, {"a1", "a2", "a3", "a4", "a5"}, std::nullopt},
      {"page size below one", {{"userId", "u-7"}, {"pageSize", 0}}, {"a1"}, "1"},
      {"page size above the bound",
       {{"userId", "u-7"}, {"pageSize", 100000}},
       {"a1", "a2", "a3", "a4", "a5"},
       std::nullopt},
      {"another user", {{"userId", "u-8"}}, {"b1"}, std::nullopt},
      {"unknown user", {{"userId", "u-9"}, {"order", "NameAsc"}}, {}, std::nullopt},
      {"SQL-looking user", {{"userId", "u-7' OR '1'='1"}}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json body = Call(c.request);
    // An assert, since a refusal would leave no levels to read; it ends the whole test, not just
    // this case.
    ASSERT_EQ(body["result"], "SUCCESS") << body;
    // Reading the body back through the ZarnNet response type also checks that the endpoint's JSON
    // suits that type.
    const auto answer = ZarnNet::Json::FromJson<ZarnNet::API::GetPublishedLevelsFromUserResponse>(
        ZarnNet::Json::Reader::parse(body.dump()));
    std::vector<std::string> ids;
    for (const auto& l : answer.levels) ids.push_back(l.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(answer.cursor, c.cursor);
    for (const auto& l : answer.levels) EXPECT_EQ(l.creatorId, c.request["userId"]);
  }
}

// Names sort across creators: Alder a2 a5 b1, Birch a1 a3, Cedar a4. Pages of two therefore cut
// through both ties, and the second must resume with b1 and then a1.
TEST_F(UserLevels, EveryCreatorsLevelsPageTheSameWayForAnyone) {
  PublishAll();
  const std::vector<PageCase> cases = {
      {"first page", {{"order", "NameAsc"}, {"pageSize", 2}}, {"a2", "a5"}, "2"},
      {"next page", {{"order", "NameAsc"}, {"pageSize", 2}, {"cursor", "2"}}, {"b1", "a1"}, "4"},
      {"last page", {{"order", "NameAsc"}, {"pageSize", 2}, {"cursor", "4"}}, {"a3", "a4"}, std::nullopt},
      {"no order, no page size", json::object(), {"a1", "a2", "a3", "a4", "a5", "b1"}, std::nullopt},
      // A user id is no filter here.
      {"a user id", {{"userId", "u-8"}, {"order", "UploadedAsc"}, {"pageSize", 1}}, {"b1"}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json body = Call(c.request, nullptr, nullptr, "glimra/getpublishedlevels");
    ASSERT_EQ(body["result"], "SUCCESS") << body;
    std::vector<std::string> ids;
    for (const auto& l : body["levels"]) ids.push_back(l["id"]);
    EXPECT_EQ(ids, c.ids);
    // An absent cursor and a null one both count as the last page.
    EXPECT_EQ(body.contains("cursor") && !body["cursor"].is_null() ? std::optional<std::string>(body["cursor"])
                                                                   : std::nullopt,
              c.cursor);
  }
  EXPECT_EQ(Call({{"cursor", "abc"}}, nullptr, nullptr, "glimra/getpublishedlevels")["result"], "WRONG_PARAMETERS");
}

// Type matters as well as value: the cursor "2" is valid elsewhere but the number 2 is refused,
// and the twenty-digit cursor exceeds 64 bits.
TEST_F(UserLevels, MalformedCursorsOrdersAndUsersAreWrongParameters) {
  PublishAll();
  const std::vector<json> cases = {
      {{"userId", "u-7"}, {"cursor", "abc"}},
      {{"userId", "u-7"}, {"cursor", "-2"}},
      {{"userId", "u-7"}, {"cursor", "2 OR 1=1"}},
      {{"userId", "u-7"}, {"cursor", "99999999999999999999"}},
      {{"userId", "u-7"}, {"cursor", 2}},
      {{"userId", "u-7"}, {"order", "Sideways"}},
      {{"userId", "u-7"}, {"order", 9}},
      {{"userId", "u-7"}, {"order", -1}},
      {{"userId", "u-7"}, {"pageSize", "ten"}},
      {{"userId", 7}},
      json::object(),  // no user id and nobody signed in
  };
  // No credentials are sent, so the case without a user id has no caller to fall back on.
  for (const auto& data : cases) EXPECT_EQ(Call(data)["result"], "WRONG_PARAMETERS") << data;
}

TEST_F(UserLevels, AnEmptyUserIdNamesTheSignedInCaller) {
  const std::string text =
      servertest::Envelope({{"playerId", "gp-1"},
                            {"name", "Aurora"},
                            {"timeZone", "UTC"},
                            {"signInToken", servertest::TokenFor(key_, "googleplay", "gp-1", kNow)}})
          .dump();
  const json login = json::parse(backend_->Handle("login/googleplay", &text, {}).body);
  ASSERT_EQ(login["result"], "SUCCESS") << login;
  // The backend assigns this id at login, so the caller's level can be published only afterwards.
  const std::string me = login["userId"];
  Publish("mine", "Mine", me, 5);
  // Would make the count two if an empty id meant every creator.
  Publish("theirs", "Theirs", "u-8", 6);
  const json body = Call({{"userId", ""}, {"order", "None"}}, me, login["password"]);
  ASSERT_EQ(body["result"], "SUCCESS") << body;
  ASSERT_EQ(body["levels"].size(), 1u);
  EXPECT_EQ(body["levels"][0]["id"], "mine");
}

}  // namespace
