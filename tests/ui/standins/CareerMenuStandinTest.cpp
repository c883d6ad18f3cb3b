// The least career menu's zone unlocks on entering: zone 1 on the first visit, and each zone
// whose previous zone has every track won.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/ServicesScope.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

// Sets up career progress with WinZone, opens the career menu over the main menu, and reads from
// the wallet which zones entering it has unlocked. Progress has to be in place before the menu
// opens, since the unlocking happens on entry.
class CareerMenuStandin : public ::testing::Test {
 protected:
  // Zone ownership is answered from the wallet, so the menu sees the same state that the tests
  // check.
  ServicesScope<UserDataServices> services{
      [](UserDataServices& s) { s.ownsZone = [](int32_t zone) { return PlayerData().wallet().OwnsZone(zone); }; }};
  void SetUp() override {
    engine::Engine::Reset();
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::testkit::FreshUserData();
    menutest::RegisterInterface();
    Menu<MainMenu>::OpenImmediate();
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Zones count from 1 but the array from 0. The tracks get the ids t0, t1 and so on, and the
  // first won of them are marked; won must not exceed tracks.
  static void WinZone(int32_t zone, int32_t tracks, int32_t won) {
    auto& progress = PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data;
    std::vector<std::string> ids;
    for (int32_t i = 0; i < tracks; ++i) ids.push_back("t" + std::to_string(i));
    progress.InitZoneProgress(ids);
    for (int32_t i = 0; i < won; ++i) progress.GetTrackProgress(i)->won = true;
  }
};

TEST_F(CareerMenuStandin, EnteringUnlocksZoneOneAndEveryZoneAfterAWonOne) {
  WinZone(1, 3, 3);
  WinZone(2, 4, 3);  // one track of zone 2 left: zone 3 stays shut
  WinZone(3, 2, 0);
  ASSERT_NE(Menu<CareerMenu>::Open(), nullptr);
  EXPECT_TRUE(menutest::Settle());
  Wallet& wallet = PlayerData().wallet();
  EXPECT_TRUE(wallet.OwnsZone(1));
  EXPECT_TRUE(wallet.OwnsZone(2));
  // Zone 2 has 3 of 4 tracks won. Owning a zone is not enough to open the next.
  EXPECT_FALSE(wallet.OwnsZone(3));
  EXPECT_FALSE(wallet.OwnsZone(4));
}

TEST_F(CareerMenuStandin, AFreshPlayerGetsZoneOneOnly) {
  // Zone 1 has 0 of 2 tracks won, so only the first-visit rule can unlock anything.
  for (int32_t zone = 1; zone <= 6; ++zone) WinZone(zone, 2, 0);
  ASSERT_NE(Menu<CareerMenu>::Open(), nullptr);
  EXPECT_TRUE(menutest::Settle());
  EXPECT_TRUE(PlayerData().wallet().OwnsZone(1));
  EXPECT_FALSE(PlayerData().wallet().OwnsZone(2));
}

}  // namespace
