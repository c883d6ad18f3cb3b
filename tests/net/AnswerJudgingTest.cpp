// How the text of an answer becomes a typed response or a failure.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "net/Json.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/LoginRecords.h"
#include "shared/ServicesScope.h"

namespace {

using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;
using ZarnNet::ZNRequestHandler;

// Builds the reader that JudgeAnswer uses on a body: it makes a T, fills it and returns it as the
// common base. Parse errors are not caught here, so JudgeAnswer has to turn them into a failure.
// Since the object really is a T, a test may cast the response back.
template <typename T>
ZNRequestHandler::Reader ReaderOf() {
  return [](const ZarnNet::Json::Reader& j) -> std::shared_ptr<ZarnNet::ResponseBase> {
    auto r = std::make_shared<T>();
    ZarnNet::Json::Read(j, *r);
    return r;
  };
}

struct AnswerCase {
  const char* name;
  std::string text;
  std::optional<ResponseStatus> failure;  // none: success
  std::string message;                    // expected failure message ("*": any non-empty)
};

class AnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTable, JudgesTheBody) {
  const AnswerCase& c = GetParam();
  engine::LogCapture log;
  auto judged = ZNRequestHandler::JudgeAnswer(c.text, "getservertime", ReaderOf<ZarnNet::EmptyResponse>());
  if (!c.failure) {
    // The streamed text is evaluated only when the assertion fails, so the empty failure is not
    // dereferenced on success.
    ASSERT_FALSE(judged.failure) << judged.failure->errorMessage;
    ASSERT_TRUE(judged.response);
    EXPECT_EQ(judged.response->result, ResponseStatus::SUCCESS);
    return;
  }
  ASSERT_TRUE(judged.failure);
  EXPECT_FALSE(judged.response);
  EXPECT_EQ(judged.failure->result, *c.failure);
  if (c.message == "*") {
    EXPECT_FALSE(judged.failure->errorMessage.empty());
  } else {
    EXPECT_EQ(judged.failure->errorMessage, c.message);
  }
}

