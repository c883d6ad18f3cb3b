// Switched-off endpoints, the upload file check, and the GET form of the transport.

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "core/Log.h"
#include "net/HTTPRequestHandler.h"
#include "net/Servlet.h"
#include "net/endpoints/CoreEndpoints.h"

namespace {

using ZarnNet::RequestFailure;
using ZarnNet::ResponseStatus;

// Checks how a request settles when it cannot or must not be sent, and what happens to one whose
// owner goes away. Requests start through an endpoint's SendRequest, and their callbacks run only
// as frames are stepped, so each test drives the frames itself and then looks at the callbacks and
// the count of active transfers. The file check and the query string are tested as plain
// functions, without a request.
class Endpoints : public nettest::NetTest {};

TEST_F(Endpoints, ASwitchedOffEndpointFailsOnTheNextFrameWithoutTraffic) {
  // A backend address is set so that the failure below cannot come from a missing one, which would
  // give WEBREQUEST_ERROR instead of FAILED.
  engine::Application::SetBackendUrl("http://127.0.0.1:1/");
  bool callbackRan = false;
  std::optional<RequestFailure> failure;
  // The fill-in callback runs inside SendRequest even though the endpoint is off. The failure
  // waits for the next frame, which leaves the caller time to attach Fail.
  ZarnNet::API::LoginGuest::SendRequest(listener_, [&](ZarnNet::API::LoginGuestRequest& r) {
    callbackRan = true;
    r.timeZone = "UTC";
  }).Fail([&](const RequestFailure& f) { failure = f; });
  EXPECT_TRUE(callbackRan);
  EXPECT_FALSE(failure) << "must not fail synchronously";
  EXPECT_EQ(host_->GetComponent<ZarnNet::WebRequest>(), nullptr);
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  engine::Engine::StepFrame();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->result, ResponseStatus::FAILED);
  EXPECT_EQ(failure->errorMessage, "Zarnnet requests are disabled in Glimra.");
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
}

TEST_F(Endpoints, WithoutABackendRequestsFailAsNoConnection) {
  std::optional<RequestFailure> failure;
  ZarnNet::API::LoginGooglePlay::SendRequest(listener_, [](ZarnNet::API::LoginGooglePlayRequest& r) {
    r.playerId = "p";
  }).Fail([&](const RequestFailure& f) { failure = f; });
  engine::Engine::StepFrame();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->result, ResponseStatus::WEBREQUEST_ERROR);
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
}

struct FileCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  std::vector<std::string> files;
  std::string message;  // empty: accepted
};

class UploadFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(UploadFiles, AreCheckedAgainstTheEndpointsNames) {
  std::vector<ZarnNet::ZNFile> files;
  // One byte of content is enough, as the cases differ only in names.
  for (const auto& n : GetParam().files) files.push_back({n, {1}});
  // The third argument lists the required names and the fourth the optional ones, so here "blob"
  // must be sent exactly once and nothing else may be.
  auto failure = ZarnNet::CheckUploadFiles("SetHighscore", files, {"blob"}, {});
  if (GetParam().message.empty()) {
    EXPECT_FALSE(failure);
    // There is no failure to look into for an accepted case.
    return;
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->result, ResponseStatus::WRONG_PARAMETERS);
  EXPECT_EQ(failure->errorMessage, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadFiles,
    ::testing::Values(
        FileCase{"Fits", {"blob"}, ""},
        FileCase{"Duplicate", {"blob", "blob"}, "SetHighscore: Duplicate files sent: \"blob\""},
        FileCase{"Unacceptable",
                 {"blob", "replay"},
                 "SetHighscore: Unacceptable file sent: \"replay\". Files needs to be registered in the servlet as "
                 "'required' or 'optional'"},
        FileCase{"Missing",
                 {},
                 "SetHighscore: Missing 1 files. You need to send all required files, mark the file as 'optional' "
                 "if it's not required server-side."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryString, AppendsEscapedFields) {
  using ZarnNet::HTTPRequestHandler;
  HTTPRequestHandler::Parameters p;
  p.SetField("q", "a b&c");
  p.SetField("n", "1");
  p.SetField("q", "x y");  // the last value of a name wins, in its first place
  // The address already has a query, so the fields are joined with & instead of a second question
  // mark.
  EXPECT_EQ(HTTPRequestHandler::AppendQueryString("https://h/p?k=v", &p), "https://h/p?k=v&q=x%20y&n=1");
  // Without parameters the address is returned untouched, space included; an empty parameter
  // object, as below, still gets it escaped.
  EXPECT_EQ(HTTPRequestHandler::AppendQueryString("https://h/a b", nullptr), "https://h/a b");
  HTTPRequestHandler::Parameters empty;
  EXPECT_EQ(HTTPRequestHandler::AppendQueryString("https://h/a b", &empty), "https://h/a%20b");
}

TEST_F(Endpoints, GetWithBinaryDataThrowsAndLogs) {
  engine::LogCapture log;
  ZarnNet::HTTPRequestHandler::Parameters p;
  p.SetData("blob", std::vector<std::uint8_t>{1});
  // Thrown from the call itself, before a WebRequest component is added to the host.
  EXPECT_THROW(ZarnNet::HTTPRequestHandler::Get(listener_, "https://h/x", &p), std::invalid_argument);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Request was not sent due to: Cannot send binary data in GET request"));
  EXPECT_EQ(host_->GetComponent<ZarnNet::WebRequest>(), nullptr);
}

}  // namespace

TEST_F(Endpoints, ARequestThroughAHolderAbandonsTheHoldersPreviousRequest) {
  testkit::ServerProcess server;
  if (server.port() == 0) GTEST_SKIP() << "glimra-server is not built";
  engine::Application::SetBackendUrl(server.url());
  using ZarnNet::API::GetServerTime;
  // SendRequest takes this handle by reference and points it at a new holder object each time.
  engine::Handle<CancelableRequest> holder;
  bool firstSettled = false, thirdSettled = false;
  std::shared_ptr<ZarnNet::EmptyResponse> second;

  GetServerTime::SendRequest(listener_, holder).Finally([&] { firstSettled = true; });
  // A copy keeps pointing at the first holder after the next SendRequest overwrites the variable.
  const engine::Handle<CancelableRequest> first = holder;
  ASSERT_TRUE(first.IsAlive());
  EXPECT_EQ(first->gameObject().name, "Cancelable Request");
  EXPECT_EQ(first->transform().parent(), &host_->transform());

  GetServerTime::SendRequest(listener_, holder).Done([&](const std::shared_ptr<ZarnNet::EmptyResponse>& r) {
    second = r;
  });
  // No frame has been stepped since the second request, so the old holder goes at once.
  EXPECT_FALSE(first.IsAlive()) << "the previous holder is cancelled";
  ASSERT_TRUE(holder.IsAlive());
  ASSERT_TRUE(testkit::Pump([&] { return second != nullptr; }));
  EXPECT_EQ(second->result, ResponseStatus::SUCCESS);

  // Cancelling the holder itself abandons its request too.
  GetServerTime::SendRequest(listener_, holder).Finally([&] { thirdSettled = true; });
  holder->CancelRequest();
  // The result is not checked here; the transfer count is asserted after the extra frames, which
  // give a late callback the chance to show itself.
  testkit::Pump([] { return ZarnNet::WebRequest::ActiveTransfers() == 0; }, 50);
  for (int i = 0; i < 20; ++i) engine::Engine::StepFrame();
  EXPECT_FALSE(firstSettled);
  EXPECT_FALSE(thirdSettled);
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);

  // A gone owner gets no holder, and its request never goes out.
  engine::Destroy(host_);
  // Steps a frame so that the host is gone before the next request names its listener.
  engine::Engine::StepFrame();
  engine::Handle<CancelableRequest> orphan;
  GetServerTime::SendRequest(listener_, orphan);
  EXPECT_FALSE(orphan.IsAlive());
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
}
