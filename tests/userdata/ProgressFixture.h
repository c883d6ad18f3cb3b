#pragma once
// The registry fixture with remote values set per test and the upward services put back.

#include <fstream>
#include <string>

#include "shared/FreshRemoteSettings.h"
#include "userdata/UserDataServices.h"
#include "UserDataFixture.h"

namespace udtest {

class ProgressTest : public UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    services_ = UserDataServices::Get();
    glimra::testkit::FreshRemoteSettings();
  }
  void TearDown() override {
    glimra::testkit::FreshRemoteSettings();
    UserDataServices::Install(services_);
    UserDataTest::TearDown();
  }
  // Plays a fetch of these remote values (a JSON object text).
  static void Remote(const std::string& json) { ASSERT_TRUE(glimra::testkit::FetchRemoteValues(json)); }
  static void SetServerTime(const ZarnothUtils::DateTime& utc) { ZarnothUtils::TimeUtil::UpdateServerTime(utc); }

 private:
  UserDataServices services_;
};

}  // namespace udtest