// HTML and outage texts are matched in any letter case, HTML also behind leading blanks; another
// tag goes on to the JSON reader and fails there. A body that parses but has no result is still a
// failure. 9223372036854775808 is 2 to the 63rd, one more than a signed 64-bit integer holds. The
// NUL case needs its explicit length, since the constructor without one stops at the NUL: 35
// characters of JSON, the NUL and two more make 38. The case names become test names, so they must
// be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTable,
    ::testing::Values(
        AnswerCase{"Empty", "", ResponseStatus::INVALID_RESPONSE, "The server response was null or empty"},
        AnswerCase{"HtmlInCapitals", "   <HTML><HEAD><TITLE>502</TITLE></HEAD></HTML>",
                   ResponseStatus::WEBREQUEST_ERROR, "Got HTML but expected JSON"},
        AnswerCase{"Doctype", "\r\n<!DOCTYPE html><html></html>", ResponseStatus::WEBREQUEST_ERROR,
                   "Got HTML but expected JSON"},
        AnswerCase{"OtherTagIsNotHtml", "<answer>1</answer>", ResponseStatus::FAILED, "*"},
        AnswerCase{"ServiceUnavailableLowerCase", "service unavailable, try later", ResponseStatus::WEBREQUEST_ERROR,
                   "Service Unavailable"},
        AnswerCase{"ForbiddenMixedCase", "FoRbIdDeN", ResponseStatus::WEBREQUEST_ERROR, "Service Unavailable"},
        AnswerCase{"ResultAsName", R"({"serverTime":5,"result":"SUCCESS"})", std::nullopt, ""},
        AnswerCase{"ResultAsNumber", R"({"serverTime":5,"result":1})", std::nullopt, ""},
        AnswerCase{"ResultNameAnyCase", R"({"serverTime":5,"result":"success"})", std::nullopt, ""},
        AnswerCase{"NoResult", R"({"serverTime":5})", ResponseStatus::INVALID_RESPONSE, ""},
        AnswerCase{"ServerFailure", R"({"serverTime":5,"result":"OLD_VERSION","errorMessage":"Please update"})",
                   ResponseStatus::OLD_VERSION, "Please update"},
        AnswerCase{"TruncatedBody", R"({"serverTime":5,"result":"SUCC)", ResponseStatus::FAILED, "*"},
        AnswerCase{"WrongFieldType", R"({"serverTime":{"a":1},"result":"SUCCESS"})", ResponseStatus::FAILED, "*"},
        // A whole float is taken for an integer field, one beyond the field's range never.
        AnswerCase{"WholeFloatTime", R"({"serverTime":5.0,"result":"SUCCESS"})", std::nullopt, ""},
        AnswerCase{"TimeBeyondItsType", R"({"serverTime":1e300,"result":"SUCCESS"})", ResponseStatus::FAILED, "*"},
        AnswerCase{"TimeAtTwoTo63", R"({"serverTime":9223372036854775808.0,"result":"SUCCESS"})",
                   ResponseStatus::FAILED, "*"},
        AnswerCase{"NotAnObject", R"([1,2,3])", ResponseStatus::FAILED, "*"},
        // The reader would stop at the NUL and take the answer before it.
        AnswerCase{"RunsOnAfterANul", std::string("{\"serverTime\":5,\"result\":\"SUCCESS\"}\0{}", 38),
                   ResponseStatus::FAILED, "The server response is not one JSON value: it runs on after a NUL byte"},
        AnswerCase{"UnknownResultName", R"({"serverTime":5,"result":"MAYBE"})", ResponseStatus::FAILED, "*"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnswerJudging, EscapedCharactersReachTheRecordDecoded) {
  const std::string text =
      R"({"serverTime":1,"result":"SUCCESS","userId":"u1","username":"Jos\u00e9 \u00c5sa","name":"plain"})";
  auto judged = ZNRequestHandler::JudgeAnswer(text, "login/googleplay", ReaderOf<ZarnNet::API::LoginResponse>());
  ASSERT_TRUE(judged.response);
  auto login = std::static_pointer_cast<ZarnNet::API::LoginResponse>(judged.response);
  // The escape \x85 ends before the s only because s is not a hex digit; a letter from a to f
  // there would be drawn into the escape.
  EXPECT_EQ(login->username, "Jos\xC3\xA9 \xC3\x85sa");
  EXPECT_EQ(login->name, "plain");
}

TEST(AnswerJudging, SuccessHandsTheServerTimeOnAndFailureDoesNot) {
  // Declared before services, whose callback writes to it by reference, so that it outlives the
  // callback.
  std::vector<std::int64_t> seen;
  ServicesScope<ZarnNet::NetServices> services([&](ZarnNet::NetServices& s) {
    s.onServerTime = [&](ZarnNet::UtcTime t) { seen.push_back(t.time_since_epoch().count()); };
  });
  ZNRequestHandler::JudgeAnswer(R"({"serverTime":1700000000000,"result":"SUCCESS"})", "getservertime",
                                ReaderOf<ZarnNet::EmptyResponse>());
  // The failed answer carries a later time than the first, so handing it on would show up as a
  // second entry.
  auto failed = ZNRequestHandler::JudgeAnswer(R"({"serverTime":1800000000000,"result":"OLD_VERSION"})", "getservertime",
                                              ReaderOf<ZarnNet::EmptyResponse>());
  EXPECT_EQ(seen, std::vector<std::int64_t>{1700000000000});
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(failed.failure->result, ResponseStatus::OLD_VERSION);
}

// The record reads without trouble and then throws from its load hook, so the failure cannot come
// from parsing; the text of the exception becomes the error message.
struct ThrowingLoad : ZarnNet::ResponseBase {
  void OnLoad() override { throw std::runtime_error("half a record"); }
};

TEST(AnswerJudging, ALoadHookThatThrowsFails) {
  engine::LogCapture log;
  auto judged = ZNRequestHandler::JudgeAnswer(R"({"serverTime":1,"result":"SUCCESS"})", "x", ReaderOf<ThrowingLoad>());
  ASSERT_TRUE(judged.failure);
  EXPECT_EQ(judged.failure->result, ResponseStatus::FAILED);
  EXPECT_EQ(judged.failure->errorMessage, "half a record");
}

TEST(AnswerJudging, AMalformedAnswerIsLoggedWithoutItsSecrets) {
  engine::LogCapture log;
  const std::string secret = "17.0123456789abcdef0123456789abcdef";
  // The value is added after its opening quote with no closing quote or brace, so the JSON is cut
  // off inside it; redaction has to work on text that cannot be parsed.
  const std::string text = R"({"serverTime":1,"result":"SUCCESS","userId":"u1","password":")" + secret;
  auto judged = ZNRequestHandler::JudgeAnswer(text, "https://backend.test/_ah/upload/abc",
                                              ReaderOf<ZarnNet::API::LoginResponse>());
  ASSERT_TRUE(judged.failure);
  EXPECT_EQ(judged.failure->result, ResponseStatus::FAILED);
  // Only the part after the first three characters is searched for, so a leak is found even if the
  // short prefix were dropped.
  EXPECT_EQ(judged.failure->errorMessage.find(secret.substr(3)), std::string::npos);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0].text;
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  // A search with rfind from position 0 can match only at the start, so this checks how the line
  // begins.
  EXPECT_EQ(line.rfind("Illegal JSON sequence: '", 0), 0u) << line;
  EXPECT_NE(line.find("Blobstore Upload URL"), std::string::npos) << line;
  EXPECT_NE(line.find("<redacted>"), std::string::npos) << line;
  EXPECT_EQ(line.find(secret.substr(3)), std::string::npos) << line;
}

