// The daily dash menu's tests: the player's sections loaded, the interface and popups registered,
// the server's time known; the clock and terms restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "shared/MenuStack.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataFixture.h"
#include "userdata/sections/DailyDash.h"

class DailyDashMenuTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    ASSERT_TRUE(LoadAll());
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
    RegisterDailyDashMenu();
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
  }
  void TearDown() override {
    LocalizationManager::Reset();
    ZarnNet::Glimra::UserData::DailyDashClock::SetFixedNow(std::nullopt);
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    UserDataTest::TearDown();
  }
};
