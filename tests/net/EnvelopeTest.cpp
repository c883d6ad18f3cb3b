// The request envelope, the wire form of records and the form built around them.

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "net/Json.h"
#include "net/endpoints/LoginRecords.h"

namespace {

using ZarnNet::ZNRequestHandler;

// Pins the exact text and parts a request is sent as. The Envelope tests build requests through
// ZNRequestHandler and check keys, parts and addresses, while the WireRecords tests take a local
// record through ToJson and FromJson. The first group reads and sets shared state, namely the
// credential in Net() and the backend URL, so it runs on the NetTest fixture; the second needs
// neither and uses plain TEST.
class Envelope : public nettest::NetTest {};

TEST_F(Envelope, SignedOutCarriesNullCredentialInFixedKeyOrder) {
  ZarnNet::API::LoginGooglePlayRequest request;
  request.playerId = "p";
  const auto envelope = ZNRequestHandler::MakeEnvelope(ZarnNet::Json::ToJson(request));
  // Comparing the dumped text and not parsed values makes the key order part of the check. Fields
  // left unset still go out, as empty strings.
  EXPECT_EQ(envelope.dump(),
            R"({"version":"1.0","game":"glimra-release","gameVersion":"1.4.12.2149","platform":"android",)"
            R"("userId":null,"password":null,"data":{"playerId":"p","name":"","timeZone":"","signInToken":""}})");
}

TEST_F(Envelope, SignedInCarriesTheCredentialAndEmptyDataIsAnObject) {
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>();
  ZarnNet::Net().credential->userId = "u7";
  ZarnNet::Net().credential->password = "s3cret";
  const auto form = ZNRequestHandler::MakeParameters(ZarnNet::EmptyParameter{}, "getservertime");
  // An assertion that stops the test, because the next lines index the first field.
  ASSERT_EQ(form.fields().size(), 1u);
  EXPECT_EQ(form.fields()[0].first, "json");
  const auto sent = nlohmann::json::parse(*form.fields()[0].second);
  EXPECT_EQ(sent["userId"], "u7");
  EXPECT_EQ(sent["password"], "s3cret");
  // Both checks are needed: empty() is also true for a JSON null, and the data must go out as {}.
  EXPECT_TRUE(sent["data"].is_object());
  EXPECT_TRUE(sent["data"].empty());
}

TEST_F(Envelope, FilesBecomeBinaryPartsAndTheLastOfANameWins) {
  // The second "blob" takes over the place of the first: the result is "blob" with {4}, then
  // "level", and {1, 2} is gone.
  std::vector<ZarnNet::ZNFile> files = {{"blob", {1, 2}}, {"level", {3}}, {"blob", {4}}};
  const auto form = ZNRequestHandler::MakeParameters(ZarnNet::EmptyParameter{}, "x", files);
  ASSERT_EQ(form.data().size(), 2u);
  EXPECT_EQ(form.data()[0].first, "blob");
  EXPECT_EQ(*form.data()[0].second, std::vector<std::uint8_t>{4});
  EXPECT_EQ(form.data()[1].first, "level");
}

TEST_F(Envelope, BaseAddressAndFullAddresses) {
  engine::Application::SetBackendUrl("http://127.0.0.1:9000");
  EXPECT_EQ(ZNRequestHandler::GetUrlFromServletPath("getservertime"), "http://127.0.0.1:9000/getservertime");
  EXPECT_EQ(ZNRequestHandler::GetUrlFromServletPath("https://up.example/_ah/upload/1"),
            "https://up.example/_ah/upload/1");
  // Scheme, host and port must all agree. The last address holds the base only inside its query,
  // so a substring search would give the wrong answer.
  EXPECT_TRUE(ZNRequestHandler::IsBackendAddress("http://127.0.0.1:9000/_ah/upload/x"));
  EXPECT_FALSE(ZNRequestHandler::IsBackendAddress("http://127.0.0.1:9001/_ah/upload/x"));
  EXPECT_FALSE(ZNRequestHandler::IsBackendAddress("https://127.0.0.1:9000/x"));
  EXPECT_FALSE(ZNRequestHandler::IsBackendAddress("http://evil.example/?http://127.0.0.1:9000/"));
}

struct Sample {
  enum class Kind { Alpha, Beta };
  std::int64_t big = 0;
  std::optional<std::string> maybe;
  std::vector<std::uint8_t> bytes;
  std::map<std::string, int> counts;
  Kind kind = Kind::Alpha;
  // The order of this list is the order of the keys in the dumped text below.
  ZN_FIELDS(big, maybe, bytes, counts, kind)
};

}  // namespace

// Names are matched to enumerators by position, so a new enumerator needs its name at the same
// place; the number 1 reads back as Beta.
ZN_ENUM_NAMES(Sample::Kind, "Alpha", "Beta")

