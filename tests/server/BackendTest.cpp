// The test backend's request handling: envelopes, credentials, logins, storage and its log.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "shared/TempDir.h"
#include "ServerTestSupport.h"

namespace {

using glimra::server::Backend;
using glimra::server::HttpAnswer;
using nlohmann::json;
using Zarnoth::Net::ResponseStatus;

// Runs a Backend on a real database and log in a temporary folder, with a clock and session policy
// the tests set. The helpers build a JSON envelope, pass it to Handle as text and parse the
// answer, so whole requests are tested. Calling Open again starts a new Backend on the same files,
// which stands for a server restart.
class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { backend_.reset(); }
  // The default argument is evaluated at each call, so a plain Open() also changes the sign-in
  // key: tokens minted earlier no longer verify, while sessions already issued still do. A test
  // that needs an old token to stay genuine passes key_ back in.
  void Open(std::optional<platform::SignInKey> key = servertest::RandomKey()) {
    // The old Backend goes first, so that two of them never have the same database and log open at
    // once.
    backend_.reset();
    // With no key given, key_ keeps its last value, so Token() can still sign for a server that
    // has no key itself.
    if (key) key_ = key;
    // The clock reads now_ each time it is asked, so a test moves time by changing now_. The
    // session policy is handed over here, so a test sets sessions_ first and then calls Open.
    backend_ = std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), (dir_ / "log.jsonl").string(),
                                                          [this] { return now_.load(); }, std::move(key), sessions_});
    glimra::server::RegisterCoreEndpoints(*backend_);
  }

  // Only the body comes back; a test that needs the HTTP status calls Handle itself. A body that
  // is not JSON makes json::parse throw, which fails the test.
  json Call(const std::string& path, const json& envelope, std::vector<glimra::server::UploadedFile> files = {}) {
    const std::string text = envelope.dump();
    return json::parse(backend_->Handle(path, &text, files).body);
  }
  // Leaving both userId and password null makes an unsigned request, while null for just one of
  // them counts as wrong credentials.
  static json Envelope(json data, json userId = nullptr, json password = nullptr) {
    return servertest::Envelope(std::move(data), std::move(userId), std::move(password));
  }
  // Dereferences key_, so Open must have run with a key before. The token is issued at now_, which
  // lets a test age it by moving the clock.
  std::string Token(const std::string& playerId, std::string_view provider = "googleplay") const {
    return servertest::TokenFor(*key_, provider, playerId, now_);
  }
  // Mints a new token on each call, because a token is accepted for one login only. Repeated
  // logins of one player therefore work.
  json Login(const std::string& playerId, const std::string& name = "") {
    return Call(
        "login/googleplay",
        Envelope({{"playerId", playerId}, {"name", name}, {"timeZone", "UTC"}, {"signInToken", Token(playerId)}}));
  }
  // Shows whether a session is still good: getservertime answers unsigned callers too, but refuses
  // credentials that are given and wrong.
  json SignedServerTime(const json& login) {
    return Call("getservertime", Envelope(json::object(), login["userId"], login["password"]));
  }

  // Atomic because the Backend may ask for the time on other threads, such as those of the
  // concurrent login test or the HTTP server.
  std::atomic<std::int64_t> now_{1'700'000'000'000};
  glimra::server::SessionPolicy sessions_;
  std::optional<platform::SignInKey> key_;
  // Reads the raw bytes. A file that does not exist gives an empty string and not an error, so a
  // search in it finds nothing.
  std::string FileText(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Declared before backend_ and so destroyed after it: the folder outlives the Backend whose
  // files are in it.
  testkit::TempDir dir_{"backend"};
  std::unique_ptr<Backend> backend_;
};

TEST_F(BackendTest, ServerTimeAnswerCarriesTheClock) {
  const json answer = Call("getservertime", Envelope(json::object()));
  EXPECT_EQ(answer["result"], "SUCCESS");
  // This is the starting value of now_, so the time comes from the clock passed in the options and
  // not from the system.
  EXPECT_EQ(answer["serverTime"], 1'700'000'000'000);
}

struct Malformed {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::optional<std::string> envelope;  // none: no "json" field at all
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Malformed. Without it a failing case would be printed as raw bytes.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class MalformedRequests : public BackendTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedRequests, AreWrongParametersAndNeverACrash) {
  const auto& envelope = GetParam().envelope;
  // A null pointer tells Handle that the form had no "json" field, which is a different case from
  // an empty or broken text.
  const HttpAnswer answer = backend_->Handle("getservertime", envelope ? &*envelope : nullptr, {});
  const json body = json::parse(answer.body);
  EXPECT_EQ(body["result"], "WRONG_PARAMETERS") << answer.body;
  EXPECT_TRUE(body["errorMessage"].is_string());
  // This is a real field of the answer that happens to have this name, not a lookup of a missing
  // key.
  EXPECT_EQ(body["doesNotExist"], false);
}

