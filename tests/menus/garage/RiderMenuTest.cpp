// The rider customisation menu over the shipped gear and the menu scene: the gear list's cells,
// the preview panel's slots, the colour pickers' try and revert, and the buy popup's prices and
// refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "core/Log.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/ColorPickerButton.h"
#include "menus/garage/CustomizationMenu.h"
#include "menus/garage/CustomizationMenuPreviewSelection.h"
#include "menus/garage/RiderGearScroller.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/MenuBackground.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/PlainTopBar.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace {

using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;
constexpr int32_t kJersey = 3;

class RiderMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Preferences::Reload();
    engine::Engine::Reset();
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
    RegisterStandinPopups();
    CustomizationMenu::RegisterTemplate();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    glimra::testkit::FreshUserData();
    GarageServices garage;
    EquipmentTools::FillGarageServices(
        garage, []() -> ZarnNet::Glimra::UserData::Equipment& { return PlayerData().equipment.data; },
        [] { PlayerData().equipment.Save(); });
    garage.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
    GarageServices::Install(std::move(garage));
    UIServices::Edit([](auto& ui) { ui.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; });
    auto& equipment = PlayerData().equipment;
    equipment.data.OnLoad();
    equipment.data.GetBike(1) = BikeTools::CreateBasic(1);
    for (RiderGearType t : kBasicRiderGearTypes) {
      equipment.data.rider.riderGearDecal[static_cast<int32_t>(t)] = RiderGears().GetDefaultDecal(t)->id;
      equipment.data.rider.riderGearColor0[static_cast<int32_t>(t)] = "pumped_blue";
    }
    Purse().EarnSoft(5000, std::string("test"));
    Purse().EarnHard(100, std::string("test"));
    PlayerData().didLoadAll = true;
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime(2026, 3, 1, 12, 0, 0));
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 600));
    menu_ = CustomizationMenu::Create();
    ASSERT_TRUE(menu_);
    Menu<CustomizationMenu>::OpenImmediate(menu_);
    menu_->Init();
    engine::Engine::StepFrame();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    Menu<>::DestroyAll();
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::Engine::Reset();
    LocalizationManager::Reset();
    ZarnothUtils::TimeUtil::ResetState();
    engine::Application::SetPersistentDataPath(saved_);
    engine::Preferences::Reload();
  }
  static Wallet& Purse() { return PlayerData().wallet(); }
  static Rider& Shown() { return MenuBackground::current()->visualEquipment->rider; }
  static Rider& Kept() { return PlayerData().equipment.data.rider; }
  static const RiderGearDecal& Decal(const std::string& id) { return *RiderGears().GetRiderGearDecal(id); }
  static RiderGearItemData Item(const std::string& id, bool set = false) {
    RiderGearItemData item;
    item.decal = &Decal(id);
    item.isWatchingSets = set;
    return item;
  }
  static CustomizationMenuBuyPopup* OpenBuy() { return CustomizationMenuBuyPopup::Open(); }

  testkit::TempDir dir_{"ridermenu"};
  std::string saved_;
  CustomizationMenu* menu_ = nullptr;
};

TEST_F(RiderMenuTest, BrandsMakeHeadersAndRowsOfTwoWithOneGroupPerBrandWhateverTheCase) {
  RiderGearDecal a[3], b[2];
  std::vector<const RiderGearDecal*> list;
  const char* brandsA[] = {"Alpha", "alpha", "ALPHA"};
  for (int i = 0; i < 3; ++i) {
    a[i].brand = brandsA[i];
    a[i].id = a[i].name = "a" + std::to_string(i);
    list.push_back(&a[i]);
  }
  for (int i = 0; i < 2; ++i) {
    b[i].brand = "beta";
    b[i].id = b[i].name = "b" + std::to_string(i);
    list.push_back(&b[i]);
  }
  RiderGearScroller& scroller = *menu_->gearScroller;
  scroller.UpdateList(list, RiderGearType::Helmet);
  ASSERT_EQ(scroller.headerAndRowList.size(), 5u);
  ASSERT_EQ(scroller.itemList.size(), 10u);
  const bool header[] = {true, false, false, true, false};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(std::holds_alternative<RiderGearHeaderData>(scroller.headerAndRowList[i]), header[i]) << i;
  EXPECT_EQ(std::get<RiderGearHeaderData>(scroller.headerAndRowList[0]).brandName, "Alpha");
  // Slot 5 is A3's row partner: empty.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scroller.itemList[5]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scroller.itemList[7]));
  EXPECT_EQ(std::get<std::shared_ptr<RiderGearItemData>>(scroller.itemList[9])->decal, &b[1]);
  EXPECT_FLOAT_EQ(scroller.GetCellViewSize(0), RiderGearScroller::kHeaderHeight);
  EXPECT_FLOAT_EQ(scroller.GetCellViewSize(1), RiderGearScroller::kRowHeight);

  scroller.UpdateList({}, RiderGearType::Helmet);
  EXPECT_EQ(scroller.GetNumberOfCells(), 0);
  EXPECT_TRUE(scroller.noItemsTextObject->activeSelf());
}

