// Account names on the test backend: who an identity belongs to, free and suggested names, and
// renaming the signed-in account.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "ServerTestSupport.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using nlohmann::json;

// Runs the core endpoints on a fresh database per test. Call and Upload go straight to
// Backend::Handle; the picture test alone puts an HTTP server in front.
class UsernameEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the backend is built, which takes the key, and before Login, which
    // dereferences it.
    key_ = servertest::RandomKey();
    // Each reading of the clock moves it on by one millisecond, so no two readings are equal.
    backend_ =
        std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), (dir_ / "log.jsonl").string(),
                                                   [this] { return now_++; }, key_, glimra::server::SessionPolicy{}});
    glimra::server::RegisterCoreEndpoints(*backend_);
  }
  // A null `login`, the default, sends the request without credentials; otherwise the user id and
  // password come from an earlier login answer.
  json Call(const std::string& path, json data, const json& login = json()) {
    const json envelope = login.is_null() ? servertest::Envelope(std::move(data))
                                          : servertest::Envelope(std::move(data), login["userId"], login["password"]);
    const std::string text = envelope.dump();
    return json::parse(backend_->Handle(path, &text, {}).body);
  }
  json Upload(const json& login, json data, std::vector<glimra::server::UploadedFile> files) {
    const std::string text = servertest::Envelope(std::move(data), login["userId"], login["password"]).dump();
    return json::parse(backend_->Handle("uploaduseravatar", &text, files).body);
  }
  // Creates or reopens the account of `playerId`. The token is stamped with the current now_,
  // without advancing it, so it agrees with the backend's clock.
  json Login(const std::string& playerId, const std::string& name) {
    return Call("login/googleplay", {{"playerId", playerId},
                                     {"name", name},
                                     {"timeZone", "UTC"},
                                     {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
  }

  // Atomic because the backend's clock may be read from the HTTP server's thread as well as the
  // test's.
  std::atomic<std::int64_t> now_{1'700'000'000'000};
  std::optional<platform::SignInKey> key_;
  testkit::TempDir dir_{"names"};
  std::unique_ptr<Backend> backend_;
};

// The lookup needs no sign-in, so its answer must not carry the password. An unknown identity is a
// SUCCESS with empty strings, not an error.
TEST_F(UsernameEndpointsTest, IsConnectedNamesOnlyTheLinkedAccount) {
  const json ana = Login("gp-ana", "Ana");
  const json linked = Call("isconnected", {{"googlePlayId", "gp-ana"}});
  EXPECT_EQ(linked["userId"], ana["userId"]);
  EXPECT_EQ(linked["userName"], "Ana");
  EXPECT_FALSE(linked.contains("password"));
  // "gp-ana" under gameCenterId finds nothing: the same id from another provider is another
  // identity.
  for (const json& other : {json{{"googlePlayId", "gp-nobody"}}, json{{"gameCenterId", "gp-ana"}}, json::object()}) {
    const json answer = Call("isconnected", other);
    EXPECT_EQ(answer["result"], "SUCCESS") << other;
    EXPECT_EQ(answer["userId"], "") << other;
    EXPECT_EQ(answer["userName"], "") << other;
  }
}

// Lengths 3 to 15 pass: "ab" has 2, "abcdefghijklmno" 15, and one letter more is refused. Case is
// ignored against taken names, but the whole name is compared, so "ANA_RACER2" stays free beside
// "Ana_Racer".
TEST_F(UsernameEndpointsTest, AvailabilityFollowsTheNameRulesAndIgnoresCase) {
  Login("gp-ana", "Ana_Racer");
  const struct {
    const char* name;
    bool available;
  } cases[] = {{"bob", true},
               {"ab", false},
               {"abcdefghijklmno", true},
               {"abcdefghijklmnop", false},
               {"a b c", false},
               {"an\xc3\xa4", false},
               {"Ana_Racer", false},
               {"ana_racer", false},
               {"ANA_RACER2", true},
               {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(Call("isusernameavailable", {{"username", c.name}})["available"], c.available) << c.name;
}

// An empty prefix, or one that is too long and has forbidden characters, must still lead to a
// valid name.
TEST_F(UsernameEndpointsTest, SuggestionsAreFreeValidNamesOnThePrefix) {
  for (const char* prefix : {"guest", "", "a very long prefix!!"}) {
    const json answer = Call("getusernamesuggestion", {{"prefix", prefix}});
    const std::string name = answer["username"];
    EXPECT_GE(name.size(), 3u) << prefix;
    EXPECT_LE(name.size(), 15u) << prefix;
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
              std::string::npos)
        << name;
    // The suggestion goes back through the availability check, so the two endpoints must agree on
    // the rules.
    EXPECT_EQ(Call("isusernameavailable", {{"username", name}})["available"], true) << name;
  }
  // rfind with position 0 looks at the start alone, so 0 means the name begins with the prefix.
  EXPECT_EQ(Call("getusernamesuggestion", {{"prefix", "guest"}})["username"].get<std::string>().rfind("guest", 0), 0u);
}

// The cases run in order on one account. By the last, Ana holds "ana_racer", and changing its
// letters must not collide with her own name.
TEST_F(UsernameEndpointsTest, UpdateUserRenamesOnlyToAFreeValidName) {
  const json ana = Login("gp-ana", "Ana");
  Login("gp-bea", "Bea");
  const struct {
    const char* name;
    const char* result;
  } cases[] = {{"ab", "WRONG_PARAMETERS"},
               {"bea", "BELONGS_TO_OTHER_USER"},
               {"ana_racer", "SUCCESS"},
               {"ANA_racer", "SUCCESS"}};  // its own name in other letters
  for (const auto& c : cases) EXPECT_EQ(Call("updateuser", {{"username", c.name}}, ana)["result"], c.result) << c.name;
  // Shows the spelling of the last rename was stored, not just accepted.
  EXPECT_EQ(Call("isconnected", {{"googlePlayId", "gp-ana"}})["userName"], "ANA_racer");
  EXPECT_EQ(Call("updateuser", {{"username", "carl"}})["result"], "INVALID_CREDENTIALS");
}

// The valid value comes first, so the refusals after it also show that a bad request leaves the
// stored frame alone.
TEST_F(UsernameEndpointsTest, TheFramePropertyIsCheckedAndShownOnTheUserRecord) {
  const json ana = Login("gp-ana", "Ana");
  const struct {
    json values;
    const char* result;
  } cases[] = {{json::array({{{"key", "glimra_frame"}, {"value", "frame_gold-2"}}}), "SUCCESS"},
               {json::array({{{"key", "glimra_frame"}, {"value", ""}}}), "WRONG_PARAMETERS"},
               {json::array({{{"key", "glimra_frame"}, {"value", std::string(65, 'a')}}}), "WRONG_PARAMETERS"},
               {json::array({{{"key", "glimra_frame"}, {"value", "../x"}}}), "WRONG_PARAMETERS"},
               {json::array({{{"key", "admin"}, {"value", "1"}}}), "WRONG_PARAMETERS"},
               {json("not a list"), "WRONG_PARAMETERS"}};
  for (const auto& c : cases)
    EXPECT_EQ(Call("setuserproperties", {{"propertyValues", c.values}}, ana)["result"], c.result) << c.values;
  EXPECT_EQ(Call("glimra/getuser", {{"userId", ana["userId"]}})["user"]["properties"],
            json({{"glimra_frame", "frame_gold-2"}}));
  EXPECT_EQ(Call("setuserproperties", {{"propertyValues", json::array()}})["result"], "INVALID_CREDENTIALS");
}

// The smallest thing that passes for a PNG: its signature and a header chunk.
std::string TinyPng() { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(17, '\1'); }

// Phase one asks for an upload address; phase two sends the file with `uploaded` set. Clearing is
// a separate request without a file.
TEST_F(UsernameEndpointsTest, AnAvatarIsAPngUploadedInTwoPhasesAndClearedAgain) {
  // The trailing slash must not be doubled in the addresses expected below.
  backend_->SetPublicUrl("http://127.0.0.1:9/");
  const json ana = Login("gp-ana", "Ana");
  const std::string id = ana["userId"];
  // Asks again on each call, so every check sees the present state.
  auto avatar = [&] { return Call("getuseravatar", {{"userId", id}}); };
  EXPECT_EQ(avatar()["hasChosenAvatar"], false);
  // An address is given even before a picture is chosen.
  EXPECT_EQ(avatar()["imageUrl"], "http://127.0.0.1:9/avatars/" + id);
  EXPECT_EQ(Upload(ana, json::object(), {})["uploadUrl"], "http://127.0.0.1:9/uploaduseravatar");
  // TinyPng is 33 bytes: cut to 20 it is refused, as it is when padded past kMaxAvatarBytes. The
  // good file comes last, so the chosen avatar below is due to it.
  const struct {
    std::string blob;
    const char* result;
  } cases[] = {{"GIF89a not a png at all, not at all", "WRONG_PARAMETERS"},
               {TinyPng().substr(0, 20), "WRONG_PARAMETERS"},
               {TinyPng() + std::string(glimra::server::kMaxAvatarBytes, '\0'), "WRONG_PARAMETERS"},
               {TinyPng(), "SUCCESS"}};
  for (const auto& c : cases)
    EXPECT_EQ(Upload(ana, {{"uploaded", true}}, {{"blob", c.blob}})["result"], c.result) << c.blob.size();
  EXPECT_EQ(avatar()["hasChosenAvatar"], true);
  EXPECT_EQ(Upload(ana, {{"uploaded", true}}, {})["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Upload(ana, {{"uploaded", false}, {"clearAvatar", true}}, {})["result"], "SUCCESS");
  EXPECT_EQ(avatar()["hasChosenAvatar"], false);
  EXPECT_EQ(Call("getuseravatar", {{"userId", "nobody"}})["result"], "FAILED");
}

// The size suffix changes nothing in the bytes sent: "=s300" returns the uploaded file as it is,
// while "=s" without a number is a 404. The encoded slash points at the database beside the
// avatars path and must not be served.
TEST_F(UsernameEndpointsTest, PicturesAreServedAtAnySizeAndOthersAreNotFound) {
  const json ana = Login("gp-ana", "Ana");
  const std::string id = ana["userId"];
  Upload(ana, {{"uploaded", true}}, {{"blob", TinyPng()}});
  glimra::server::HttpServer http(*backend_);
  // Port 0 lets the system pick a free port, which Bind returns.
  const int port = http.Bind("127.0.0.1", 0);
  // Must precede the thread: an assert returns from the test, and destroying a running std::thread
  // ends the program.
  ASSERT_GT(port, 0);
  // Run occupies its thread until Stop, hence the separate thread and the wait before the first
  // request.
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  const struct {
    std::string path;
    int status;
  } cases[] = {{"/avatars/" + id, 200},
               {"/avatars/" + id + "=s300", 200},
               {"/avatars/" + id + "=s", 404},
               {"/avatars/0123456789abcdef", 404},
               {"/avatars/..%2Fdb.sqlite", 404}};
  // Answers are gathered first and checked after the join, so no check can leave while the server
  // runs. A status of -1 means no reply came.
  std::vector<std::pair<int, std::string>> answers;
  for (const auto& c : cases) {
    auto got = client.Get(c.path);
    answers.emplace_back(got ? got->status : -1, got ? got->body : "");
  }
  http.Stop();
  thread.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(answers[i].first, cases[i].status) << cases[i].path;
    if (cases[i].status == 200) {
      EXPECT_EQ(answers[i].second, TinyPng()) << cases[i].path;
    }
  }
}

}  // namespace

namespace {

// Feedback lives beside the account endpoints and uses the same fixture.
TEST_F(UsernameEndpointsTest, SendFeedbackKeepsTheMessageWithItsSender) {
  // 4000 characters are accepted and 4001 refused; a message without credentials is refused too.
  const json ana = Login("gp-ana", "Ana");
  const struct {
    std::string message;
    bool signedIn;
    const char* result;
  } cases[] = {{"too slow on hills", true, "SUCCESS"},
               {std::string(4000, 'x'), true, "SUCCESS"},
               {std::string(4001, 'x'), true, "WRONG_PARAMETERS"},
               {"anonymous", false, "INVALID_CREDENTIALS"}};
  for (const auto& c : cases)
    EXPECT_EQ(Call("sendfeedback", {{"message", c.message}}, c.signedIn ? ana : json())["result"], c.result)
        << c.message.size();
  // Reads the table directly, in insertion order, since the endpoint's result alone does not show
  // what was kept.
  auto rows = backend_->db().Prepare("SELECT user_id, sent_ms, message FROM feedback ORDER BY rowid");
  std::vector<std::pair<std::string, std::size_t>> kept;
  while (rows.Step()) {
    EXPECT_GT(rows.Int(1), 0);
    kept.emplace_back(rows.Text(0), rows.Text(2).size());
  }
  const std::string id = ana["userId"];
  // Just two rows, of 17 and 4000 characters, both under Ana's id: refused messages leave nothing
  // behind.
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::size_t>>{{id, 17}, {id, 4000}}));
}

}  // namespace
