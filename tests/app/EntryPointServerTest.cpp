// Start-up against a live glimra-server: a returning player whose stored credential carries a
// user name the backend has since changed gets the file rewritten with the backend's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/EntryPoint.h"
#include "app/StartupFixture.h"
#include "app/ServiceWiring.h"
#include "ads/consent/ConsentManager.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/CoreEndpoints.h"
#include "platform/remote/RemoteConfigService.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/FreshGarage.h"
#include "shared/ClientSignIn.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataFixture.h"

namespace {

namespace fs = std::filesystem;
using glimra::app::EntryPoint;

// Runs a live backend process beside the headless game and starts the game with a credential file
// that holds an outdated user name. The fixture writes a sign-in key, starts the server on it and
// then points the game at the server's address. The test signs in, saves the altered credential,
// starts the game and waits until the file holds the backend's name again.
class EntryPointServer : public apptest::StartupTest {
 protected:
  void SetUp() override {
    apptest::StartupTest::SetUp();
    keyFile_ = (keys_.path() / "signin.key").string();
    // The temporary stream closes at the end of this statement, so the whole key is on disk before
    // the server is started with the file.
    std::ofstream(keyFile_) << "boot-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    ::chmod(keyFile_.c_str(), 0600);
    server_.emplace(std::vector<std::string>{"--signin-key-file", keyFile_}, (keys_.path() / "backend.db").string());
    // Skipping returns from here, so the backend address is left unset and the test body does not
    // run; TearDown still does.
    if (server_->port() == 0) GTEST_SKIP() << "glimra-server is not built";
    engine::Application::SetBackendUrl(server_->url());
  }
  // The engine is reset while the server is still up, and only then is the process stopped.
  void TearDown() override {
    engine::Engine::Reset();
    server_.reset();
    apptest::StartupTest::TearDown();
  }

  // Signs in as a phone would; the backend's answer, or null.
  std::shared_ptr<ZarnNet::API::LoginResponse> SignIn(const std::string& player) {
    return testkit::SignInThroughClient(platform::SignInKey::FromFile(keyFile_), player);
  }
  // A file that does not parse reads as an empty name, which equals neither name the test waits
  // for.
  static std::string StoredUsername() {
    std::ifstream in(GamePaths::credential().unsafePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto credential = ZarnNet::Credential::FromFileText(text.str());
    return credential ? credential->username : "";
  }

  // Declared before server_ and so destroyed after it: the directory outlives the process whose
  // database lies in it.
  testkit::TempDir keys_{"boot-server"};
  std::string keyFile_;
  std::optional<testkit::ServerProcess> server_;
};

TEST_F(EntryPointServer, ANameChangedOnTheBackendRewritesTheStoredCredential) {
  auto login = SignIn("skier-ann");
  ASSERT_TRUE(login);
  // The file from before the rename on the backend.
  ZarnNet::Credential stale(*login);
  stale.username = "old-name";
  bool saved = false;
  stale.Save(GamePaths::credential()).Done([&] { saved = true; });
  ASSERT_TRUE(testkit::Pump([&] { return saved; }));
  ASSERT_EQ(StoredUsername(), "old-name");
  // With no credential in memory, start-up has to take the old name from the file.
  ZarnNet::Net().credential = nullptr;

  EntryPoint* entry = EntryPoint::Create();
  ASSERT_TRUE(testkit::Pump([&] { return entry->didEnterMainMenu; }, 3000));
  ASSERT_TRUE(ZarnNet::GlobalSettings::isLoggedIn());
  // Waited for separately, because the rewrite may land after the menu has been entered.
  ASSERT_TRUE(testkit::Pump([] { return StoredUsername() == "skier-ann"; }, 3000)) << StoredUsername();
  EXPECT_EQ(ZarnNet::Net().credential->username, "skier-ann");
}

}  // namespace
