#pragma once
// The backend client tests' fixture: a clean engine and data folder per test. The
// glimra-server child process and the frame pump are in the shared test kit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/NetServices.h"
#include "net/WebRequest.h"
#include "net/ZNRequestHandler.h"
#include "shared/FreshNet.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace nettest {

// A clean engine, data folder, session and backend address for each test.
class NetTest : public ::testing::Test {
 protected:
  // A fresh backend-client record per test.
  ServicesScope<ZarnNet::NetServices> netServices;

  void SetUp() override {
    engine::Engine::Reset();
    savedData_ = engine::Application::PersistentDataPath();
    savedCache_ = engine::Application::TemporaryCachePath();
    savedBackend_ = engine::Application::BackendUrl();
    engine::Application::SetPersistentDataPath((dataDir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dataDir_ / "cache").string());
    engine::Application::SetBackendUrl("");
    engine::Preferences::Reload();
    // Tests never reach the desktop's secret store: the key file, unless a test sets a fake.
    glimra::testkit::FreshNet();
    host_ = engine::GameObject::Create("listener");
    listener_ = host_->AddComponent<HostComponent>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshNet();
    engine::Application::SetPersistentDataPath(savedData_);
    engine::Application::SetTemporaryCachePath(savedCache_);
    engine::Application::SetBackendUrl(savedBackend_);
    engine::Preferences::Reload();
  }

  class HostComponent : public engine::Component {};

  testkit::TempDir dataDir_{"data"};
  engine::Handle<engine::GameObject> host_;
  ZarnNet::Listener listener_;

 private:
  std::string savedData_, savedCache_, savedBackend_;
};

}  // namespace nettest
