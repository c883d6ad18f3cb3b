#pragma once
// The garage screens' tests over the shipped garage content: a player folder of the test's own,
// the popups' templates, fresh player data whose garage services read and save its equipment,
// the basic tier-1 sled, and the server's clock at 1 March 2026, noon.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "menuscene/MenuBackground.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace garagetest {

class GarageFixture : public ::testing::Test {
 protected:
  explicit GarageFixture(const char* folder) : dir_{folder} {}

  void SetUp() override {
    engine::Engine::Reset();
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Preferences::Reload();
    RegisterStandardPopupResources();
    RegisterStandinPopups();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    glimra::testkit::FreshUserData();
    GarageServices garage;
    EquipmentTools::FillGarageServices(
        garage, []() -> ZarnNet::Glimra::UserData::Equipment& { return PlayerData().equipment.data; },
        [] { PlayerData().equipment.Save(); });
    garage.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
    GarageServices::Install(std::move(garage));
    UserDataServices::Edit([](auto& s) {
      s.isKnownPart = [](const std::string& id) { return BikeUpgrades().GetBikePart(id) != nullptr; };
    });
    PlayerData().equipment.data.OnLoad();
    PlayerData().equipment.data.GetBike(1) = BikeTools::CreateBasic(1);
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime(2026, 3, 1, 12, 0, 0));
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    LocalizationManager::Reset();
    ZarnothUtils::TimeUtil::ResetState();
    engine::Application::SetPersistentDataPath(saved_);
    engine::Preferences::Reload();
  }

  testkit::TempDir dir_;
  std::string saved_;
};

// The same with the interface's menus registered and the menu background loaded by the test once
// its player is ready (its preview equipment and garage cameras), unloaded after.
class GarageSceneFixture : public GarageFixture {
 protected:
  using GarageFixture::GarageFixture;

  void SetUp() override {
    GarageFixture::SetUp();
    menutest::RegisterInterface();
  }
  void LoadMenuBackground() {
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 600));
    ASSERT_NE(MenuBackground::current(), nullptr);
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    Menu<>::DestroyAll();
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    GarageFixture::TearDown();
  }
};

}  // namespace garagetest
