// Real exchanges on loopback: the game's client against glimra-server, and the transport
// against a scripted server for status codes, forms, aborts and time-outs.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "NetTestSupport.h"
#include "foundation/FoundationServices.h"
#include "foundation/time/TimeUtil.h"
#include "net/FoundationHooks.h"
#include "net/HTTPRequestHandler.h"
#include "net/Json.h"
#include "net/RequestLimits.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "race/replay/Replay.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"

namespace {

using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;

// Collects the outcome of one promise.
template <typename T>
struct Outcome {
  // Both stay empty until the promise settles; a null pointer as the value still counts as
  // settled, since the optional then holds it.
  std::optional<T> value;
  std::optional<RequestFailure> failure;
  bool settled() const { return value.has_value() || failure.has_value(); }
  // The handlers keep `this`, so the Outcome must stay in place and alive for as long as the
  // promise can still settle.
  void Watch(Tessolt::Promise<T> p) {
    p.Fail([this](const RequestFailure& f) { failure = f; });
    p.Done([this](const T& v) { value = v; });
  }
};

// Expects one JSON document on each line. A missing file gives an empty list, and a line that does
// not parse throws, which fails the calling test.
std::vector<nlohmann::json> ReadLog(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A request record whose one text field can be made as large as a test needs.
struct PaddedRequest {
  std::string pad;
  ZN_FIELDS(pad)
};
ZN_RECORD_JSON(PaddedRequest)

class WithServer : public nettest::NetTest {
 protected:
  // The server and the local sign-in provider share a key the suite makes.
  static void SetUpTestSuite() {
    keyDir_ = new testkit::TempDir("signin");
    const auto keyFile = *keyDir_ / "signin.key";
    // The temporary stream is closed at the end of this statement, so the key is wholly on disk
    // before the provider and the server are given its path.
    std::ofstream(keyFile) << "suite-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    ::chmod(keyFile.c_str(), 0600);
    provider_ = new platform::LocalSignInProvider(platform::SignInKey::FromFile(keyFile.string()));
    server_ = new testkit::ServerProcess({"--signin-key-file", keyFile.string()});
  }
  // The server goes first and the directory last, because the key file that the server was started
  // with lies in that directory.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete provider_;
    provider_ = nullptr;
    delete keyDir_;
  }
  // The base fixture is set up before the backend address is set. A failed assertion here keeps
  // the test body from running against a server that is not there.
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_GT(server_->port(), 0) << "glimra-server did not start";
    engine::Application::SetBackendUrl(server_->url());
  }

  // Logs in with a token made for the same player id and runs frames until the promise settles. It
  // returns null when the login failed, after recording the message, so callers must assert the
  // result before using it.
  std::shared_ptr<ZarnNet::API::LoginResponse> Login(const std::string& playerId, const std::string& name) {
    Outcome<std::shared_ptr<ZarnNet::API::LoginResponse>> login;
    login.Watch(ZarnNet::API::LoginGooglePlay::SendRequest(listener_, [&](ZarnNet::API::LoginGooglePlayRequest& r) {
      r.playerId = playerId;
      r.name = name;
      r.timeZone = "Europe/Oslo";
      r.signInToken = provider_->SignIn(platform::SignInProviders::kGooglePlay, playerId);
    }));
    EXPECT_TRUE(testkit::Pump([&] { return login.settled(); }));
    if (login.failure) ADD_FAILURE() << login.failure->errorMessage;
    return login.value.value_or(nullptr);
  }

  // One server process serves the whole suite, so its accounts and its request log carry over from
  // test to test. Tests therefore look at the last log line, compare line counts, or use names of
  // their own.
  static testkit::ServerProcess* server_;
  static platform::LocalSignInProvider* provider_;
  static testkit::TempDir* keyDir_;
};

testkit::ServerProcess* WithServer::server_ = nullptr;
platform::LocalSignInProvider* WithServer::provider_ = nullptr;
testkit::TempDir* WithServer::keyDir_ = nullptr;