TEST(AnswerJudging, LoggableAnswerRedactsEverySecretValueWhateverItsKind) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The whole value of a secret key is replaced, and such a key is also found inside ordinary
  // objects. Brackets within strings do not count: the "}" in the token value must not end it, or
  // the rest would show. Blanks around the colon are dropped while those after the value stay, as
  // the Password case shows. A value cut off by the end of the text still gets the complete quoted
  // marker, but no closing brace is added.
  for (const Case& c : {
           Case{R"({"pw":"hunter2","userId":"u1"})", R"({"pw":"<redacted>","userId":"u1"})"},
           Case{R"({"sessionKey":"9.abc","x":1})", R"({"sessionKey":"<redacted>","x":1})"},
           Case{R"({"pw":123456,"x":1})", R"({"pw":"<redacted>","x":1})"},
           Case{R"({"Password" : true })", R"({"Password":"<redacted>" })"},
           Case{R"({"token":{"a":"hunter2","b":["}",{"c":1}]},"x":2})", R"({"token":"<redacted>","x":2})"},
           Case{R"({"secret":["hunter2",["x"]],"y":"z"})", R"({"secret":"<redacted>","y":"z"})"},
           Case{R"({"data":{"credential":{"password":"hunter2"}},"ok":1})",
                R"({"data":{"credential":"<redacted>"},"ok":1})"},
           // Cut answers: the secret runs to the end of the text.
           Case{R"({"result":"SUCCESS","pw":"hunter)", R"({"result":"SUCCESS","pw":"<redacted>")"},
           Case{R"({"sessionKey":{"a":"hunter2")", R"({"sessionKey":"<redacted>")"},
           Case{R"({"pw":)", R"({"pw":"<redacted>")"},
           // A secret word as a value, not a key, is ordinary text.
           Case{R"({"field":"password","n":1})", R"({"field":"password","n":1})"},
       }) {
    const std::string shown = ZNRequestHandler::LoggableAnswer(c.text);
    EXPECT_EQ(shown, c.expected) << c.text;
    // Searches without the final digit, because one of the cut cases ends before it.
    EXPECT_EQ(shown.find("hunter"), std::string::npos) << shown;
  }
}

