#pragma once
// One sign-in per test: a clean engine and data folder, a fresh backend client and platform, the
// English terms, and a glimra-server that shares a sign-in key with the local provider.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <array>
#include <optional>
#include <random>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/NetObjects.h"
#include "platform/accountsignin/AccountSignIn.h"
#include "net/NetServices.h"
#include "shared/FreshNet.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshUserData.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace accountstest {

// The provider's sign-in on its own thread, handed over once that thread has ended: frames in a
// test pass faster than a thread starts.
class EndedAccountSignIn : public platform::LocalAccountSignIn {
 public:
  std::shared_ptr<platform::AccountSignInTask> SignIn() override {
    auto task = LocalAccountSignIn::SignIn();
    task->Wait();
    return task;
  }
};

// A promise's outcome once it settled.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::optional<std::string> failure;
  bool settled() const { return value.has_value() || failure.has_value(); }
};

class AccountsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new testkit::TempDir("signin-key");
    keyFile_ = new std::string((*keys_ / "signin.key").string());
    std::ofstream(*keyFile_) << "accounts-" << std::random_device{}() << "-0123456789abcdef0123456789abcdef";
    ::chmod(keyFile_->c_str(), 0600);
    server_ = new testkit::ServerProcess({"--signin-key-file", *keyFile_});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete keyFile_;
    delete keys_;
  }

  void SetUp() override {
    ASSERT_GT(server_->port(), 0) << "glimra-server did not start";
    engine::Engine::Reset();
    saved_ = {engine::Application::PersistentDataPath(), engine::Application::TemporaryCachePath(),
              engine::Application::BackendUrl()};
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "cache").string());
    engine::Application::SetBackendUrl(server_->url());
    engine::Preferences::Reload();
    glimra::testkit::FreshNet();
    platform::PlatformObjects objects;
    objects.signInKeyFile = *keyFile_;
    objects.accountSignIn = std::make_shared<EndedAccountSignIn>();
    glimra::testkit::FreshPlatform(std::move(objects));
    glimra::testkit::FreshUserData();
    LoadEnglishTerms();
    owner_ = engine::GameObject::Create("login owner");
    NewRequests();
  }
  void TearDown() override {
    engine::Log::ResetSink();
    engine::Engine::Reset();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshPlatform();
    LocalizationManager::Reset();
    engine::Application::SetPersistentDataPath(saved_[0]);
    engine::Application::SetTemporaryCachePath(saved_[1]);
    engine::Application::SetBackendUrl(saved_[2]);
    engine::Preferences::Reload();
  }

  static void LoadEnglishTerms() {
    std::ifstream in(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    for (const auto& [term, text] : table.items())
      if (text.is_string()) LocalizationManager::SetTerm(term, text.get<std::string>());
  }

  // An id of this test's own: the suite shares one server.
  static std::string Id(const std::string& base) {
    return base + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // Writes a script of a platform stand-in into the data folder.
  void Script(const char* name, const nlohmann::json& script) {
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / name) << script.dump();
  }

  template <class T, class P>
  Outcome<T> Settle(P promise, int frames = 2000) {
    auto outcome = std::make_shared<Outcome<T>>();
    promise.Fail([outcome](const Tessolt::Value& reason) {
      const auto* text = std::any_cast<std::string>(&reason);
      outcome->failure = text ? *text : "(not a text)";
    });
    promise.Done([outcome](const T& v) { outcome->value = v; });
    testkit::Pump([&] { return outcome->settled(); }, frames);
    return *outcome;
  }

  // The paths of the requests the server logged since the last call.
  std::vector<std::string> NewRequests() {
    std::vector<std::string> paths;
    std::ifstream in(server_->requestLog());
    std::string line;
    for (std::size_t n = 0; std::getline(in, line); ++n)
      if (n >= logLinesSeen_) paths.push_back(nlohmann::json::parse(line).value("path", ""));
    logLinesSeen_ += paths.size();
    return paths;
  }

  static inline testkit::TempDir* keys_ = nullptr;
  static inline std::string* keyFile_ = nullptr;
  static inline testkit::ServerProcess* server_ = nullptr;
  ServicesScope<ZarnNet::NetServices> netServices_;
  testkit::TempDir dir_{"accounts"};
  engine::Handle<engine::GameObject> owner_;
  std::size_t logLinesSeen_ = 0;

 private:
  std::array<std::string, 3> saved_;
};

}  // namespace accountstest