TEST_F(WithServer, ALoginWithoutTheProvidersTokenIsRefused) {
  // The first token is empty; the second is genuine but was issued for "gp-other", while the
  // request names a different player. Both must end in the same refusal.
  for (const std::string& token :
       {std::string(), provider_->SignIn(platform::SignInProviders::kGooglePlay, "gp-other")}) {
    Outcome<std::shared_ptr<ZarnNet::API::LoginResponse>> login;
    login.Watch(ZarnNet::API::LoginGooglePlay::SendRequest(listener_, [&](ZarnNet::API::LoginGooglePlayRequest& r) {
      r.playerId = "gp-victim";
      r.signInToken = token;
    }));
    ASSERT_TRUE(testkit::Pump([&] { return login.settled(); }));
    ASSERT_TRUE(login.failure);
    EXPECT_EQ(login.failure->result, ResponseStatus::INVALID_ACCESS_TOKEN) << login.failure->errorMessage;
  }
  // The last line belongs to the second attempt, whose token was not empty, so the log has
  // replaced a real one.
  const auto log = ReadLog(server_->requestLog());
  EXPECT_EQ(log.back()["data"]["signInToken"], "<redacted>");
}

TEST_F(WithServer, LargeRequestsArriveAndOnesOverTheLimitAreRefusedBeforeSending) {
  PaddedRequest large;
  // 1,048,576 characters become 3,145,728 bytes, as each '{' is written as %7B.
  large.pad.assign(1u << 20, '{');  // escaped to three bytes each in the form
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> served;
  served.Watch(
      ZarnNet::ZNRequestHandler::Post<PaddedRequest, ZarnNet::EmptyResponse>(listener_, "getservertime", large));
  ASSERT_TRUE(testkit::Pump([&] { return served.settled(); }));
  // The streamed text is evaluated only if the check fails; the promise has settled by then, so a
  // missing value means that `failure` is set.
  EXPECT_TRUE(served.value) << served.failure->errorMessage;

  // Taken before the two refused requests and compared at the end, since earlier tests have
  // already filled the log.
  const std::size_t logged = ReadLog(server_->requestLog()).size();
  // Rounding down and adding one is enough for any limit: with a limit of 10 it gives 4
  // characters, which are 12 bytes escaped. Unescaped, the text is only about a third of the
  // limit, so the refusal must go by the encoded size.
  large.pad.assign(ZarnNet::kMaxRequestBytes / 3 + 1, '{');
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> refused;
  refused.Watch(
      ZarnNet::ZNRequestHandler::Post<PaddedRequest, ZarnNet::EmptyResponse>(listener_, "getservertime", large));
  // Read before any frame has run: a refused request must not have opened a transfer even for a
  // moment.
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  ASSERT_TRUE(testkit::Pump([&] { return refused.settled(); }, 3));
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(refused.failure->result, ResponseStatus::WRONG_PARAMETERS);
  EXPECT_EQ(refused.failure->errorMessage, ZarnNet::RequestTooLargeMessage());

  // A file part counts too.
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> file;
  // The file alone is as large as the limit, and the envelope sent beside it takes the total above
  // it.
  file.Watch(ZarnNet::ZNRequestHandler::Post<ZarnNet::EmptyResponse>(
      listener_, "getservertime", false,
      {ZarnNet::ZNFile{"blob", std::vector<std::uint8_t>(ZarnNet::kMaxRequestBytes)}}));
  ASSERT_TRUE(testkit::Pump([&] { return file.settled(); }, 3));
  ASSERT_TRUE(file.failure);
  EXPECT_EQ(file.failure->result, ResponseStatus::WRONG_PARAMETERS);
  EXPECT_EQ(ReadLog(server_->requestLog()).size(), logged) << "a refused request reached the server";
}

TEST_F(WithServer, ServerTimeReachesTheClockAndTheRequestIsLogged) {
  // A list and not a single value, so that a second notification for the same answer would show in
  // the size check below.
  std::vector<ZarnNet::UtcTime> times;
  netServices->onServerTime = [&](ZarnNet::UtcTime t) { times.push_back(t); };
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> answer;
  answer.Watch(ZarnNet::API::GetServerTime::SendRequest(listener_));
  ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }));
  ASSERT_TRUE(answer.value) << answer.failure->errorMessage;
  EXPECT_EQ((*answer.value)->result, ResponseStatus::SUCCESS);
  ASSERT_EQ(times.size(), 1u);
  // The two counts are compared unscaled: the hook's time must tick in the same unit as the number
  // in the response.
  EXPECT_EQ(times[0].time_since_epoch().count(), (*answer.value)->serverTime);
  EXPECT_GT((*answer.value)->serverTime, 1'600'000'000'000);
  const auto log = ReadLog(server_->requestLog());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()["path"], "getservertime");
  // No credential was set in this test, so the envelope carried a null user id and the server
  // logged it as such.
  EXPECT_TRUE(log.back()["userId"].is_null());
}

