// The wallet's synchronisation against a real glimra-server on loopback: another device's newer
// wallet is adopted, a failure waits 7 s on the device clock, and the retry then succeeds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "WalletFixture.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/ClientSignIn.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

using udtest::DeviceMillis;

namespace {

class WalletServerSync : public udtest::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    keyFile_ = (keys_ / "signin.key").string();
    std::ofstream(keyFile_) << "wallet-sync-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    ::chmod(keyFile_.c_str(), 0600);
    db_ = (keys_ / "backend.db").string();
    StartServer();
    if (!server_ || server_->port() == 0) GTEST_SKIP() << "glimra-server is not built";
  }
  void TearDown() override {
    server_.reset();
    WalletTest::TearDown();
  }
  void StartServer() {
    server_.emplace(std::vector<std::string>{"--signin-key-file", keyFile_}, db_);
    engine::Application::SetBackendUrl(server_->url());
  }
  static UD::Listener Host() { return UD::Listener(Tessolt::PromiseFactory::GlobalHost()); }

  // Signs in through the local provider, as a phone would; false when the server refused.
  bool SignIn(const std::string& player) {
    const auto login = testkit::SignInThroughClient(platform::SignInKey::FromFile(keyFile_), player);
    if (!login) return false;
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);
    return true;
  }
  // Another device of the same account uploads a section saved at `savedTime`.
  bool UploadFromOtherDevice(const std::string& id, const std::string& value, int64_t savedTime) {
    bool done = false, failed = false;
    ZarnNet::API::SetUserData::SendRequest(Host(), [&](ZarnNet::API::SetUserDataRequest& r) {
      ZarnNet::API::SetUserDataField field;
      field.id = id;
      field.value = value;
      field.timestamp = savedTime;
      r.fields.push_back(field);
    }).Fail([&](const Tessolt::Value&) {
        failed = true;
      }).Done([&](const std::shared_ptr<ZarnNet::API::SetUserDataResponse>&) { done = true; });
    return testkit::Pump([&] { return done || failed; }) && done;
  }
  bool SyncToItsEnd(std::string* failure = nullptr) {
    bool completed = false;
    wallet().Synchronize(
        [&](const std::string& text) {
          if (failure) *failure = text;
        },
        [&] { completed = true; });
    return testkit::Pump([&] { return !wallet().isSynchronizing; }) && completed;
  }

  testkit::TempDir keys_{"wallet-sync"};
  std::string keyFile_, db_;
  std::optional<testkit::ServerProcess> server_;
};

}  // namespace

TEST_F(WalletServerSync, TheServersNewerWalletIsAdoptedAndAFailureRetriesAfterSevenSeconds) {
  ASSERT_TRUE(SignIn("wallet-player"));
  ASSERT_TRUE(SyncToItsEnd()) << "a first pull of a new account";
  EXPECT_EQ(wallet().softAmount(), 0);

  ASSERT_TRUE(
      UploadFromOtherDevice("WalletCurrencies+Data",
                            R"({"soft":{"earned":900,"spent":0,"bought":0},"hard":{"earned":7,"spent":2,"bought":0}})",
                            DeviceMillis() + 60'000));
  DeviceMillis() += 301'000;
  ASSERT_TRUE(wallet().isTimeToSynchronize());
  ASSERT_TRUE(SyncToItsEnd());
  EXPECT_EQ(wallet().softAmount(), 900);
  EXPECT_EQ(wallet().hardAmount(), 5);
  EXPECT_EQ(wallet().failureCount, 0);
  EXPECT_FALSE(wallet().isTimeToSynchronize()) << "synchronised just now";

  // The backend goes away: the pull fails, the local wallet stays, the next try waits 7 s.
  server_.reset();
  DeviceMillis() += 301'000;
  ASSERT_TRUE(wallet().isTimeToSynchronize());
  std::string failure;
  EXPECT_FALSE(SyncToItsEnd(&failure));
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(wallet().failureCount, 1);
  EXPECT_EQ(wallet().softAmount(), 900);
  DeviceMillis() += 6'000;
  EXPECT_FALSE(wallet().isTimeToSynchronize());
  DeviceMillis() += 1'500;
  EXPECT_TRUE(wallet().isTimeToSynchronize());

  // Back on the same database: the retry succeeds and clears the failure count.
  StartServer();
  ASSERT_NE(server_->port(), 0);
  ASSERT_TRUE(UploadFromOtherDevice("WalletCurrencies+Data", R"({"soft":{"earned":1200,"spent":0,"bought":0}})",
                                    DeviceMillis() + 60'000));
  ASSERT_TRUE(SyncToItsEnd());
  EXPECT_EQ(wallet().softAmount(), 1200);
  EXPECT_EQ(wallet().failureCount, 0);
}