TEST_F(RiderMenuTest, ASuitTakesTheJerseyAndPantsSlotsAndPantsTakeItBack) {
  CustomizationMenuPreviewSelection& panel = *menu_->previewSelection;
  using T = RiderGearType;
  auto keys = [&] {
    std::vector<T> rows, icons;
    for (auto& [k, v] : panel.previewSelectionObjects) rows.push_back(k);
    for (auto& [k, v] : panel.foldoutSelectionObjects) icons.push_back(k);
    EXPECT_EQ(rows, icons);
    return rows;
  };
  const RiderGearItemData jersey = Item("zephyra_jersey_decal"), pants = Item("zephyra_pants_decal"),
                          suit = Item("zephyra_monosuit_decal");
  panel.AddItemToPreview(&jersey);
  panel.AddItemToPreview(&pants);
  EXPECT_EQ(keys(), (std::vector<T>{T::Jersey, T::Pants}));
  panel.AddItemToPreview(&suit);
  EXPECT_EQ(keys(), (std::vector<T>{T::Monosuit}));
  EXPECT_EQ(panel.countLabel->text(), "1") << "the count follows the icons";
  panel.AddItemToPreview(&pants);
  EXPECT_EQ(keys(), (std::vector<T>{T::Pants}));
  EXPECT_EQ(panel.status, CustomizationMenuItemButton::ButtonStatus::Buy);

  // A decal already worn adds nothing; an emptied panel equips all.
  panel.ClearPreview();
  const RiderGearItemData worn = Item(RiderGears().GetDefaultDecal(T::Helmet)->id);
  panel.AddItemToPreview(&worn);
  panel.UpdateEquipButtonStatus();
  EXPECT_TRUE(panel.previewSelectionData.empty());
  EXPECT_EQ(panel.status, CustomizationMenuItemButton::ButtonStatus::Equip);
}