TEST_F(WithServer, TheSharedClockAsksAndLearnsTheServerTime) {
  // The clock's state outlives a test. It is cleared here so that an earlier answer cannot satisfy
  // the final check, and again at the end so that later tests start without a known time.
  ZarnothUtils::TimeUtil::ResetState();
  ZarnNet::NetServices::Edit([](auto& s) { ZarnNet::GlobalSettings::FillNetServices(s); });
  ZarnothUtils::FoundationServices::Edit([](auto& s) { ZarnNet::FillFoundationServices(s); });
  // Confirms that the time is unknown before the request, so the same question afterwards shows
  // what the request itself brought.
  ASSERT_FALSE(ZarnothUtils::TimeUtil::hasServerTime());
  bool known = false;
  ZarnothUtils::GetServerTimeSpamProtected::SendRequest(listener_).Done([&] { known = true; });
  ASSERT_TRUE(testkit::Pump([&] { return known; }));
  EXPECT_TRUE(ZarnothUtils::TimeUtil::hasServerTime());
  const auto log = ReadLog(server_->requestLog());
  EXPECT_EQ(log.back()["path"], "getservertime");
  // Takes the hooks out again, because they were installed for the process and not for this test
  // alone.
  ZarnothUtils::FoundationServices::Install({});
  ZarnothUtils::TimeUtil::ResetState();
}

TEST_F(WithServer, SignInThenSignedRequestsAndAWrongPasswordIsRefused) {
  auto login = Login("gp-signin", "Aurora");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->username, "Aurora");
  EXPECT_TRUE(login->hasAttachedGooglePlay);
  EXPECT_FALSE(login->password.empty());

  // From here on each request is signed, because the envelope takes the user id and password from
  // this shared credential.
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> signedIn;
  signedIn.Watch(ZarnNet::API::GetServerTime::SendRequest(listener_));
  ASSERT_TRUE(testkit::Pump([&] { return signedIn.settled(); }));
  EXPECT_TRUE(signedIn.value) << signedIn.failure->errorMessage;

  // The user id stays valid and the password gains one character at its end, so a server comparing
  // only the beginning would let it through.
  ZarnNet::Net().credential->password += "x";
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> wrong;
  wrong.Watch(ZarnNet::API::GetServerTime::SendRequest(listener_));
  ASSERT_TRUE(testkit::Pump([&] { return wrong.settled(); }));
  ASSERT_TRUE(wrong.failure);
  EXPECT_EQ(wrong.failure->result, ResponseStatus::INVALID_CREDENTIALS);

  // The request log names the account but never holds its password.
  std::ifstream in(server_->requestLog());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search runs over the raw text of the log and not over parsed fields, so it finds the
  // values wherever they were written.
  EXPECT_NE(text.find(login->userId), std::string::npos);
  // Looks for the part after the first '.'. Without a '.', find returns npos, npos + 1 wraps to 0,
  // and the whole password is searched for.
  EXPECT_EQ(text.find(login->password.substr(login->password.find('.') + 1)), std::string::npos);
}

TEST_F(WithServer, ASwitchedOffEndpointNeverReachesTheServer) {
  // How the guest login settles is left open; what counts is that it settles and leaves no line in
  // the log. The time request sent after it shows that the server was reachable meanwhile.
  Outcome<std::shared_ptr<ZarnNet::API::LoginResponse>> guest;
  guest.Watch(ZarnNet::API::LoginGuest::SendRequest(listener_));
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> after;
  after.Watch(ZarnNet::API::GetServerTime::SendRequest(listener_));
  ASSERT_TRUE(testkit::Pump([&] { return guest.settled() && after.settled(); }));
  for (const auto& line : ReadLog(server_->requestLog())) EXPECT_NE(line["path"], "login/guest");
}

TEST_F(WithServer, DestroyingTheListenerAbortsAndNeverSettles) {
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> answer;
  answer.Watch(ZarnNet::API::GetServerTime::SendRequest(listener_));
  // The transfer is already open here, before any frame. Without this check, the zero further down
  // could just mean that nothing had been sent.
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 1);
  engine::Destroy(host_);
  // The abort is looked for after a frame and not straight after Destroy.
  engine::Engine::StepFrame();
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  // Twenty more rounds of waiting and stepping give a late answer its chance to arrive and settle
  // the promise by mistake.
  for (int i = 0; i < 20; ++i) {
    ZarnNet::WebRequest::WaitForNetwork(5);
    engine::Engine::StepFrame();
  }
  EXPECT_FALSE(answer.settled());
}