// An envelope of the client's with one key changed (null: the key left out).
std::string EnvelopeWith(const char* key, json value) {
  // Starts from a valid envelope, so the one changed key is the sole reason for a refusal. As null
  // means removal, this helper cannot make a key whose value is JSON null.
  json e = servertest::Envelope(json::object());
  if (value.is_null()) {
    e.erase(key);
  } else {
    e[key] = std::move(value);
  }
  return e.dump();
}

// "data" holding `depth` nested arrays, so the envelope nests depth + 2 levels.
std::string DeeplyNested(std::size_t depth) {
  // Works on the text, so no deeply nested json value is ever built here. The outer object and
  // "data" are the two extra levels.
  const std::string head = servertest::Envelope({{"deep", nullptr}}).dump();
  const std::string marker = "\"deep\":null";
  // Points at the four letters of null: the marker has 11 characters, so this is 7 past its start.
  // With depth 2, "deep":null turns into "deep":[[]].
  const auto at = head.find(marker) + marker.size() - 4;
  return head.substr(0, at) + std::string(depth, '[') + std::string(depth, ']') + head.substr(at + 4);
}

// NestedOneTooDeep has kMaxJsonDepth - 1 arrays plus the two outer objects, which is one level
// above the limit. Binary gives its length of 4 explicitly, since the zero byte would otherwise
// end the string early.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedRequests,
                         ::testing::Values(Malformed{"NoJsonField", std::nullopt},
                                           Malformed{"NotJson", std::string("{\"version\":")},
                                           Malformed{"NotAnObject", std::string("[1,2]")},
                                           Malformed{"DataNotAnObject", EnvelopeWith("data", "x")},
                                           Malformed{"UserIdNotText", EnvelopeWith("userId", 5)},
                                           Malformed{"Binary", std::string("\xff\xfe\x00{", 4)},
                                           Malformed{"NoVersion", EnvelopeWith("version", nullptr)},
                                           Malformed{"OtherVersion", EnvelopeWith("version", "2.0")},
                                           Malformed{"VersionNotText", EnvelopeWith("version", 1.0)},
                                           Malformed{"OtherGame", EnvelopeWith("game", "another-game")},
                                           Malformed{"NoGameVersion", EnvelopeWith("gameVersion", nullptr)},
                                           Malformed{"GameVersionNotDotted", EnvelopeWith("gameVersion", "1.4.12")},
                                           Malformed{"GameVersionWithLetters", EnvelopeWith("gameVersion", "1.4.12.b")},
                                           Malformed{"OtherPlatform", EnvelopeWith("platform", "toaster")},
                                           Malformed{"NestedOneTooDeep", DeeplyNested(Backend::kMaxJsonDepth - 1)},
                                           Malformed{"NestedThousandsDeep", DeeplyNested(29'375)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackendTest, NestingUpToTheLimitIsServedAndLogged) {
  // The arrays and the two objects around them add up to exactly kMaxJsonDepth, the deepest
  // envelope that is still served.
  const std::string text = DeeplyNested(Backend::kMaxJsonDepth - 2);
  EXPECT_EQ(json::parse(backend_->Handle("getservertime", &text, {}).body)["result"], "SUCCESS");
  // Ten brackets in a row can come only from the nested data, so the log holds the data itself
  // even at the greatest depth.
  EXPECT_NE(FileText("log.jsonl").find("[[[[[[[[[["), std::string::npos);
}

TEST(JsonNesting, BracketsInsideStringsDoNotCount) {
  struct Case {
    std::string text;
    int depth;
  };
  // The result is the deepest level reached, so [[],[[]]] gives 3. An escaped quote does not end a
  // string, but the quote after an escaped backslash does, so the array behind it counts and gives
  // 2. Surplus closing brackets do not take the depth below zero: the last case still gives 1.
  for (const Case& c : {Case{"1", 0}, Case{"{}", 1}, Case{"[[],[[]]]", 3}, Case{R"({"a":"[[[["})", 1},
                        Case{R"({"a":"\"[[","b":[{}]})", 3}, Case{R"(["\\",[]])", 2}, Case{"]]]][", 1}}) {
    // The second argument, 100, is above each of the expected depths.
    EXPECT_EQ(glimra::server::JsonNestingDepth(c.text, 100), c.depth) << c.text;
  }
}

TEST(Redaction, WalksAnyDepthAndRedactsSecretsAtEveryLevel) {
  json deep = {{"accessToken", "tok-deep"}, {"keep", "visible"}};
  // Each round wraps the value so far as element 0 of a new array, beside a string or an object in
  // turn. At 200,000 levels a function that called itself once per level would run out of stack.
  for (int i = 0; i < 200'000; ++i) deep = json::array({std::move(deep), i % 2 == 0 ? json("x") : json({{"n", i}})});
  json input = json::object();  // moved in: copying a value this deep would recurse
  input["password"] = "pw";
  input["list"] = std::move(deep);
  const json redacted = glimra::server::RedactSecrets(input);
  EXPECT_EQ(redacted["password"], "<redacted>");
  // Goes down in a loop for the same reason, following element 0, where each round put the older
  // value.
  const json* walk = &redacted["list"];
  int levels = 0;
  while (walk->is_array()) {
    walk = &(*walk)[0];
    ++levels;
  }
  // The count matches the number of wraps, so redaction neither dropped nor flattened a level on
  // the way to the innermost object.
  EXPECT_EQ(levels, 200'000);
  EXPECT_EQ((*walk)["accessToken"], "<redacted>");
  EXPECT_EQ((*walk)["keep"], "visible");
}

TEST_F(BackendTest, LoginWithoutItsProviderIdIsWrongParameters) {
  // The id is missing, not text, or empty. None of these requests has a token either, so the
  // result also shows that the id is checked before the token.
  for (const json& data : {json::object(), json{{"playerId", 7}}, json{{"playerId", ""}}}) {
    EXPECT_EQ(Call("login/googleplay", Envelope(data))["result"], "WRONG_PARAMETERS") << data;
  }
}

TEST_F(BackendTest, ProviderLoginsNeedATokenForThatVeryId) {
  // The account has to exist first, so that a token accepted by mistake would open a real player's
  // session.
  const json victim = Login("gp-victim", "Victim");
  ASSERT_EQ(victim["result"], "SUCCESS") << victim;
  const platform::SignInKey otherKey = servertest::RandomKey();
  // Issued 660,000 ms, or 11 minutes, before now_, with the right key, provider and player, so its
  // age is the only thing wrong with it.
  const auto expiredToken = servertest::TokenFor(*key_, "googleplay", "gp-victim", now_ - 11 * 60'000);
  struct Case {
    const char* name;
    std::string path;
    json data;
  };
  // Each case spoils one thing: the token's presence, type, form, player, provider, key or age.
  // The last one sends a genuine googleplay token to another provider's login.
  const std::vector<Case> cases = {
      {"NoToken", "login/googleplay", {{"playerId", "gp-victim"}}},
      {"EmptyToken", "login/googleplay", {{"playerId", "gp-victim"}, {"signInToken", ""}}},
      {"TokenNotText", "login/googleplay", {{"playerId", "gp-victim"}, {"signInToken", 7}}},
      {"Garbage", "login/googleplay", {{"playerId", "gp-victim"}, {"signInToken", "glsi1.e30.AAAA"}}},
      {"AttackersOwnToken", "login/googleplay", {{"playerId", "gp-victim"}, {"signInToken", Token("gp-attacker")}}},
      {"OtherProvidersToken",
       "login/googleplay",
       {{"playerId", "gp-victim"}, {"signInToken", Token("gp-victim", "gamecenter")}}},
      {"OtherKey",
       "login/googleplay",
       {{"playerId", "gp-victim"}, {"signInToken", servertest::TokenFor(otherKey, "googleplay", "gp-victim", now_)}}},
      {"Expired", "login/googleplay", {{"playerId", "gp-victim"}, {"signInToken", expiredToken}}},
      {"AppleWithGooglePlayToken", "login/apple", {{"appleId", "gp-victim"}, {"signInToken", Token("gp-victim")}}},
  };
  for (const Case& c : cases) {
    const json answer = Call(c.path, Envelope(c.data));
    EXPECT_EQ(answer["result"], "INVALID_ACCESS_TOKEN") << c.name << ": " << answer;
    // A refusal must not carry a session password along with the error.
    EXPECT_FALSE(answer.contains("password")) << c.name;
  }
  // Every provider login works with its own token, and the victim's session is untouched.
  for (const auto& [path, key, provider] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"login/gamecenter", "playerId", "gamecenter"},
           {"login/apple", "appleId", "apple"},
           {"login/logingooglesignin", "googleSignInId", "googlesignin"}}) {
    // The id's field name differs by provider, so it comes from the table. The token is minted for
    // the same provider and id as the request.
    const json answer =
        Call(path, Envelope({{key, "id-" + provider}, {"signInToken", Token("id-" + provider, provider)}}));
    EXPECT_EQ(answer["result"], "SUCCESS") << path << ": " << answer;
  }
  EXPECT_EQ(SignedServerTime(victim)["result"], "SUCCESS");
}

TEST_F(BackendTest, AServerWithoutASignInKeyTakesNoProviderLogins) {
  // key_ still holds the key from SetUp, so Login below sends a well-formed token and the refusal
  // is due to the server having no key.
  Open(std::nullopt);
  backend_.reset();
  backend_ = std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", {}, std::nullopt, {}});
  glimra::server::RegisterCoreEndpoints(*backend_);
  const json answer = Login("gp-1");
  // The result is FAILED and not INVALID_ACCESS_TOKEN: without a key the server cannot judge the
  // token at all.
  EXPECT_EQ(answer["result"], "FAILED") << answer;
  EXPECT_FALSE(answer.contains("password"));
}

TEST_F(BackendTest, SessionsExpireAndAnAccountKeepsOnlyItsNewest) {
  sessions_.lifetimeMs = 60'000;
  sessions_.maxPerAccount = 3;
  Open();
  std::vector<json> logins;
  // The clock stands still here, so all five logins carry the same time and the newest cannot be
  // told by time alone.
  for (int i = 0; i < 5; ++i) logins.push_back(Login("gp-1"));
  const json other = Login("gp-2");
  for (int i = 0; i < 5; ++i) {
    // Five logins with room for three leave numbers 2, 3 and 4, so the two oldest are refused.
    EXPECT_EQ(SignedServerTime(logins[i])["result"], i < 2 ? "INVALID_CREDENTIALS" : "SUCCESS") << "login " << i;
  }
  EXPECT_EQ(SignedServerTime(other)["result"], "SUCCESS") << "another account's sessions are its own";
  now_ += 59'999;
  EXPECT_EQ(SignedServerTime(logins[4])["result"], "SUCCESS");
  // This makes exactly 60,000 ms since the login. A session is good for less than its lifetime,
  // not up to and including it, and the request one millisecond earlier did not extend it.
  now_ += 1;
  EXPECT_EQ(SignedServerTime(logins[4])["result"], "INVALID_CREDENTIALS");
  // Expired and dropped sessions stay refused after a restart (nothing but the database decides).
  Open();
  EXPECT_EQ(SignedServerTime(logins[0])["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(SignedServerTime(logins[4])["result"], "INVALID_CREDENTIALS");
  // Only the sessions ended; the account can still open a new one.
  EXPECT_EQ(SignedServerTime(Login("gp-1"))["result"], "SUCCESS");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(BackendTest, NamesAreCutAtCharacterBoundariesAndTheirPlayersLogInAgain) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The limit is 32 bytes, not characters. Two copies make 36 bytes, and 18 + 14 = 32 keeps 16
  // whole letters.
  const std::string cyrillic =
      "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80";  // 9 letters, 18 bytes
  const std::string cjk = "\xE9\x9B\xAA";                                          // 3 bytes
  const std::string emoji = "\xF0\x9F\x8F\x82";                                    // 4 bytes
  // Eleven three-byte characters make 33 bytes, and a cut at 32 would split the last, so ten
  // remain with 30 bytes. In the same way 30 letters and a four-byte emoji lose the whole emoji,
  // while 28 letters and the emoji come to exactly 32 and stay.
  const std::vector<Case> cases = {
      {"Ascii", std::string(40, 'a'), std::string(32, 'a')},
      {"Cyrillic", cyrillic + cyrillic, cyrillic + cyrillic.substr(0, 14)},
      {"CjkOneByteOver", Repeat(cjk, 11), Repeat(cjk, 10)},
      {"FourByteAcrossTheCut", std::string(30, 'b') + emoji, std::string(30, 'b')},
      {"ExactlyFits", std::string(28, 'c') + emoji, std::string(28, 'c') + emoji},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "gp-name-" + std::to_string(n++);
    const json first = Login(id, c.text);
    ASSERT_EQ(first["result"], "SUCCESS") << c.name << ": " << first;
    EXPECT_EQ(first["username"], c.expected) << c.name;
    // The second login reads the stored name back. By default nlohmann's dump throws on broken
    // UTF-8, so half a character in the database could make each later answer for that player
    // fail.
    const json again = Login(id, c.text);
    EXPECT_EQ(again["result"], "SUCCESS") << c.name << ": " << again;
    EXPECT_EQ(again["username"], c.expected) << c.name;
  }
}

TEST(Utf8, CutNeverSplitsOrKeepsABrokenCharacter) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  };
  // The maximum is in bytes. Two three-byte characters with a maximum of 5 leave one. Text also
  // ends at the first broken byte: after the stray \x80 nothing is kept, not even the valid
  // letters, and a lead byte without its follower is dropped.
  for (const Case& c : {Case{"abc", 2, "ab"}, Case{"a\xC3\xA9", 2, "a"}, Case{"a\xC3\xA9", 3, "a\xC3\xA9"},
                        Case{"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"}, Case{"ok\x80tail", 10, "ok"},
                        Case{"ok\xC3", 10, "ok"}, Case{"", 4, ""}}) {
    EXPECT_EQ(glimra::server::CutUtf8(c.text, c.max), c.expected) << c.text << " / " << c.max;
  }
}

TEST_F(BackendTest, ConcurrentLoginsAndSignedRequestsAllSucceed) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 6;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, because the loop changes it while the threads are running.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        // Each thread uses two player ids in turn, so its first two rounds create accounts and the
        // other four log in to existing ones. Both ids ask for the same name, which brings the
        // handling of taken names under load too.
        const json login = Login("gp-c" + std::to_string(t) + "-" + std::to_string(r % 2), "P" + std::to_string(t));
        if (login["result"] != "SUCCESS") ++failures;
        for (int k = 0; k < 5; ++k) {
          if (SignedServerTime(login)["result"] != "SUCCESS") ++failures;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // Covers 8 x 6 = 48 logins and five signed requests after each, 240 in all.
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(BackendTest, UnknownPathsFailWithoutTouchingAnything) {
  const std::string text = Envelope(json::object()).dump();
  // Calls Handle directly because Call would drop the status. The body is still JSON, so a client
  // can read the failure like any other answer.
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
  // The name counts only when the account is created; a later login keeps the stored one.
  const json second = Login("gp-1", "Ignored");
  EXPECT_EQ(second["userId"], first["userId"]);
  EXPECT_EQ(second["username"], "Aurora");
  // Each login gets a password of its own, and the loop below shows that the newer one does not
  // end the older.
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
  // Names are compared without regard to case, so "aurora" counts as taken. The login still
  // succeeds, under some other name.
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
  // A wrong secret is refused whether the session's check is cached (just issued) or not.
  for (const Case& c : {Case{a["userId"], pa + "0"}, Case{a["userId"], pb}, Case{b["userId"], pa},
                        Case{a["userId"], "no-dot"}, Case{a["userId"], "." + pa}, Case{"nobody", pa},
                        Case{a["userId"], nullptr}, Case{nullptr, pa}, Case{a["userId"], ""}}) {
    const json answer = Call("getservertime", Envelope(json::object(), c.userId, c.password));
    EXPECT_EQ(answer["result"], "INVALID_CREDENTIALS") << c.userId << " / " << c.password;
  }
  Open();
  // After the restart the wrong secret is tried first, before a correct request could have put
  // this session in the cache. The correct one follows, and then one that is a character too
  // short.
  EXPECT_EQ(Call("getservertime", Envelope(json::object(), a["userId"], pa + "0"))["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(Call("getservertime", Envelope(json::object(), a["userId"], pa))["result"], "SUCCESS");
  EXPECT_EQ(Call("getservertime", Envelope(json::object(), a["userId"], pa.substr(0, pa.size() - 1)))["result"],
            "INVALID_CREDENTIALS");
}

TEST_F(BackendTest, PasswordsAreStoredOnlyAsHashes) {
  const json login = Login("gp-1");
  const std::string password = login["password"];
  // A password has a dot in it, and the part behind the first dot is the secret that must not be
  // found in the files.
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
  // The same id finds the same account again, so the quote and the SQL behind it were stored and
  // compared as plain text.
  EXPECT_EQ(Login(id)["userId"], a["userId"]);
  // A new account can still be created, so the users table is still there.
  EXPECT_EQ(Login("gp-other")["result"], "SUCCESS");
}

TEST_F(BackendTest, TheDatabaseRunsInWalMode) { EXPECT_EQ(backend_->db().JournalMode(), "wal"); }

TEST_F(BackendTest, TheRequestLogHasOneLinePerRequestWithoutSecrets) {
  const json login = Login("gp-1", "Aurora");
  Call("getservertime", Envelope(json::object(), login["userId"], login["password"]));
  // Puts a token in the data, a wrong password in the envelope and an uploaded file into one
  // request, for the checks on the log below.
  Call("getservertime", Envelope({{"accessToken", "tok-123"}}, login["userId"], "1.bad"), {{"blob", "bytes"}});
  std::vector<json> lines;
  std::ifstream in(dir_ / "log.jsonl");
  // The Backend is still open here, so a line has to have reached the file by the time Handle
  // returns. Each line must also parse as JSON by itself.
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["path"], "login/googleplay");
  EXPECT_EQ(lines[0]["data"]["playerId"], "gp-1");
  EXPECT_EQ(lines[1]["userId"], login["userId"]);
  EXPECT_EQ(lines[1]["result"], "SUCCESS");
  EXPECT_EQ(lines[2]["result"], "INVALID_CREDENTIALS");
  // Only the upload's field name is logged, not its bytes.
  EXPECT_EQ(lines[2]["files"], json::array({"blob"}));
  const std::string text = FileText("log.jsonl");
  EXPECT_EQ(text.find("tok-123"), std::string::npos);
  EXPECT_EQ(text.find(login["password"].get<std::string>()), std::string::npos);
  // A password is kept out of the log even when it was refused.
  EXPECT_EQ(text.find("1.bad"), std::string::npos);
}

TEST_F(BackendTest, HttpFormsInBothEncodingsReachTheBackend) {
  glimra::server::HttpServer http(*backend_);
  // Port 0 lets the system pick a free port, and Bind returns the one it got.
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  // The client must not connect before the server is listening.
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  const std::string envelope = Envelope(json::object()).dump();
  // Params are sent as a URL-encoded form and the items below as multipart; both have to lead to
  // the same "json" field.
  auto plain = client.Post("/getservertime", httplib::Params{{"json", envelope}});
  auto multipart = client.Post("/getservertime",
                               httplib::MultipartFormDataItems{{"json", envelope, "", ""}, {"blob", "x", "blob", ""}});
  auto get = client.Get("/getservertime");
  // The server is stopped and joined before the first check on the answers. A failing ASSERT
  // returns at once, and destroying a thread that was not joined ends the whole test program.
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
  // Lies beside the served folder, so a single step up would reach it.
  std::ofstream(dir_ / "secret.txt") << "keep out";
  glimra::server::HttpServer http(*backend_);
  // A folder that does not exist is reported by the return value, and the same server can then be
  // given a valid one.
  ASSERT_FALSE(http.ServeFiles((dir_ / "missing").string()));
  ASSERT_TRUE(http.ServeFiles(served.string()));
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  auto file = client.Get("/files/img/a.png");
  auto missing = client.Get("/files/img/b.png");
  // Tries the step up once as plain dots and once percent-encoded, since the two take different
  // forms until the path is decoded.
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
    // The body is checked as well as the status, so that an error answer cannot carry the file's
    // text.
    EXPECT_EQ((*r)->body.find("keep out"), std::string::npos);
  }
}

TEST_F(BackendTest, TheFileFolderAnswersByteRanges) {
  const std::filesystem::path served = dir_ / "files";
  std::filesystem::create_directories(served / "Videos");
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += char('a' + i % 26);
  std::string large;
  // 7 and 26 have no common factor, so the letters repeat only every 26 bytes and a piece sent
  // twice or out of order is likely to show.
  for (int i = 0; i < 300'000; ++i) large += char('A' + (i * 7) % 26);
  std::ofstream(served / "Videos" / "large.webm", std::ios::binary) << large;
  std::ofstream(served / "Videos" / "lesson.webm", std::ios::binary) << bytes;
  glimra::server::HttpServer http(*backend_);
  ASSERT_TRUE(http.ServeFiles(served.string()));
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  const struct {
    const char* range;  // nullptr: no Range header
    int status;
    std::string body;
    const char* contentRange;  // nullptr: a malformed header the HTTP library refuses itself, without one
  } cases[] = {
      {nullptr, 200, bytes, ""},
      {"bytes=0-9", 206, bytes.substr(0, 10), "bytes 0-9/1000"},
      {"bytes=990-", 206, bytes.substr(990), "bytes 990-999/1000"},
      {"bytes=-5", 206, bytes.substr(995), "bytes 995-999/1000"},
      {"bytes=500-5000", 206, bytes.substr(500), "bytes 500-999/1000"},
      {"bytes=1000-1001", 416, "", "bytes */1000"},
      {"bytes=9-3", 416, "", nullptr},
      {"bytes=x-3", 416, "", nullptr},
      {"bytes=-0", 416, "", nullptr},
      {"bytes=0-1,5-6", 416, "", "bytes */1000"},
      {"pages=0-1", 416, "", nullptr},
  };
  std::vector<httplib::Result> answers;
  for (const auto& c : cases) {
    // A new client for each case, so that no request depends on a connection used before.
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (c.range) headers.emplace("Range", c.range);
    answers.push_back(client.Get("/files/Videos/lesson.webm", headers));
  }
  httplib::Client client("127.0.0.1", port);
  // This path leaves the folder and comes back to a file that exists, and it is still not served
  // as a range.
  auto outside = client.Get("/files/../files/Videos/lesson.webm", {{"Range", "bytes=0-3"}});
  httplib::Client whole("127.0.0.1", port), part("127.0.0.1", port);
  auto largeWhole = whole.Get("/files/Videos/large.webm");
  auto largePart = part.Get("/files/Videos/large.webm", {{"Range", "bytes=100000-"}});
  http.Stop();
  thread.join();
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(cases[i].range ? cases[i].range : "no range");
    ASSERT_TRUE(answers[i]);
    EXPECT_EQ(answers[i]->status, cases[i].status);
    // For the request without a range the expected value is empty, which is also what
    // get_header_value gives for an absent header: a full answer has no Content-Range.
    if (cases[i].contentRange) {
      EXPECT_EQ(answers[i]->get_header_value("Content-Range"), cases[i].contentRange);
    }
    if (cases[i].status != 416) {
      EXPECT_EQ(answers[i]->body, cases[i].body);
      EXPECT_EQ(answers[i]->get_header_value("Accept-Ranges"), "bytes");
      EXPECT_EQ(answers[i]->get_header_value("Content-Type"), "video/webm");
    }
  }
  ASSERT_TRUE(outside);
  EXPECT_NE(outside->status, 206);
  ASSERT_TRUE(largeWhole && largePart);
  EXPECT_EQ(largeWhole->body, large) << "read in pieces";
  EXPECT_EQ(largePart->status, 206);
  // The part begins at byte 100,000 and runs to the end, which is 200,000 bytes.
  EXPECT_EQ(largePart->body, large.substr(100000));
}

TEST_F(BackendTest, TheIpServicesAnswerTheCallerAndTheMappedLocation) {
  std::ofstream(dir_ / "geoip.json") << R"({"127.0.0.1": {"country": {"iso_code": "US"}}})";
  // Valid JSON, but an array where a map from address to answer is needed, so loading it has to
  // throw just as a missing file does.
  std::ofstream(dir_ / "bad.json") << "[1, 2]";
  glimra::server::HttpServer http(*backend_);
  EXPECT_THROW(http.ServeGeoip((dir_ / "bad.json").string()), std::runtime_error);
  EXPECT_THROW(http.ServeGeoip((dir_ / "missing.json").string()), std::runtime_error);
  http.ServeGeoip((dir_ / "geoip.json").string());
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();
  httplib::Client client("127.0.0.1", port);
  auto ip = client.Get("/ip");
  // The slash at the end and the query do not take part in the lookup; only the address in the
  // path does.
  auto known = client.Get("/geoip/127.0.0.1/?token=abc");
  auto unknown = client.Get("/geoip/10.0.0.1/");
  http.Stop();
  thread.join();
  ASSERT_TRUE(ip && known && unknown);
  EXPECT_EQ(ip->body, "127.0.0.1");
  EXPECT_EQ(known->status, 200);
  EXPECT_EQ(json::parse(known->body)["country"]["iso_code"], "US");
  EXPECT_EQ(unknown->status, 404);
}

TEST_F(BackendTest, AConsentUpdateIsRecordedAndAnswered) {
  const json data = {{"hasConsent", false}, {"advertisingId", "ad"}, {"isGdpr", true}, {"isAppleAppTracking", false}};
  const json answer = Call("updateconsent", Envelope(data));
  EXPECT_EQ(answer["result"], "SUCCESS") << answer;
  // The quotes around it match the path as a JSON string, so this finds the request's log line.
  EXPECT_NE(FileText("log.jsonl").find("\"updateconsent\""), std::string::npos);
}

}  // namespace

namespace {

TEST_F(BackendTest, ASignInTokenLogsInOnce) {
  const std::string token = Token("gp-once");
  const json data = {{"playerId", "gp-once"}, {"timeZone", "UTC"}, {"signInToken", token}};
  const json first = Call("login/googleplay", Envelope(data));
  ASSERT_EQ(first["result"], "SUCCESS") << first;
  // The signature, player and time are all still good; the token is refused only because it was
  // used before.
  const json again = Call("login/googleplay", Envelope(data));
  EXPECT_EQ(again["result"], "INVALID_ACCESS_TOKEN") << again;
  EXPECT_FALSE(again.contains("password"));
  // Also after a restart.
  Open(key_);
  // The restart kept the same key, so the token still verifies, and the refusal has to come from
  // the record of its use in the database.
  EXPECT_EQ(Call("login/googleplay", Envelope(data))["result"], "INVALID_ACCESS_TOKEN");
  // A fresh token for the same player signs in, even in the same millisecond.
  EXPECT_EQ(Login("gp-once")["result"], "SUCCESS");
  // The clock has not moved since the login before, so two tokens for the same player and time
  // must still differ from each other.
  EXPECT_EQ(Login("gp-once")["result"], "SUCCESS");
}

TEST_F(BackendTest, NamesThatHideOrTurnTextAreNotTaken) {
  // Some literals are split because a \x escape takes in every hex digit that follows: a "b"
  // directly after \xAA would become part of the escape.
  const std::pair<const char*, bool> cases[] = {
      {"Ann", true},
      {"\xC3\x85sa \xE2\x9D\x84", true},  // letters and symbols
      {"Ann\x01", false},
      {"Ann\x7F", false},
      {"Ann\xC2\x85", false},  // C0, DEL, C1
      {"\xE2\x80\xAE"
       "nnA",
       false},  // right-to-left override
      {"A\xE2\x80\xAA"
       "b",
       false},  // left-to-right embedding
      {"A\xE2\x81\xA6"
       "b",
       false},                   // left-to-right isolate
      {"A\xE2\x81\xA9", false},  // pop directional isolate
  };
  int i = 0;
  for (const auto& [name, kept] : cases) {
    const json login = Login("gp-name-" + std::to_string(i++), name);
    ASSERT_EQ(login["result"], "SUCCESS") << login;
    if (kept) {
      EXPECT_EQ(login["username"], name);
    } else {
      // The login itself succeeds and the player gets a name beginning with "Player". rfind with
      // position 0 looks only at the start of the string.
      EXPECT_EQ(login["username"].get<std::string>().rfind("Player", 0), 0u) << login["username"];
    }
  }
}

TEST_F(BackendTest, TheDatabaseAndRequestLogAreMadeOwnerOnly) {
  // A login writes to the database and the log, so all three files exist. The Backend stays open
  // because closing the last connection normally removes the WAL.
  Login("gp-1");
  for (const char* name : {"db.sqlite", "db.sqlite-wal", "log.jsonl"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / name).c_str(), &st), 0) << name;
    // The mask leaves the permission bits and drops the file type, so 0600 means read and write
    // for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

}  // namespace

namespace {

// The WAL is copied back and emptied while the server runs, not left to grow with every write.
TEST(BackendWal, IsEmptiedWhileTheServerRuns) {
  testkit::TempDir dir("wal");
  const auto key = servertest::RandomKey();
  Backend::Options options{(dir / "db.sqlite").string(), "", {}, key, {}};
  // A short interval, so the background checkpoint comes round many times within the test's
  // waiting time.
  options.checkpointEvery = std::chrono::milliseconds(10);
  Backend backend(options);
  glimra::server::RegisterCoreEndpoints(backend);
  for (int i = 0; i < 50; ++i) {
    const std::string id = "gp-" + std::to_string(i);
    // This Backend was given no clock, so the token takes its time from Now() and the two agree.
    const std::string text =
        servertest::Envelope(
            {{"playerId", id}, {"signInToken", servertest::TokenFor(key, "googleplay", id, backend.Now())}})
            .dump();
    ASSERT_NE(backend.Handle("login/googleplay", &text, {}).body.find("SUCCESS"), std::string::npos);
  }
  const auto wal = dir / "db.sqlite-wal";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the file to shrink to nothing, since an ordinary SQLite checkpoint copies the pages
  // back but leaves the WAL at its size. The deadline turns a checkpoint that never comes into a
  // failed check instead of a hang.
  while (std::filesystem::file_size(wal) > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
}

}  // namespace

namespace {

// Large writes beside steady readers, with no background checkpoint at all (request connections
// leave it to one): the WAL never passes its limit, since the writer empties it as it grows.
TEST(BackendWal, StaysUnderItsLimitUnderLargeWritesAndSteadyReaders) {
  using glimra::server::Database;
  testkit::TempDir dir("walload");
  const std::string path = (dir / "db.sqlite").string();
  Database writer(path, Database::Sharing::OneThreadAtATime);
  // Turns off SQLite's own checkpointing on commit, so it cannot be what keeps the WAL small.
  writer.SetAutoCheckpoint(false);
  // The table has to exist before the readers start, because they prepare a query on it straight
  // away.
  writer.Exec("CREATE TABLE blobs (data BLOB)");
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      // Each reader opens a connection inside its own thread, as this sharing mode allows one
      // thread at a time.
      Database reader(path, Database::Sharing::OneThreadAtATime);
      reader.SetAutoCheckpoint(false);
      while (!stop) {
        // The statement ends with each round and its read snapshot with it. A snapshot held open
        // would keep the WAL from being emptied.
        auto st = reader.Prepare("SELECT count(*) FROM blobs");
        st.Step();
      }
    });
  const std::string blob(2u << 20, 'b');
  std::uintmax_t largest = 0;
  for (int i = 0; i < 80; ++i) {  // 160 MiB written
    // The blob is bound in place, so it must outlive the statement, as it does by being declared
    // outside the loop. Insert and delete are separate transactions, so each round's 2 MiB is
    // committed to the WAL before the rows go.
    writer.Transaction([&] { writer.Prepare("INSERT INTO blobs VALUES (?1)").BindBlobInPlace(1, blob).Run(); });
    writer.Transaction([&] { writer.Prepare("DELETE FROM blobs").Run(); });
    // Measured after each round, because a look at the end alone would miss a WAL that had grown
    // large and then been emptied.
    largest = std::max(largest, std::filesystem::file_size(path + "-wal"));
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_LT(largest, static_cast<std::uintmax_t>(Database::kJournalSizeLimit));
}

}  // namespace