TEST_F(RiderMenuTest, TriedColoursGoBackOnCloseAndAFullSetColoursAllSix) {
  ColorPickerButton& picker =
      *ColorPickerButton::Make(*engine::AsRect(menu_->transform()), "Picker", ColorPickerButton::ColorTarget::Primary);
  picker.colorPickerFoldout = menu_->colorFoldout;
  const std::vector<std::shared_ptr<ItemColor>>& all = ItemColors().allColorsList;
  ASSERT_GE(all.size(), 4u);
  struct Case {
    const char* name;
    RiderGearType type;
    bool overridePreview;
  } cases[] = {
      {"a jersey, three colours tried", RiderGearType::Jersey, false},
      {"the suit's tab reads and tries the jersey's colour", RiderGearType::Monosuit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picker.InitRiderGear(c.type);
    ASSERT_TRUE(picker.startColor);
    EXPECT_EQ(picker.startColor->id, "pumped_blue");
    picker.SetOverrideColorPreview(c.overridePreview);
    picker.OnColorPickerButtonClicked();
    for (int i = 1; i <= 3; ++i) picker.UpdateColor(all[i].get(), true);
    EXPECT_EQ(Shown().riderGearColor0[kJersey], all[3]->id);
    picker.OnColorPickerClosed();
    EXPECT_EQ(Shown().riderGearColor0[kJersey], "pumped_blue");
    EXPECT_EQ(Kept().riderGearColor0[kJersey], "pumped_blue");
    EXPECT_EQ(picker.backgroundImage->color, c.overridePreview ? all[3]->color : picker.startColor->color);
  }
  picker.InitRiderGear(RiderGearType::Set);
  picker.UpdateColor(all[2].get(), true);
  for (RiderGearType t : kBasicRiderGearTypes) EXPECT_EQ(Shown().riderGearColor0[static_cast<int32_t>(t)], all[2]->id);
}

TEST_F(RiderMenuTest, TheBuyPopupSumsWhatIsNotOwnedAndNamesWhatItSells) {
  Purse().EarnItems("frostpeak_helmet_decal", 1, std::string("test"));
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    bool set;
    std::vector<std::string> toBuy;
    int32_t soft, hard;
    std::string title;
  } cases[] = {
      {"one helmet", {"aurvik_helmet_decal"}, false, {"aurvik_helmet_decal"}, 600, 25, "Helmet"},
      {"two pieces",
       {"aurvik_helmet_decal", "aurvik_boots_decal"},
       false,
       {"aurvik_helmet_decal", "aurvik_boots_decal"},
       0,
       0,
       "Rider gear"},
      {"an owned piece and an unknown id", {"frostpeak_helmet_decal", "no_such_decal"}, false, {}, 0, 0, "Rider gear"},
      {"a suit", {"zephyra_monosuit_decal"}, false, {"zephyra_monosuit_decal"}, 0, 0, "Monosuit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomizationMenuBuyPopup* popup = OpenBuy();
    ASSERT_TRUE(popup);
    popup->InitRiderGear(c.ids, c.set, {});
    EXPECT_EQ(popup->itemsToBuy, c.toBuy);
    if (c.soft) {
      EXPECT_EQ(popup->softCurrencyPrice.soft, c.soft);
      EXPECT_EQ(popup->hardCurrencyPrice.hard, c.hard);
    }
    EXPECT_EQ(popup->titleText, c.title);
    if (c.toBuy.empty()) {
      EXPECT_TRUE(popup->softButton->activeSelf()) << "nothing to pay: the soft button at zero";
      EXPECT_FALSE(popup->hardButton->activeSelf());
    }
    popup->Close();
    Popup<>::DestroyAll();
  }
}

TEST_F(RiderMenuTest, BuyingPaysOnceGrantsEachAndMarksThemLookedAt) {
  CustomizationMenuBuyPopup* popup = OpenBuy();
  ASSERT_TRUE(popup);
  int bought = 0;
  popup->InitRiderGear({"aurvik_helmet_decal", "aurvik_helmet_decal"}, false, [&bought] { ++bought; });
  popup->OnClickSoftCurrencyButton();
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(Purse().OwnsItem("aurvik_helmet_decal"));
  EXPECT_EQ(Purse().softAmount(), 5000 - 2 * 600) << "both listings priced, one item granted";
  EXPECT_TRUE(PlayerData().equipment.data.IsLookedAt("aurvik_helmet_decal"));
}

TEST_F(RiderMenuTest, AnUnpricedOrUnsellableItemIsNotSold) {
  RiderGearDecal& helmet = *RiderGears().allRiderGearDecalsDict.at("aurvik_helmet_decal");
  struct Case {
    const char* name;
    std::string id;
    int32_t brandTier;
  } cases[] = {
      {"no pricing row", "aurvik_helmet_decal", 99},
      {"a team-only piece", "velmora_helmet_decal", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.brandTier >= 0) helmet.brandTier = c.brandTier;
    CustomizationMenuBuyPopup* popup = OpenBuy();
    ASSERT_TRUE(popup);
    int bought = 0;
    popup->InitRiderGear({c.id}, false, [&bought] { ++bought; });
    EXPECT_EQ(popup->itemsThatCannotBeBought, std::vector<std::string>{c.id});
    EXPECT_FALSE(popup->Buy(popup->softCurrencyPrice));
    popup->OnClickSoftCurrencyButton();
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(Purse().OwnsItem(c.id));
    EXPECT_EQ(Purse().softAmount(), 5000);
    Popup<>::DestroyAll();
  }
}

TEST_F(RiderMenuTest, AnUnknownPreviewedGearIdIsSkippedAndSaidWhenOwnedPreviewsAreKept) {
  const std::string before = Kept().riderGearDecal[kJersey];
  Shown().riderGearDecal[kJersey] = "from_another_device";
  engine::LogCapture log;
  BikeGarageShopWidget::EquipAllOwnedFromVisualRider();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "from_another_device"));
  EXPECT_EQ(Kept().riderGearDecal[kJersey], before);
}

}  // namespace