// A scripted HTTP server on a thread.
class Scripted : public nettest::NetTest {
 protected:
  // The routes are in place before the thread starts, and the port is bound first so that its
  // number is known to the test. The final loop holds the test back until the server is running,
  // so that the first request finds it.
  void SetUp() override {
    NetTest::SetUp();
    server_.Post("/status500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"serverTime":42,"result":"SUCCESS"})", "application/json");
    });
    // This handler runs on the server's thread and writes plain members. The tests read them after
    // the answer has settled, which is after the handler has returned.
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      multipart_ = req.is_multipart_form_data();
      // Covers both forms: in a multipart body the envelope is a part named "json", otherwise an
      // ordinary form parameter of that name.
      json_ =
          multipart_ ? (req.has_file("json") ? req.get_file_value("json").content : "") : req.get_param_value("json");
      if (req.has_file("blob")) blob_ = req.get_file_value("blob").content;
      res.set_content(R"({"serverTime":1,"result":"SUCCESS"})", "application/json");
    });
    server_.Post("/arrived", [this](const httplib::Request&, httplib::Response& res) {
      // Set before the response is handed over, so the flag can be true while the client has still
      // received nothing.
      arrived_ = true;
      res.set_content(R"({"serverTime":1,"result":"SUCCESS"})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Once join returns, no handler can touch the fixture's members any more; the base fixture is
  // taken down after that.
  void TearDown() override {
    server_.stop();
    thread_.join();
    NetTest::TearDown();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  bool multipart_ = false;
  std::string json_, blob_;
  // Atomic because a test polls it while the handler may be running, unlike the other members.
  std::atomic<bool> arrived_ = false;
};

TEST_F(Scripted, AStatus500WithAValidBodyIsASuccess) {
  engine::Application::SetBackendUrl(Url("/"));
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> answer;
  // The body alone decides: it parses and says SUCCESS, so the promise must be fulfilled in spite
  // of the status.
  answer.Watch(ZarnNet::ZNRequestHandler::Post<ZarnNet::EmptyResponse>(listener_, "status500"));
  ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }));
  ASSERT_TRUE(answer.value) << answer.failure->errorMessage;
  EXPECT_EQ((*answer.value)->serverTime, 42);
}

TEST_F(Scripted, FormsAreUrlEncodedUntilAFileMakesThemMultipart) {
  engine::Application::SetBackendUrl(Url("/"));
  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> plain;
  plain.Watch(ZarnNet::ZNRequestHandler::Post<ZarnNet::EmptyResponse>(listener_, "echo"));
  ASSERT_TRUE(testkit::Pump([&] { return plain.settled(); }));
  EXPECT_FALSE(multipart_);
  EXPECT_EQ(nlohmann::json::parse(json_)["game"], "glimra-release");

  Outcome<std::shared_ptr<ZarnNet::EmptyResponse>> withFile;
  withFile.Watch(ZarnNet::ZNRequestHandler::Post<ZarnNet::EmptyResponse>(listener_, "echo", false,
                                                                         {ZarnNet::ZNFile{"blob", {0, 1, 2, 255}}}));
  ASSERT_TRUE(testkit::Pump([&] { return withFile.settled(); }));
  EXPECT_TRUE(multipart_);
  EXPECT_EQ(nlohmann::json::parse(json_)["version"], "1.0");
  // The length is given because the first byte is zero; built from the pointer alone, the string
  // would end there and be empty.
  EXPECT_EQ(blob_, std::string("\x00\x01\x02\xFF", 4));
}

TEST_F(Scripted, ProcessingAtOnceSendsARequestWithoutAnotherFrame) {
  Outcome<ZarnNet::HttpResponsePtr> answer;
  answer.Watch(ZarnNet::HTTPRequestHandler::Post(listener_, Url("/arrived"), nullptr));
  // No frame runs, as in a pausing or quitting application; a bounded wait for the loopback.
  for (int i = 0; i < 500 && !arrived_; ++i) {
    ZarnNet::WebRequest::ProcessNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(arrived_);
  // Frames run again from here. The promise has to settle while the server and `answer` both still
  // exist.
  ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }));
}

