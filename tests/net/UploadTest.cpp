// Two-phase uploads against a scripted backend: the first answer names where the files go.

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "NetTestSupport.h"
#include "net/Json.h"
#include "net/Servlet.h"
#include "shared/Pump.h"

namespace {

using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;

struct ScoreUploadRequest : ZarnNet::UploadRequest {
  int score = 0;
  ZN_FIELDS_DERIVED(ZarnNet::UploadRequest, score)
};
ZN_RECORD_JSON(ScoreUploadRequest)

struct ScoreUpload : ZarnNet::UploadServlet<ScoreUpload, ScoreUploadRequest, ZarnNet::UploadResponse> {
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "upload/score"; }
  bool isEnabled() const override { return true; }
};

class Uploads : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // One handler serves both phases. The pattern captures the path without its leading slash, so
    // the tests compare against "upload/score" and "_ah/upload/abc".
    server_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const std::string path = req.matches[1];
      // The envelope is read from a multipart part or from a plain parameter, so requests with and
      // without files are recorded alike.
      const std::string text =
          req.is_multipart_form_data() ? req.get_file_value("json").content : req.get_param_value("json");
      const auto envelope = nlohmann::json::parse(text);
      // A missing "uploaded" field is recorded as false, which is why the first phase shows up as
      // not uploaded whether the client sends false or leaves it out.
      seen_.push_back({path, envelope["data"].value("uploaded", false), req.has_file("blob")});
      if (path == "upload/score") {
        res.set_content(nlohmann::json{{"serverTime", 1}, {"result", "SUCCESS"}, {"uploadUrl", uploadUrl_}}.dump(),
                        "application/json");
      } else {
        // The second phase answers with server time 2 where the first says 1, so a test can tell
        // which answer reached the caller.
        res.set_content(R"({"serverTime":2,"result":"SUCCESS","uploadUrl":""})", "application/json");
      }
    });
    // The port is chosen by the system and is known once the bind returns, so the base address can
    // be built only after this. Requests are accepted from the thread started next, and the loop
    // below holds the test back until the server runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    base_ = "http://127.0.0.1:" + std::to_string(port_) + "/";
    engine::Application::SetBackendUrl(base_);
    Script(base_ + "_ah/upload/abc");
  }
  void TearDown() override {
    // Stopping makes the listen call return, and without that the join would wait forever. The
    // thread uses this fixture's members, so it must be gone before they are destroyed.
    server_.stop();
    thread_.join();
    NetTest::TearDown();
  }

  struct Seen {
    std::string path;
    bool uploaded;
    bool hasBlob;
  };

  struct Result {
    std::shared_ptr<ZarnNet::UploadResponse> value;
    std::optional<RequestFailure> failure;
    bool settled() const { return value || failure; }
  };

  // Pumps until the promise settles or the frames run out, so an unsettled result means "still
  // pending", not an error. The callbacks share ownership of the result: one that fires after the
  // return still writes to a live object, though the copy handed back no longer changes.
  Result Run(Tessolt::Promise<std::shared_ptr<ZarnNet::UploadResponse>> p, int frames = 2000) {
    auto r = std::make_shared<Result>();
    p.Fail([r](const RequestFailure& f) { r->failure = f; });
    p.Done([r](const std::shared_ptr<ZarnNet::UploadResponse>& v) { r->value = v; });
    testkit::Pump([&] { return r->settled(); }, frames);
    return *r;
  }

  // Returns a copy made under the lock, so a test can inspect it while the server thread goes on
  // appending.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // The server thread reads both while it answers: change them only under the lock.
  void Script(const std::string& uploadUrl) {
    std::lock_guard lock(mutex_);
    seen_.clear();
    uploadUrl_ = uploadUrl;
  }

  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::string base_, uploadUrl_;
  int port_ = 0;
};

TEST_F(Uploads, TheFilesGoToTheAddressOfTheFirstAnswer) {
  auto r = Run(ScoreUpload::SendRequest(listener_, [](ScoreUploadRequest& q) { q.score = 7; },
                                        {ZarnNet::ZNFile{"blob", {1, 2, 3}}}));
  ASSERT_TRUE(r.value) << (r.failure ? r.failure->errorMessage : "pending");
  // Server time 2 belongs to the second answer, so the promise delivers that one and not the one
  // naming the address.
  EXPECT_EQ(r.value->serverTime, 2);
  const auto s = seen();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].path, "upload/score");
  EXPECT_FALSE(s[0].uploaded);
  EXPECT_FALSE(s[0].hasBlob);
  EXPECT_EQ(s[1].path, "_ah/upload/abc");
  EXPECT_TRUE(s[1].uploaded);
  EXPECT_TRUE(s[1].hasBlob);
}

TEST_F(Uploads, AnUploadAddressOnAnotherHostIsRefused) {
  // The first address differs from the backend in its host alone, with the same port and path, so
  // matching those is not enough to be accepted.
  for (const std::string& elsewhere : {std::string("http://127.0.0.2:") + std::to_string(port_) + "/_ah/upload/abc",
                                       std::string("https://uploads.example/x")}) {
    Script(elsewhere);
    auto r = Run(ScoreUpload::SendRequest(listener_, {ZarnNet::ZNFile{"blob", {1}}}));
    ASSERT_TRUE(r.failure) << elsewhere;
    EXPECT_EQ(r.failure->result, ResponseStatus::INVALID_RESPONSE);
    EXPECT_EQ(seen().size(), 1u) << "the credential must not travel to " << elsewhere;
  }
}

TEST_F(Uploads, NoUploadAddressOrWrongFilesStopAfterTheFirstRequest) {
  Script("");
  auto r = Run(ScoreUpload::SendRequest(listener_, {ZarnNet::ZNFile{"blob", {1}}}));
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->result, ResponseStatus::INVALID_RESPONSE);
  // A reverse search limited to position 0 is a "starts with" test, so whatever follows the
  // sentence is left open.
  EXPECT_EQ(r.failure->errorMessage.rfind("ScoreUpload: Response didn't have an upload URL.", 0), 0u);

  Script(base_ + "_ah/upload/abc");
  // The servlet requires one "blob" and gets two. Script cleared the record just before, so the
  // single request counted below is this run's own first phase: the files are refused after it,
  // not before.
  r = Run(ScoreUpload::SendRequest(listener_, {ZarnNet::ZNFile{"blob", {1}}, ZarnNet::ZNFile{"blob", {2}}}));
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->result, ResponseStatus::WRONG_PARAMETERS);
  EXPECT_EQ(seen().size(), 1u);
}

TEST_F(Uploads, AFinalFirstAnswerMakesOneRequestAndStaysPending) {
  bool asked = false;
  // The callback sees the first answer and returns false, which ends the exchange there. Neither
  // Done nor Fail is called, so this run always uses up its frames, and 200 keeps the wait short.
  auto r = Run(ScoreUpload::SendRequest(listener_,
                                        [&](const ZarnNet::UploadResponse&) {
                                          asked = true;
                                          return false;
                                        },
                                        {ZarnNet::ZNFile{"blob", {1}}}),
               200);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(r.settled());
  EXPECT_EQ(seen().size(), 1u);
}

}  // namespace
