// The record of the stand-in popups' calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localization/LocalizationManager.h"
#include "enginekit/scene/UIHelpers.h"
#include "shared/FreshUserData.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/framework/StandinPopup.h"

namespace {

// Checks that the record of popup calls is bounded and drops its oldest entries first. The record
// is static and outlives a test, so it is cleared both before and after each one.
class StandinPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::testkit::FreshUserData();
    StandinPopupCalls::Clear();
    RegisterStandardPopupResources();
    RegisterStandinPopups();
    EventSystemManager::instance();
  }
  void TearDown() override {
    StandinPopupCalls::Clear();
    engine::Engine::Reset();
  }
};

TEST_F(StandinPopupsTest, TheRecordKeepsTheLatestCalls) {
  // Adds the numbers 0 to maxKept + 4, five more than fit. The entries 0 to 4 fall out, leaving
  // "5" at the front and the last number added at the back.
  for (size_t i = 0; i < StandinPopupCalls::maxKept + 5; ++i) StandinPopupCalls::Add(std::to_string(i));
  ASSERT_EQ(StandinPopupCalls::All().size(), StandinPopupCalls::maxKept);
  EXPECT_EQ(StandinPopupCalls::All().front(), "5");
  EXPECT_EQ(StandinPopupCalls::All().back(), std::to_string(StandinPopupCalls::maxKept + 4));
}

}  // namespace
