// The players' track drafts on the test backend: each player's own, by owner checks, and a draft
// published as a level.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <regex>

#include "Backend.h"
#include "LevelEndpoints.h"
#include "ServerTestSupport.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::UploadedFile;
using nlohmann::json;

// The fill reaches only the last 16 of the 64 bytes. Tests pass different letters to tell which
// upload a download returns, and leave the default where only acceptance matters.
std::string FakeLevelFile(char fill = 'x') {
  std::string data(64, fill);
  const unsigned char head[] = {0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0};
  for (std::size_t i = 0; i < 48; ++i) data[i] = i < sizeof head ? static_cast<char>(head[i]) : '\0';
  return data;
}

// Every test starts with two signed-in players, so that owner checks can be tried from both sides.
// Requests go straight into `Backend::Handle`; only the command line test starts another process.
class DraftEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same key goes to the backend and signs the tokens in `Login`, so it must exist before
    // either is used.
    key_ = servertest::RandomKey();
    // The clock reads `now_` on each call, so a test moves the backend's time by changing that
    // field.
    backend_ = std::make_unique<Backend>(
        Backend::Options{(dir_ / "db.sqlite").string(), "", [this] { return now_.load(); }, key_});
    backend_->SetPublicUrl("http://backend.test/");
    glimra::server::RegisterCoreEndpoints(*backend_);
    glimra::server::RegisterLevelEndpoints(*backend_);
    glimra::server::RegisterDraftEndpoints(*backend_);
    ann_ = Login("gp-ann");
    bob_ = Login("gp-bob");
  }

  // The answer is kept whole because its userId and password are the credentials that `Call` and
  // `Raw` put into later envelopes.
  json Login(const std::string& playerId) {
    json login = Call("login/googleplay", {{"playerId", playerId},
                                           {"name", playerId},
                                           {"timeZone", "UTC"},
                                           {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
    EXPECT_EQ(login["result"], "SUCCESS");
    return login;
  }
  // A null `login` sends an envelope without credentials, which is how the tests act as a
  // signed-out caller.
  json Call(const std::string& path, const json& data, const json* login = nullptr,
            const std::vector<UploadedFile>& files = {}) {
    const std::string text = login ? servertest::Envelope(data, (*login)["userId"], (*login)["password"]).dump()
                                   : servertest::Envelope(data).dump();
    return json::parse(backend_->Handle(path, &text, files).body);
  }
  // A download answers with the file's own bytes, which `Call` would fail to parse as JSON.
  std::string Raw(const std::string& path, const json& data, const json& login) {
    const std::string text = servertest::Envelope(data, login["userId"], login["password"]).dump();
    return backend_->Handle(path, &text, {}).body;
  }
  // Both phases of an upload; the second one's answer.
  json Upload(const json& login, json data, const std::string& file, const char* part = "draft",
              const char* path = "glimra/uploadleveldraft") {
    // The first phase sends the data without a file. A refusal here is returned as it is, so
    // callers check one result whichever phase refused.
    const json first = Call(path, data, &login);
    if (first["result"] != "SUCCESS") return first;
    EXPECT_EQ(first["uploadUrl"], std::string("http://backend.test/") + path);
    // The second phase repeats the same data with the flag set and adds the file, under the part
    // name the endpoint expects: "draft" for drafts, "level" for publishing.
    data["uploaded"] = true;
    return Call(path, data, &login, {UploadedFile{part, file}});
  }

  std::atomic<std::int64_t> now_{1'700'000'000'000};
  std::optional<platform::SignInKey> key_;
  testkit::TempDir dir_{"drafts"};
  std::unique_ptr<Backend> backend_;
  json ann_, bob_;
};

TEST_F(DraftEndpoints, UploadsListNewestFirstAndStayTheOwners) {
  const json first =
      Upload(ann_, {{"name", "Snow Hill"}, {"environment", "norway"}, {"targetSnowmobileTier", 2}}, FakeLevelFile('a'));
  ASSERT_EQ(first["result"], "SUCCESS") << first;
  const std::string id = first["draftId"];
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}")));
  // The steps of one second give the uploads distinct times: 0, +1000 and +2000 ms. The
  // newest-first order below depends on them.
  now_ += 1000;
  const json second = Upload(ann_, {{"name", "Ice Run"}}, FakeLevelFile('b'));
  ASSERT_EQ(second["result"], "SUCCESS");
  now_ += 1000;
  // Uploading again under its id replaces the draft and makes it the newest.
  ASSERT_EQ(Upload(ann_, {{"draftId", id}, {"name", "Snow Hill 2"}}, FakeLevelFile('c'))["draftId"], id);

  const json list = Call("glimra/getleveldrafts", json::object(), &ann_);
  ASSERT_EQ(list["drafts"].size(), 2u);
  EXPECT_EQ(list["drafts"][0]["id"], id);
  EXPECT_EQ(list["drafts"][0]["name"], "Snow Hill 2");
  // Replacing a draft keeps its creation time and moves only the modified time, here by 2000 ms.
  // The second draft, at +1000, therefore falls behind it.
  EXPECT_EQ(list["drafts"][0]["created"], 1'700'000'000'000);
  EXPECT_EQ(list["drafts"][0]["modified"], 1'700'000'002'000);
  EXPECT_EQ(list["drafts"][1]["id"], second["draftId"]);
  EXPECT_EQ(Call("glimra/getleveldrafts", json::object(), &bob_)["drafts"].size(), 0u);
  EXPECT_EQ(Raw("glimra/downloadleveldraft", {{"draftId", id}}, ann_), FakeLevelFile('c'));

  // Bob sends all of these, while `id` is Ann's. A draft that exists but is another's gets a
  // different answer from an id that is unknown or malformed.
  const struct {
    const char* what;
    std::string path;
    json data;
    std::string result;
  } refused[] = {
      {"another's draft uploaded over", "glimra/uploadleveldraft", {{"draftId", id}}, "BELONGS_TO_OTHER_USER"},
      {"an unknown draft uploaded over", "glimra/uploadleveldraft", {{"draftId", "0f0f"}}, "WRONG_PARAMETERS"},
      {"another's draft downloaded", "glimra/downloadleveldraft", {{"draftId", id}}, "BELONGS_TO_OTHER_USER"},
      {"another's draft deleted", "glimra/deleteleveldraft", {{"draftId", id}}, "BELONGS_TO_OTHER_USER"},
      {"a path as draft id", "glimra/downloadleveldraft", {{"draftId", "../x"}}, "WRONG_PARAMETERS"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Call(c.path, c.data, &bob_)["result"], c.result);
  }
  EXPECT_NE(Call("glimra/getleveldrafts", json::object())["result"], "SUCCESS") << "signed in only";

  // Success here also shows that Bob's refused delete above left the draft in place.
  ASSERT_EQ(Call("glimra/deleteleveldraft", {{"draftId", id}}, &ann_)["result"], "SUCCESS");
  EXPECT_EQ(Call("glimra/getleveldrafts", json::object(), &ann_)["drafts"].size(), 1u);
  // Once deleted, the draft is answered like an id that never existed, even to its former owner.
  EXPECT_EQ(Call("glimra/downloadleveldraft", {{"draftId", id}}, &ann_)["result"], "WRONG_PARAMETERS");
}

TEST_F(DraftEndpoints, FilesTheGameCannotReadAreRefused) {
  // None of the three begins with the head bytes of `FakeLevelFile`. The last one is 17 MiB, or
  // 17,825,792 bytes.
  const std::string cases[] = {"", "not a level file at all", std::string(17u << 20, 'x')};
  for (const auto& file : cases) {
    // Prints the size instead of the content, which would flood the log for the largest case.
    EXPECT_EQ(Upload(ann_, {{"name", "x"}}, file)["result"], "WRONG_PARAMETERS") << file.size();
    EXPECT_EQ(Upload(ann_, {{"name", "x"}}, file, "level", "glimra/publishlevel")["result"], "WRONG_PARAMETERS");
  }
  // The file itself is acceptable here; only the part name is wrong.
  EXPECT_EQ(Upload(ann_, {{"name", "x"}}, FakeLevelFile(), "blob")["result"], "WRONG_PARAMETERS");
  // No refused upload may leave a draft behind, whichever phase turned it away.
  EXPECT_EQ(Call("glimra/getleveldrafts", json::object(), &ann_)["drafts"].size(), 0u);
}

TEST_F(DraftEndpoints, APublishedLevelNamesItsCreator) {
  const json answer = Upload(ann_, {{"name", "Snow Hill"}, {"laps", 2}, {"environment", "Norway"}, {"hasWater", true}},
                             FakeLevelFile(), "level", "glimra/publishlevel");
  ASSERT_EQ(answer["result"], "SUCCESS") << answer;
  const std::string id = answer["levelId"];
  // Published levels have ids of another shape than drafts: "u-" and 16 hex digits, against 32 hex
  // digits without a prefix.
  EXPECT_TRUE(std::regex_match(id, std::regex("u-[0-9a-f]{16}")));
  // Reads the stored level from the backend's own database, so the checks do not depend on what an
  // endpoint chooses to show.
  glimra::server::LevelStore store(backend_->db(), false);
  const auto level = store.Find(id);
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->name, "Snow Hill");
  // The upload's data names no creator. Both creator fields have to come from the account that
  // signed the request.
  EXPECT_EQ(level->creatorId, ann_["userId"]);
  EXPECT_EQ(level->creatorName, "gp-ann");
  EXPECT_EQ(level->environment, "Norway");
  EXPECT_EQ(level->laps, 2);
  EXPECT_TRUE(level->hasWater);
}

