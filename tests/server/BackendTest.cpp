// The test backend's request handling: envelopes, credentials, logins, storage and its log.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::HttpAnswer;
using Zarnoth::Net::ResponseStatus;
using nlohmann::json;

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Open();
  }
  void TearDown() override {
    backend_.reset();
  }
  void Open() {
    backend_.reset();
    backend_ = std::make_unique<Backend>(
        Backend::Options{(dir_ / "db.sqlite").string(), (dir_ / "log.jsonl").string(), [] { return 1'700'000'000'000; }});
    glimra::server::RegisterCoreEndpoints(*backend_);
  }

  json Call(const std::string& path, const json& envelope, std::vector<glimra::server::UploadedFile> files = {}) {
    const std::string text = envelope.dump();
    return json::parse(backend_->Handle(path, &text, files).body);
  }
  static json Envelope(json data, json userId = nullptr, json password = nullptr) {
    return {{"version", "1.0"}, {"game", "glimra-release"}, {"gameVersion", "1.4.12.2149"}, {"platform", "android"},
            {"userId", userId}, {"password", password}, {"data", data}};
  }
  json Login(const std::string& playerId, const std::string& name = "") {
    return Call("login/googleplay", Envelope({{"playerId", playerId}, {"name", name}, {"timeZone", "UTC"}}));
  }
  std::string FileText(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  testkit::TempDir dir_{"backend"};
  std::unique_ptr<Backend> backend_;
};

TEST_F(BackendTest, ServerTimeAnswerCarriesTheClock) {
  const json answer = Call("getservertime", Envelope(json::object()));
  EXPECT_EQ(answer["result"], "SUCCESS");
  EXPECT_EQ(answer["serverTime"], 1'700'000'000'000);
}

struct Malformed {
  const char* name;
  std::optional<std::string> envelope;  // none: no "json" field at all
};