TEST_F(Scripted, PlainHttpToAnotherMachineIsRefusedBeforeAnyTraffic) {
  Outcome<ZarnNet::HttpResponsePtr> answer;
  // Names under .invalid are reserved and never resolve. A request that was sent all the same
  // would fail on the lookup, so the search for "https" in the message tells the refusal from that
  // failure.
  answer.Watch(ZarnNet::HTTPRequestHandler::Post(listener_, "http://backend.invalid/getservertime", nullptr));
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }, 3));
  ASSERT_TRUE(answer.failure);
  EXPECT_EQ(answer.failure->result, ResponseStatus::WEBREQUEST_ERROR);
  EXPECT_NE(answer.failure->errorMessage.find("https"), std::string::npos);
}

TEST_F(Scripted, AServerThatNeverAnswersTimesOutOnTheTransportClock) {
  // A socket that listens but never accepts: the connection completes, no answer comes.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at zero, so the system picks a free one; getsockname reads it back below.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections for a listening socket by itself, up to the backlog, so the
  // client sees an open connection without any accept.
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);

  double now = 0;
  // The clock reads `now` by reference, so an assignment below moves the transport's time at once,
  // however little real time has passed.
  netServices->webRequestClock = [&] { return now; };
  Outcome<ZarnNet::HttpResponsePtr> answer;
  answer.Watch(
      ZarnNet::HTTPRequestHandler::Post(listener_, "http://127.0.0.1:" + std::to_string(port) + "/x", nullptr));
  ASSERT_FALSE(testkit::Pump([&] { return answer.settled(); }, 10));
  // Pins the edge: the request began at 0, is still pending at 599 and has failed at 600.
  now = 599;
  ASSERT_FALSE(testkit::Pump([&] { return answer.settled(); }, 3));
  now = 600;
  ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }, 3));
  ASSERT_TRUE(answer.failure);
  EXPECT_EQ(answer.failure->result, ResponseStatus::WEBREQUEST_ERROR);
  EXPECT_EQ(answer.failure->errorMessage, "WebRequest: Timed out");
  ::close(fd);
}

TEST_F(Scripted, AnAnswerAboveItsLimitFailsAsItArrives) {
  // 65,536 bytes: a body of exactly that size passes, and one of 65,537 fails.
  constexpr size_t kLimit = 64 << 10;
  // 16,384 bytes, so on the endless route four blocks just reach the limit and the fifth goes over
  // it.
  const std::string block(16 << 10, 'x');
  server_.Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(std::stoul(req.matches[1].str()), 'x'), "application/octet-stream");
  });
  // No length announced, and no end: only the client's limit stops it.
  server_.Get("/endless", [block](const httplib::Request&, httplib::Response& res) {
    // The handler returns what write returns. That turns false once the client has closed the
    // connection, which ends the response. `block` is copied into both lambdas because server_
    // outlives the locals of this test.
    res.set_chunked_content_provider("application/octet-stream", [block](size_t, httplib::DataSink& sink) {
      return sink.write(block.data(), block.size());
    });
  });
  struct Case {
    std::string path;
    bool ok;
  };
  const Case cases[] = {
      {"/sized/" + std::to_string(kLimit), true},
      {"/sized/" + std::to_string(kLimit + 1), false},  // announced: refused before the body
      {"/endless", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome<ZarnNet::HttpResponsePtr> answer;
    answer.Watch(ZarnNet::HTTPRequestHandler::Get(listener_, Url(c.path), nullptr, false, kLimit));
    ASSERT_TRUE(testkit::Pump([&] { return answer.settled(); }));
    if (c.ok) {
      ASSERT_TRUE(answer.value) << answer.failure->errorMessage;
      EXPECT_EQ((*answer.value)->body.size(), kLimit);
    } else {
      ASSERT_TRUE(answer.failure);
      EXPECT_EQ(answer.failure->result, ResponseStatus::WEBREQUEST_ERROR);
      // An announced length and a stream without one must fail with the same text, although the
      // first is known from the header and the second only while reading.
      EXPECT_EQ(answer.failure->errorMessage, ZarnNet::AnswerTooLargeMessage(kLimit));
    }
  }
}

// The game's own replay bytes of a finished run of that many seconds.
std::vector<std::uint8_t> FinishedRun(float seconds) {
  Replay replay;
  // Both ends are included: 12.5 s gives i from 0 to 375, so 376 snapshots, the last one at 12.5 s
  // and position 187.5.
  for (int i = 0; i <= static_cast<int>(seconds * 30); ++i) {
    PlayerSnapshot& s = replay.snapshots.emplace_back();
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {static_cast<float>(i) * 0.5f, 0.0f};
  }
  // The flag and the final time are set before Serialize, since the bytes are made from the replay
  // as it stands then.
  replay.header.didFinish = true;
  replay.FinalizeReplay(seconds, false);
  return replay.Serialize();
}