// The creator deletes a level, a moderator any level, nobody an immortalised one.
TEST_F(DraftEndpoints, PublishedLevelsGoWithTheirCreatorOrAModerator) {
  // All levels made here have the same name and file, yet each must get its own id. If they shared
  // one, deleting `anns` would also take `annsKept`.
  const auto publish = [&](const json& login) {
    const json answer = Upload(login, {{"name", "Snow Hill"}}, FakeLevelFile(), "level", "glimra/publishlevel");
    EXPECT_EQ(answer["result"], "SUCCESS") << answer;
    return answer["levelId"].get<std::string>();
  };
  glimra::server::LevelStore store(backend_->db(), false);
  const std::string anns = publish(ann_), annsKept = publish(ann_), moderated = publish(ann_), immortal = publish(ann_);
  ASSERT_TRUE(store.Immortalize(immortal));
  const json mod = Login("gp-mod");
  glimra::server::Accounts accounts(backend_->db());
  // The role is set after `mod` signed in. The cases below use those earlier credentials, so the
  // new role has to count without another sign-in.
  accounts.SetAuthentication(accounts.Find(mod["userId"].get<std::string>())->rowId,
                             ZarnNet::Authentication::Moderator);

  // `immortalized` is compared only when the result is SUCCESS. `kept` tells whether the store
  // still finds the id afterwards; it is false for the last two because no such level ever
  // existed.
  const struct {
    const char* what;
    const json* login;
    std::string id;
    std::string result;
    bool immortalized;
    bool kept;
  } cases[] = {
      {"another player's level", &bob_, annsKept, "BELONGS_TO_OTHER_USER", false, true},
      {"the creator's own", &ann_, anns, "SUCCESS", false, false},
      {"a moderator's", &mod, moderated, "SUCCESS", false, false},
      {"an immortalised one by its creator", &ann_, immortal, "SUCCESS", true, true},
      {"an immortalised one by a moderator", &mod, immortal, "SUCCESS", true, true},
      {"an unknown level", &ann_, "u-0000000000000000", "WRONG_PARAMETERS", false, false},
      {"a path as level id", &ann_, "../x", "WRONG_PARAMETERS", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json answer = Call("glimra/deletepublishedlevel", {{"levelId", c.id}}, c.login);
    EXPECT_EQ(answer["result"], c.result) << answer;
    // SUCCESS alone does not mean the level is gone: for an immortalised one the answer sets this
    // flag and the level stays.
    if (c.result == "SUCCESS") {
      EXPECT_EQ(answer["isImmortalized"], c.immortalized);
    }
    EXPECT_EQ(store.Find(c.id).has_value(), c.kept);
  }
  EXPECT_NE(Call("glimra/deletepublishedlevel", {{"levelId", annsKept}})["result"], "SUCCESS") << "signed in only";
  EXPECT_TRUE(store.Find(annsKept).has_value());
}

TEST_F(DraftEndpoints, TheCommandLineGivesRolesForTheNextSignInAndKeepsLevelsForGood) {
  // The commands run in the server's own binary, so the test is skipped where that has not been
  // built.
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "no glimra-server";
  // The same file that `backend_` has open: what the other process writes must be seen by the
  // running backend.
  const std::string db = (dir_ / "db.sqlite").string();
  const std::string bobId = bob_["userId"];
  // Exit code 0 means done, 1 that the player or level was not found or the id is malformed, and 2
  // that the role is unknown.
  const struct {
    std::vector<std::string> args;
    int exit;
  } commands[] = {
      {{"--grant-role", "gp-ann", "moderator"}, 0},  // by name
      {{"--grant-role", bobId, "admin"}, 0},         // by id
      {{"--grant-role", "gp-ann", "root"}, 2},      {{"--grant-role", "nobody", "admin"}, 1},
      {{"--immortalize", "u-0000000000000000"}, 1}, {{"--immortalize", "../x"}, 1},
  };
  for (const auto& c : commands) {
    std::vector<std::string> args = {"--db", db};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(testkit::RunServerCommand(args), c.exit) << c.args[0] << " " << c.args[1];
  }
  // `ann_` is the answer saved in `SetUp`, before the grant. The new role shows only in a fresh
  // sign-in.
  EXPECT_EQ(ann_["authentication"], "User") << "the earlier sign-in keeps its role";
  EXPECT_EQ(Login("gp-ann")["authentication"], "Moderator");
  EXPECT_EQ(Login("gp-bob")["authentication"], "Admin");

  const json level = Upload(bob_, {{"name", "Keep"}}, FakeLevelFile(), "level", "glimra/publishlevel");
  const std::string id = level["levelId"];
  EXPECT_EQ(testkit::RunServerCommand({"--db", db, "--immortalize", id}), 0);
  // Bob is both the level's creator and an admin by now, and still cannot remove it.
  const json answer = Call("glimra/deletepublishedlevel", {{"levelId", id}}, &bob_);
  EXPECT_EQ(answer["isImmortalized"], true) << answer;
  EXPECT_TRUE(glimra::server::LevelStore(backend_->db(), false).Find(id)->isImmortalized);
}

}  // namespace