TEST(AnswerJudging, LoggableAnswerOfAHugeAnswerIsCutWithoutReadingItAll) {
  // A deeply nested, long answer: no recursion on the text, and only the first characters shown.
  std::string text = R"({"a":")" + std::string(200000, 'x') + R"(","token":)";
  for (int i = 0; i < 100000; ++i) text += "[";
  // The 128 characters shown end inside the run of x, long before the token key.
  const std::string shown = ZNRequestHandler::LoggableAnswer(text);
  EXPECT_EQ(shown.size(), 128u);
  std::string deep = R"({"token":)";
  // None of the outer arrays is ever closed, so the value of token runs to the end and the inner
  // pw keys vanish with it; what remains is the key and the marker, without a closing brace.
  for (int i = 0; i < 100000; ++i) deep += "[{\"pw\":\"hunter2\"},";
  EXPECT_EQ(ZNRequestHandler::LoggableAnswer(deep), R"({"token":"<redacted>")");
}

TEST(AnswerJudging, LoggableAnswerKeepsOrdinaryTextAndCutsIt) {
  EXPECT_EQ(ZNRequestHandler::LoggableAnswer(R"({"name":"a"})"), R"({"name":"a"})");
  EXPECT_EQ(ZNRequestHandler::LoggableAnswer(std::string(300, 'x')).size(), 128u);
  // The escaped quote belongs to the value. Ending the value there would leave the rest of it in
  // the loggable text.
  EXPECT_EQ(ZNRequestHandler::LoggableAnswer(R"({"accessToken" : "t\"ok", "x":1})"),
            R"({"accessToken":"<redacted>", "x":1})");
}

struct DownloadCase {
  const char* name;
  std::string body;
  std::optional<ResponseStatus> failure;  // none: a file named "blob" with the whole body
  std::string message;
  bool doesNotExist = false;
};

class DownloadTable : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(DownloadTable, JudgesTheBody) {
  const DownloadCase& c = GetParam();
  engine::LogCapture log;
  // Built from iterators, so bytes after a NUL in the body are kept.
  auto judged = ZNRequestHandler::JudgeDownload(std::vector<std::uint8_t>(c.body.begin(), c.body.end()));
  if (!c.failure) {
    ASSERT_FALSE(judged.failure) << judged.failure->errorMessage;
    ASSERT_TRUE(judged.file);
    EXPECT_EQ(judged.file->name, "blob");
    EXPECT_EQ(std::string(judged.file->data.begin(), judged.file->data.end()), c.body);
    return;
  }
  ASSERT_TRUE(judged.failure);
  EXPECT_EQ(judged.failure->result, *c.failure);
  EXPECT_EQ(judged.failure->errorMessage, c.message);
  EXPECT_EQ(judged.failure->doesNotExist, c.doesNotExist);
}

// A brace at the start does not make a body a failure record: if the rest is not JSON, it is kept
// as file data. A real record is recognised even behind leading blanks, and its doesNotExist flag
// is handed on. The binary bodies need explicit lengths: 12 takes the 11 written characters and
// the final NUL of the literal, and 10 reaches past the NUL in the middle of Bytes.
INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadTable,
    ::testing::Values(
        DownloadCase{"Empty", "", ResponseStatus::INVALID_RESPONSE, "The server response was null or empty"},
        DownloadCase{"HtmlErrorPage", "<html><body>Error</body></html>", ResponseStatus::WEBREQUEST_ERROR,
                     "The server encountered an error and could not complete your request. Please try again in 30 "
                     "seconds."},
        DownloadCase{"FailureRecord",
                     R"(  {"serverTime":3,"result":"FAILED","errorMessage":"gone","doesNotExist":true})",
                     ResponseStatus::FAILED, "gone", true},
        DownloadCase{"BraceButNotJson", std::string("{\x01\x02\x03 binary", 12), std::nullopt, ""},
        DownloadCase{"Bytes", std::string("\x0A\x55\xFA\xCE\x00\x05rest", 10), std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestFailureText, ShowsNoConnectionOrResultAndMessage) {
  // A web request error gives a fixed text and hides its own message; the FAILED case shows the
  // name of the result and the message.
  EXPECT_EQ(RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "WebRequest: Aborted").ToString(), "No connection");
  EXPECT_EQ(RequestFailure(ResponseStatus::FAILED, "m").ToString(), "FAILED: m");
}

}  // namespace