namespace {

ZN_RECORD_JSON(Sample)

TEST(WireRecords, WriteNullsAndNamesAndReadBack) {
  Sample s;
  // This is 2^53 + 1; a detour through a double would give 9007199254740992.
  s.big = 9007199254740993;  // not exact as a double
  // Bytes travel as base64: 00 FF 07 splits into the six-bit groups 0, 15, 60 and 7, which are A,
  // P, 8 and H.
  s.bytes = {0, 255, 7};
  s.counts = {{"a", 1}};
  s.kind = Sample::Kind::Beta;
  const auto j = ZarnNet::Json::ToJson(s);
  EXPECT_EQ(j.dump(), R"({"big":9007199254740993,"maybe":null,"bytes":"AP8H","counts":{"a":1},"kind":"Beta"})");
  const auto back = ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(j.dump()));
  EXPECT_EQ(back.big, s.big);
  EXPECT_FALSE(back.maybe);
  EXPECT_EQ(back.bytes, s.bytes);
  EXPECT_EQ(back.counts, s.counts);
  EXPECT_EQ(back.kind, Sample::Kind::Beta);
}

TEST(WireRecords, ReadingAcceptsOtherCaseNumbersAsTextAndEnumNumbers) {
  // "BIG" finds the field big, the text "42" becomes a number and 1 selects the second enumerator.
  // The absent bytes and counts are no error.
  const auto s = ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(R"({"BIG":"42","kind":1,"maybe":"x"})"));
  EXPECT_EQ(s.big, 42);
  EXPECT_EQ(s.kind, Sample::Kind::Beta);
  EXPECT_EQ(s.maybe, "x");
  // Nothing is cut to fit: "4x2" must not become 4, nor 1.5 become 1.
  EXPECT_THROW(ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(R"({"big":"4x2"})")), ZarnNet::Json::ReadError);
  EXPECT_THROW(ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(R"({"big":1.5})")), ZarnNet::Json::ReadError);
  EXPECT_THROW(ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(R"({"bytes":"@@@"})")), ZarnNet::Json::ReadError);
}

TEST(WireRecords, TypeErrorsNameTheFieldAndKindButNeverQuoteTheValue) {
  // The text starts with digits, so a reader that accepted a numeric prefix would return 17 here
  // and not throw.
  const std::string secret = "17.s3cr3tSessionValue0123456789";
  struct Case {
    std::string json;
    std::string expected;  // the message, whole
  };
  // The path names the record's field and goes no deeper: a bad value under "a" in the map is
  // reported as 'counts'.
  for (const Case& c : {
           Case{R"({"big":")" + secret + R"("})", "Error converting a text to type 'number'. Path 'big'"},
           Case{R"({"kind":")" + secret + R"("})", "Error converting a text to type 'enumeration'. Path 'kind'"},
           Case{R"({"maybe":{"pw":")" + secret + R"("}})", "Error converting an object to type 'string'. Path 'maybe'"},
           Case{R"({"bytes":[")" + secret + R"("]})", "Error converting a list to type 'bytes'. Path 'bytes'"},
           Case{R"({"counts":{"a":")" + secret + R"("}})", "Error converting a text to type 'number'. Path 'counts'"},
           Case{R"({"big":true})", "Error converting a boolean to type 'number'. Path 'big'"},
       }) {
    try {
      ZarnNet::Json::FromJson<Sample>(nlohmann::json::parse(c.json));
      // Reached when nothing was thrown; without it such a case would pass unnoticed.
      ADD_FAILURE() << c.json << " was read";
    } catch (const ZarnNet::Json::ReadError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message, c.expected) << c.json;
      EXPECT_EQ(message.find("s3cr3t"), std::string::npos) << message;
    }
  }
}

TEST(WireRecords, SecretKeysInAnyCaseAndSpelling) {
  for (const char* key : {"password", "pw", "PW", "pwd", "newPw", "user_pass", "sessionKey", "session_key",
                          "SESSION-ID", "accessToken", "id_token", "clientSecret", "apiKey", "privateKey", "signature",
                          "Cookie", "credential", "Authorization", "auth"}) {
    EXPECT_TRUE(ZarnNet::Json::IsSecretKey(key)) << key;
  }
  // Near misses: "authentication" begins with "auth" and "passengers" with "pass", while "key"
  // alone is no secret although "apiKey" is.
  for (const char* key : {"userId", "username", "authentication", "key", "levelId", "serverTime", "result",
                          "hasAttachedGooglePlay", "power", "passengers", "keys", "pinned"}) {
    EXPECT_FALSE(ZarnNet::Json::IsSecretKey(key)) << key;
  }
}

}  // namespace