class MalformedRequests : public BackendTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRequests, AreWrongParametersAndNeverACrash) {
  const auto& envelope = GetParam().envelope;
  const HttpAnswer answer = backend_->Handle("getservertime", envelope ? &*envelope : nullptr, {});
  const json body = json::parse(answer.body);
  EXPECT_EQ(body["result"], "WRONG_PARAMETERS") << answer.body;
  EXPECT_TRUE(body["errorMessage"].is_string());
  EXPECT_EQ(body["doesNotExist"], false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequests,
    ::testing::Values(Malformed{"NoJsonField", std::nullopt}, Malformed{"NotJson", std::string("{\"version\":")},
                      Malformed{"NotAnObject", std::string("[1,2]")},
                      Malformed{"DataNotAnObject", std::string(R"({"data":"x"})")},
                      Malformed{"UserIdNotText", std::string(R"({"userId":5,"password":"1.a","data":{}})")},
                      Malformed{"Binary", std::string("\xff\xfe\x00{", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackendTest, LoginWithoutItsProviderIdIsWrongParameters) {
  for (const json& data : {json::object(), json{{"playerId", 7}}, json{{"playerId", ""}}}) {
    EXPECT_EQ(Call("login/googleplay", Envelope(data))["result"], "WRONG_PARAMETERS") << data;
  }
}

TEST_F(BackendTest, UnknownPathsFailWithoutTouchingAnything) {
  const std::string text = Envelope(json::object()).dump();
  const HttpAnswer answer = backend_->Handle("no/such/endpoint", &text, {});
  EXPECT_EQ(answer.status, 404);
  EXPECT_EQ(json::parse(answer.body)["result"], "FAILED");
}

TEST_F(BackendTest, LoginCreatesOnceAndEverySessionPasswordWorks) {
  const json first = Login("gp-1", "Aurora");
  ASSERT_EQ(first["result"], "SUCCESS") << first;
  EXPECT_EQ(first["username"], "Aurora");
  EXPECT_EQ(first["authentication"], "User");
  EXPECT_EQ(first["hasAttachedGooglePlay"], true);
  const json second = Login("gp-1", "Ignored");
  EXPECT_EQ(second["userId"], first["userId"]);
  EXPECT_EQ(second["username"], "Aurora");
  EXPECT_NE(second["password"], first["password"]);

  for (const json& login : {first, second}) {
    EXPECT_EQ(Call("getservertime", Envelope(json::object(), login["userId"], login["password"]))["result"], "SUCCESS");
  }
  // Passwords survive a restart of the server.
  Open();
  EXPECT_EQ(Call("getservertime", Envelope(json::object(), first["userId"], first["password"]))["result"], "SUCCESS");
}

TEST_F(BackendTest, AnotherPlayersNameIsNotTaken) {
  Login("gp-1", "Aurora");
  const json other = Login("gp-2", "aurora");
  EXPECT_EQ(other["result"], "SUCCESS");
  EXPECT_NE(other["username"], "aurora");
  EXPECT_NE(other["username"], "Aurora");
}

TEST_F(BackendTest, WrongCredentialsAreRefused) {
  const json a = Login("gp-a");
  const json b = Login("gp-b");
  const std::string pa = a["password"];
  const std::string pb = b["password"];
  struct Case {
    json userId, password;
  };
  for (const Case& c : {Case{a["userId"], pa + "0"}, Case{a["userId"], pb}, Case{b["userId"], pa},
                        Case{a["userId"], "no-dot"}, Case{a["userId"], "." + pa}, Case{"nobody", pa},
                        Case{a["userId"], nullptr}, Case{nullptr, pa}, Case{a["userId"], ""}}) {
    const json answer = Call("getservertime", Envelope(json::object(), c.userId, c.password));
    EXPECT_EQ(answer["result"], "INVALID_CREDENTIALS") << c.userId << " / " << c.password;
  }
}

TEST_F(BackendTest, PasswordsAreStoredOnlyAsHashes) {
  const json login = Login("gp-1");
  const std::string password = login["password"];
  const std::string secret = password.substr(password.find('.') + 1);
  backend_.reset();  // checkpoint the WAL into the file
  for (const char* name : {"db.sqlite", "db.sqlite-wal", "log.jsonl"}) {
    EXPECT_EQ(FileText(name).find(secret), std::string::npos) << name;
  }
}

TEST_F(BackendTest, ProviderIdsAreDataNotSql) {
  const std::string id = "x'); DROP TABLE users; --";
  const json a = Login(id, "Robert'); --");
  ASSERT_EQ(a["result"], "SUCCESS");
  EXPECT_EQ(a["username"], "Robert'); --");
  EXPECT_EQ(Login(id)["userId"], a["userId"]);
  EXPECT_EQ(Login("gp-other")["result"], "SUCCESS");
}

TEST_F(BackendTest, TheDatabaseRunsInWalMode) { EXPECT_EQ(backend_->db().JournalMode(), "wal"); }

TEST_F(BackendTest, TheRequestLogHasOneLinePerRequestWithoutSecrets) {
  const json login = Login("gp-1", "Aurora");
  Call("getservertime", Envelope(json::object(), login["userId"], login["password"]));
  Call("getservertime", Envelope({{"accessToken", "tok-123"}}, login["userId"], "1.bad"),
       {{"blob", "bytes"}});
  std::vector<json> lines;
  std::ifstream in(dir_ / "log.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["path"], "login/googleplay");
  EXPECT_EQ(lines[0]["data"]["playerId"], "gp-1");
  EXPECT_EQ(lines[1]["userId"], login["userId"]);
  EXPECT_EQ(lines[1]["result"], "SUCCESS");
  EXPECT_EQ(lines[2]["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(lines[2]["files"], json::array({"blob"}));
  const std::string text = FileText("log.jsonl");
  EXPECT_EQ(text.find("tok-123"), std::string::npos);
  EXPECT_EQ(text.find(login["password"].get<std::string>()), std::string::npos);
  EXPECT_EQ(text.find("1.bad"), std::string::npos);
}

TEST_F(BackendTest, HttpFormsInBothEncodingsReachTheBackend) {
  glimra::server::HttpServer http(*backend_);
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  const std::string envelope = Envelope(json::object()).dump();
  auto plain = client.Post("/getservertime", httplib::Params{{"json", envelope}});
  auto multipart = client.Post("/getservertime", httplib::MultipartFormDataItems{{"json", envelope, "", ""},
                                                                                 {"blob", "x", "blob", ""}});
  auto get = client.Get("/getservertime");
  http.Stop();
  thread.join();
  ASSERT_TRUE(plain && multipart);
  EXPECT_EQ(json::parse(plain->body)["result"], "SUCCESS");
  EXPECT_EQ(json::parse(multipart->body)["result"], "SUCCESS");
  ASSERT_TRUE(get);
  EXPECT_NE(get->status, 200);
}

TEST_F(BackendTest, TheFileFolderServesItsFilesAndNothingOutsideIt) {
  const std::filesystem::path served = dir_ / "files";
  std::filesystem::create_directories(served / "img");
  std::ofstream(served / "img" / "a.png", std::ios::binary) << "PNGDATA";
  std::ofstream(dir_ / "secret.txt") << "keep out";
  glimra::server::HttpServer http(*backend_);
  ASSERT_FALSE(http.ServeFiles((dir_ / "missing").string()));
  ASSERT_TRUE(http.ServeFiles(served.string()));
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  auto file = client.Get("/files/img/a.png");
  auto missing = client.Get("/files/img/b.png");
  auto climbing = client.Get("/files/../secret.txt");
  auto encoded = client.Get("/files/%2e%2e/secret.txt");
  http.Stop();
  thread.join();
  ASSERT_TRUE(file && missing && climbing && encoded);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->body, "PNGDATA");
  EXPECT_EQ(file->get_header_value("Connection"), "close");
  EXPECT_EQ(missing->status, 404);
  for (const auto* r : {&climbing, &encoded}) {
    EXPECT_NE((*r)->status, 200);
    EXPECT_EQ((*r)->body.find("keep out"), std::string::npos);
  }
}

}  // namespace