TEST_F(WithServer, AScoreGoesUpInTwoPhasesAndReadsBackFromTheBoard) {
  using namespace ZarnNet::API;
  const auto login = Login("gp-scorer", "Scorer");
  ASSERT_TRUE(login);
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>();
  ZarnNet::Net().credential->userId = login->userId;
  ZarnNet::Net().credential->password = login->password;
  // The random number gives each run a board of its own, so the counts and ranks below see no
  // other scores.
  const std::string board = "career-exchange_" + std::to_string(std::random_device{}());
  const auto blob = FinishedRun(12.5f);

  // Runs one whole submission. The server first answers the time alone, and the callback on that
  // answer decides whether the replay follows. Returns the final response, or null when the server
  // wanted no replay, in which case its first answer is left in `unasked`.
  const auto upload = [&](double time, std::optional<SetHighscoreResponse>* unasked) {
    Outcome<std::shared_ptr<SetHighscoreResponse>> sent;
    sent.Watch(SetHighscore::SendRequest(
        listener_,
        [&](SetHighscoreRequest& r) {
          r.boardIds = {board};
          r.rankedBoards = {true};
          // Drops the seven characters of "career-", leaving "exchange_" and the number.
          r.levelId = board.substr(7);
          r.time = time;
        },
        [unasked](const SetHighscoreResponse& first) {
          // An upload address in the first answer means that the server wants the replay.
          if (!first.uploadUrl.empty()) return true;
          *unasked = first;  // the server keeps a better time: no replay wanted
          return false;
        },
        std::vector<ZarnNet::ZNFile>{{"blob", blob}}));
    // After a "no" from the callback the wait must not depend on `sent`, so it also ends once
    // `unasked` is filled.
    EXPECT_TRUE(testkit::Pump([&] { return sent.settled() || unasked->has_value(); }));
    if (sent.failure) ADD_FAILURE() << sent.failure->errorMessage;
    return sent.value.value_or(nullptr);
  };
  std::optional<SetHighscoreResponse> unasked;
  const auto stored = upload(12.5, &unasked);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bestTime, 12.5);
  // 13.0 is slower than the stored 12.5, so null is the right outcome here and the server's best
  // must come back unchanged.
  EXPECT_FALSE(upload(13.0, &unasked));
  ASSERT_TRUE(unasked);
  EXPECT_EQ(unasked->bestTime, 12.5);

  Outcome<std::shared_ptr<GetLeaderboardResponse>> page;
  page.Watch(GetLeaderboard::SendRequest(listener_, [&](GetLeaderboardRequest& r) { r.boardId = board; }));
  ASSERT_TRUE(testkit::Pump([&] { return page.settled(); }));
  ASSERT_TRUE(page.value) << page.failure->errorMessage;
  ASSERT_EQ((*page.value)->highscores.size(), 1u);
  // 12.5 has an exact binary form, so it survives the changes between float, double and text and
  // can be compared for equality.
  EXPECT_EQ((*page.value)->highscores[0].time, 12.5f);
  EXPECT_EQ((*page.value)->highscores[0].user.username, "Scorer");

  Outcome<std::shared_ptr<GetLeaderboardRankResponse>> rank;
  rank.Watch(GetLeaderboardRank::SendRequest(listener_, [&](GetLeaderboardRankRequest& r) { r.boardIds = {board}; }));
  ASSERT_TRUE(testkit::Pump([&] { return rank.settled(); }));
  ASSERT_TRUE(rank.value) << rank.failure->errorMessage;
  ASSERT_EQ((*rank.value)->ranks.size(), 1u);
  EXPECT_EQ((*rank.value)->ranks[0].rank, 1);

  Outcome<std::shared_ptr<ZarnNet::ZNFile>> replay;
  replay.Watch(GetHighscoreBlob::SendRequest(listener_, true, [&](GetHighscoreBlobRequest& r) {
    r.boardId = board;
    r.userId = login->userId;
  }));
  ASSERT_TRUE(testkit::Pump([&] { return replay.settled(); }));
  ASSERT_TRUE(replay.value) << replay.failure->errorMessage;
  // Compares every byte: the replay must come back from the server just as it was serialized.
  EXPECT_EQ((*replay.value)->data, blob);
}

}  // namespace
