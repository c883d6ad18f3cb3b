// The popup and top-bar hooks: calls are kept in order with their texts, and the unseen-garage
// flag is a saved preference whose failed save is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "platform/ui/UiHooks.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::UiHooks;

// Gives each test its own empty data folder and an empty list of recorded calls. The path, the
// preferences and the call list are static state shared by the whole process, so TearDown puts the
// old path back and reloads; otherwise a later test would read this folder's values.
class UiHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    // Must follow the path change, so that the preferences in memory are those of the new folder.
    engine::Preferences::Reload();
    UiHooks::Clear();
  }
  void TearDown() override {
    UiHooks::Clear();
    engine::Application::SetPersistentDataPath(old_);
    engine::Preferences::Reload();
  }
  testkit::TempDir dir_{"uihooks"};
  std::string old_;
};

}  // namespace

TEST_F(UiHooksTest, CallsAreRecordedInOrder) {
  UiHooks::ShowNonLocalizedAlert(1, "Oops!", "You can't afford this item!", "", "", 30);
  UiHooks::ShowLevelUpPopup(4, 6);
  UiHooks::InitBuyMoreModCoins(250);
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(UiHooks::calls().size(), 3u);
  EXPECT_EQ(UiHooks::calls()[0].kind, "alert");
  EXPECT_EQ(UiHooks::calls()[0].fontSize, 30);
  EXPECT_EQ(UiHooks::calls()[1].detail, "4->6");
  EXPECT_EQ(UiHooks::calls()[2].detail, "250");
  EXPECT_FALSE(UiHooks::TopBarHasInstance()) << "no top bar until a menu makes one";
}

TEST_F(UiHooksTest, TheUnseenGarageFlagIsSavedAndAFailedSaveIsReported) {
  EXPECT_TRUE(UiHooks::SetGarageUnseenFlag(true));
  // Reloading drops the values in memory, so the 1 read next must have come from the saved file.
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt(UiHooks::kUnseenGarageItemsKey), 1);
  // Something in the way of the preferences' temporary file.
  fs::create_directory(dir_.path() / ("prefs.json.tmp-" + std::to_string(::getpid())));
  // A directory now holds the temporary file's name, so the save fails. The false result speaks of
  // the file only: the new value 0 is already in memory.
  EXPECT_FALSE(UiHooks::SetGarageUnseenFlag(false));
  EXPECT_EQ(engine::Preferences::GetInt(UiHooks::kUnseenGarageItemsKey), 0) << "kept in memory";
}

TEST_F(UiHooksTest, TopBarCallsReachTheBarWiredInAndAreStillRecorded) {
  bool exists = false;
  std::vector<std::string> bar;
  // The lambdas hold exists and bar by reference, so both are declared before the scope and
  // outlive it.
  ServicesScope<platform::PlatformServices> services([&](platform::PlatformServices& s) {
    s.topBarExists = [&] { return exists; };
    s.topBarAddXpProgress = [&](int32_t a, int32_t b, int64_t x, int64_t y) {
      bar.push_back(std::to_string(a) + ">" + std::to_string(b) + " " + std::to_string(x) + ">" + std::to_string(y));
    };
    s.topBarUpdateGarageDot = [&] { bar.push_back("dot"); };
  });
  UiHooks::SetTopBarHasInstance(true);
  EXPECT_FALSE(UiHooks::TopBarHasInstance()) << "the wired bar answers, not the flag";
  exists = true;
  EXPECT_TRUE(UiHooks::TopBarHasInstance());
  UiHooks::TopBarAddXpProgress(3, 5, 40, 10);
  UiHooks::UpdateGarageDot();
  EXPECT_EQ(bar, (std::vector<std::string>{"3>5 40>10", "dot"}));
  // Setting and asking for the instance leave no record, so just the two bar calls are counted.
  ASSERT_EQ(UiHooks::calls().size(), 2u);
  EXPECT_EQ(UiHooks::calls()[0].kind, "xpProgress");
  EXPECT_EQ(UiHooks::calls()[1].kind, "garageDot");
}
