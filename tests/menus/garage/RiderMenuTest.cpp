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
#include "core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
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
#include "menus/garage/GarageFixture.h"
#include "menus/garage/RiderGearScroller.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/GearIconRenderer.h"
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
#include "ui/widgets/LayoutWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace {

using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;
// Index of the jersey in the rider's per-type arrays, which are addressed by the integer value of
// RiderGearType. It has to agree with that enum, or the colour and decal checks below would read
// another piece's slot.
constexpr int32_t kJersey = 3;

// Each test starts with the real menu open over a loaded menu scene, the rider in default decals,
// every basic piece in one known colour, and a purse of 5000 soft and 100 hard currency.
class RiderMenuTest : public garagetest::GarageSceneFixture {
 protected:
  RiderMenuTest() : GarageSceneFixture("ridermenu") {}
  // The order carries the set-up: the template is registered before Create needs it, the top bar
  // is replaced before the menu opens, and gear and money are written before the scene and the
  // menu are built on them.
  void SetUp() override {
    GarageSceneFixture::SetUp();
    CustomizationMenu::RegisterTemplate();
    UIServices::Edit([](auto& ui) { ui.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; });
    auto& equipment = PlayerData().equipment;
    for (RiderGearType t : kBasicRiderGearTypes) {
      // Default decals and a single known colour give the tests a baseline: a decal equal to the
      // default counts as worn, and a colour other than pumped_blue must have come from a try.
      equipment.data.rider.riderGearDecal[static_cast<int32_t>(t)] = RiderGears().GetDefaultDecal(t)->id;
      equipment.data.rider.riderGearColor0[static_cast<int32_t>(t)] = "pumped_blue";
    }
    // The buying tests count on these exact sums; for instance, two listings at 600 must leave
    // 3800 of the 5000.
    Purse().EarnSoft(5000, std::string("test"));
    Purse().EarnHard(100, std::string("test"));
    PlayerData().didLoadAll = true;
    LoadMenuBackground();
    // A fatal gtest assertion only leaves the function it is in, so a failed scene load has to be
    // looked for here, before the menu is created over a missing scene.
    if (HasFatalFailure()) return;
    menu_ = CustomizationMenu::Create();
    ASSERT_TRUE(menu_);
    Menu<CustomizationMenu>::OpenImmediate(menu_);
    menu_->Init();
    engine::Engine::StepFrame();
  }
  static Wallet& Purse() { return PlayerData().wallet(); }
  // The rider standing in the scene, where tried-on gear and colours appear. Kept() is the
  // player's own equipment, and many checks rest on the two differing until something is equipped.
  static Rider& Shown() { return MenuBackground::current()->visualEquipment->rider; }
  static Rider& Kept() { return PlayerData().equipment.data.rider; }
  // The lookup's result is dereferenced directly, so pass only ids that are in the shipped gear.
  static const RiderGearDecal& Decal(const std::string& id) { return *RiderGears().GetRiderGearDecal(id); }
  // Builds the data a tile would hand over. The decal pointer refers to the manager's own object,
  // not to a copy.
  static RiderGearItemData Item(const std::string& id, bool set = false) {
    RiderGearItemData item;
    item.decal = &Decal(id);
    item.isWatchingSets = set;
    return item;
  }
  static CustomizationMenuBuyPopup* OpenBuy() { return CustomizationMenuBuyPopup::Open(); }

  CustomizationMenu* menu_ = nullptr;
};

// Three decals of one brand need a header and two rows, two of the next need a header and one row,
// which makes five cells. The three spellings of the first brand must fall into a single group.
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
  // Every cell takes two slots, headers included, so cell c owns slots 2c and 2c + 1. That gives 5
  // * 2 = 10 and lets a slot be found from its cell without a search.
  ASSERT_EQ(scroller.itemList.size(), 10u);
  const bool header[] = {true, false, false, true, false};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(std::holds_alternative<RiderGearHeaderData>(scroller.headerAndRowList[i]), header[i]) << i;
  // Of the three spellings, the header shows that of the first decal in the list.
  EXPECT_EQ(std::get<RiderGearHeaderData>(scroller.headerAndRowList[0]).brandName, "Alpha");
  // Slot 5 is A3's row partner: empty.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scroller.itemList[5]));
  // Slots 6 and 7 belong to the second header, cell 3, and a header holds no items.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(scroller.itemList[7]));
  // Cell 4 is the beta row with slots 8 and 9, so the second beta decal sits in slot 9.
  EXPECT_EQ(std::get<std::shared_ptr<RiderGearItemData>>(scroller.itemList[9])->decal, &b[1]);
  EXPECT_FLOAT_EQ(scroller.GetCellViewSize(0), RiderGearScroller::kHeaderHeight);
  EXPECT_FLOAT_EQ(scroller.GetCellViewSize(1), RiderGearScroller::kRowHeight);

  // An empty list leaves no cells at all, not even a header, and the text for having no items
  // takes their place.
  scroller.UpdateList({}, RiderGearType::Helmet);
  EXPECT_EQ(scroller.GetNumberOfCells(), 0);
  EXPECT_TRUE(scroller.noItemsTextObject->activeSelf());
}

TEST_F(RiderMenuTest, ASuitTakesTheJerseyAndPantsSlotsAndPantsTakeItBack) {
  CustomizationMenuPreviewSelection& panel = *menu_->previewSelection;
  using T = RiderGearType;
  // Reads the types out of both maps and checks on the way that the rows and the foldout icons
  // hold the same types in the same order, so each call below tests both views.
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
  // A suit covers body and legs, so it pushes out both the jersey and the pants. Keeping either
  // would preview two pieces on one part of the rider.
  panel.AddItemToPreview(&suit);
  EXPECT_EQ(keys(), (std::vector<T>{T::Monosuit}));
  EXPECT_EQ(panel.countLabel->text(), "1") << "the count follows the icons";
  // Going back to pants removes the suit, but the jersey it displaced earlier does not return:
  // only the pants are left.
  panel.AddItemToPreview(&pants);
  EXPECT_EQ(keys(), (std::vector<T>{T::Pants}));
  EXPECT_EQ(panel.status, CustomizationMenuItemButton::ButtonStatus::Buy);

  // A decal already worn adds nothing; an emptied panel equips all.
  panel.ClearPreview();
  // The fixture dressed the rider in each type's default decal, so this helmet is the one already
  // on.
  const RiderGearItemData worn = Item(RiderGears().GetDefaultDecal(T::Helmet)->id);
  panel.AddItemToPreview(&worn);
  panel.UpdateEquipButtonStatus();
  EXPECT_TRUE(panel.previewSelectionData.empty());
  EXPECT_EQ(panel.status, CustomizationMenuItemButton::ButtonStatus::Equip);
}

TEST_F(RiderMenuTest, TriedColoursGoBackOnCloseAndAFullSetColoursAllSix) {
  ColorPickerButton& picker =
      *ColorPickerButton::Make(*engine::AsRect(menu_->transform()), "Picker", ColorPickerButton::ColorTarget::Primary);
  // A picker made by hand is given the menu's shared foldout here, before the click that opens it.
  picker.colorPickerFoldout = menu_->colorFoldout;
  const std::vector<std::shared_ptr<ItemColor>>& all = ItemColors().allColorsList;
  // The loop below tries colours 1 to 3, so the list needs at least four entries.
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
    // The override affects only the swatch: after closing it keeps showing the last colour tried,
    // while the rider's own colour goes back in both cases.
    picker.SetOverrideColorPreview(c.overridePreview);
    picker.OnColorPickerButtonClicked();
    // Three tries in a row show that closing returns to the colour from before the first one. A
    // picker that remembered only the previous try would go back to colour 2.
    for (int i = 1; i <= 3; ++i) picker.UpdateColor(all[i].get(), true);
    EXPECT_EQ(Shown().riderGearColor0[kJersey], all[3]->id);
    picker.OnColorPickerClosed();
    engine::Engine::StepFrames(30);  // the swatch tints back
    EXPECT_EQ(Shown().riderGearColor0[kJersey], "pumped_blue");
    // The player's equipment must still hold the starting colour, as trying one out is not a
    // purchase or an equip.
    EXPECT_EQ(Kept().riderGearColor0[kJersey], "pumped_blue");
    EXPECT_EQ(picker.backgroundImage->color, c.overridePreview ? all[3]->color : picker.startColor->color);
  }
  // For a full set, one pick has to reach the slot of every basic gear type, not a slot of its
  // own.
  picker.InitRiderGear(RiderGearType::Set);
  picker.UpdateColor(all[2].get(), true);
  for (RiderGearType t : kBasicRiderGearTypes) EXPECT_EQ(Shown().riderGearColor0[static_cast<int32_t>(t)], all[2]->id);
}

TEST_F(RiderMenuTest, TheBuyPopupSumsWhatIsNotOwnedAndNamesWhatItSells) {
  // Owning this helmet beforehand lets the third case show that owned pieces are left out of the
  // purchase.
  Purse().EarnItems("frostpeak_helmet_decal", 1, std::string("test"));
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    bool set;
    std::vector<std::string> toBuy;
    // A soft price of 0 in a case means that its prices are not compared, not that the gear is
    // free.
    int32_t soft, hard;
    // A single piece is titled by its own type, while the cases with two ids get the general
    // title, even when nothing in them is left to buy.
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
    // With the owned piece and the unknown id both dropped, the list to buy is empty, yet the
    // popup still offers a button so that the player can go on.
    if (c.toBuy.empty()) {
      EXPECT_TRUE(popup->softButton->activeSelf()) << "nothing to pay: the soft button at zero";
      EXPECT_FALSE(popup->hardButton->activeSelf());
    }
    popup->Close();
    // Clears the popups so that the next case opens and fills a fresh one.
    Popup<>::DestroyAll();
  }
}

TEST_F(RiderMenuTest, BuyingPaysOnceGrantsEachAndMarksThemLookedAt) {
  CustomizationMenuBuyPopup* popup = OpenBuy();
  ASSERT_TRUE(popup);
  int bought = 0;
  // Listing the same id twice separates the counts: the price is taken per listing, 2 * 600 =
  // 1200, while the callback runs once for the purchase as a whole.
  popup->InitRiderGear({"aurvik_helmet_decal", "aurvik_helmet_decal"}, false, [&bought] { ++bought; });
  popup->OnClickSoftCurrencyButton();
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(Purse().OwnsItem("aurvik_helmet_decal"));
  EXPECT_EQ(Purse().softAmount(), 5000 - 2 * 600) << "both listings priced, one item granted";
  // Bought gear is marked as looked at as part of the purchase, without the player opening its
  // tile.
  EXPECT_TRUE(PlayerData().equipment.data.IsLookedAt("aurvik_helmet_decal"));
}

TEST_F(RiderMenuTest, AnUnpricedOrUnsellableItemIsNotSold) {
  // Fetched through the dictionary because the test needs to change the decal, which the const
  // lookup of Decal() does not allow.
  RiderGearDecal& helmet = *RiderGears().allRiderGearDecalsDict.at("aurvik_helmet_decal");
  struct Case {
    const char* name;
    std::string id;
    // Tier 99 has no pricing row. A value of -1 leaves the decal's tier alone, since the second
    // piece is refused for a different reason.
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
    // Both ways into a purchase are tried, the direct call and the button, and neither may grant
    // the item, take money or run the callback.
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
  // Puts an id that the gear data does not know on the shown rider only, so the kept jersey still
  // has a valid decal to lose.
  Shown().riderGearDecal[kJersey] = "from_another_device";
  // The capture has to exist before the call, or the warning would be logged unseen.
  engine::LogCapture log;
  BikeGarageShopWidget::EquipAllOwnedFromVisualRider();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "from_another_device"));
  // The unknown id must not overwrite the kept decal; the slot stays as it was.
  EXPECT_EQ(Kept().riderGearDecal[kJersey], before);
}

}  // namespace

// The flight to a tab's close-up waits four frames after the newest tab change, so a list
// rebuild never shares a frame with it and a quick second change wins.
TEST_F(RiderMenuTest, TheCameraFliesToTheNewestTabOnTheFourthFrameAfterIt) {
  ShopCameraManager& cameras = *MenuBackground::current()->shopCameraManager.Get();
  const engine::Camera* start = cameras.targetCamera.Get();
  ASSERT_TRUE(start);
  auto camera = [&cameras](RiderGearType t) { return cameras.riderCameras.at(t).Get(); };
  // Arrival is seen as a change of target camera, so the tabs flown to need cameras other than the
  // one the menu starts on.
  ASSERT_NE(camera(RiderGearType::Gloves), start);
  ASSERT_NE(camera(RiderGearType::Boots), start);
  struct Case {
    const char* name;
    std::vector<std::pair<int, RiderGearType>> changes;  // (frame, tab)
    // The wait counts from the latest change: a change in frame 0 arrives in frame 4, and a second
    // one in frame 2 moves that to 2 + 4 = 6. In frame 4 the camera must then still be on the
    // helmet.
    int arrivesAt;
    RiderGearType arrivesOn;
  } cases[] = {
      {"one change", {{0, RiderGearType::Gloves}}, 4, RiderGearType::Gloves},
      {"a second change restarts the wait",
       {{0, RiderGearType::Gloves}, {2, RiderGearType::Boots}},
       6,
       RiderGearType::Boots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets both the target and the countdown, so that neither the last case's camera nor a
    // leftover wait reaches the next case.
    cameras.targetCamera = cameras.riderCameras.at(RiderGearType::Helmet);
    menu_->framesUntilCameraAnimation = 0;
    // Runs two frames past the arrival to see that the camera stays where it landed.
    for (int frame = 0; frame <= c.arrivesAt + 2; ++frame) {
      // Changes and checks both come before the frame is stepped, so the check at frame n sees the
      // result of exactly n steps. Moving StepFrame up would shift every expected arrival by one.
      for (const auto& [at, type] : c.changes)
        if (at == frame) menu_->UpdateGearType(type);
      if (frame > 0) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(cameras.targetCamera.Get(),
                  frame < c.arrivesAt ? camera(RiderGearType::Helmet) : camera(c.arrivesOn));
      }
      engine::Engine::StepFrame();
    }
  }
  menu_->UpdateBrand("aurvik");
  // Six frames outlast the four-frame wait, so a flight started by the brand change would show.
  // The camera is still on the boots from the last case.
  for (int i = 0; i < 6; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(cameras.targetCamera.Get(), camera(RiderGearType::Boots)) << "a brand change flies nowhere";
}

// Trying a tile on slides its colour pickers out below it while its border takes the selected
// colour; trying another slides the first one's back up, hidden once settled.
TEST_F(RiderMenuTest, ATriedTileSlidesItsPickersOutAndTheLastOnesBackAway) {
  // Collects tiles bound to a real decal, not a default mask, that have both a picker holder and a
  // border, since the test reads all of these. Two are needed so that picking one can release the
  // other.
  std::vector<RiderGearItem*> tiles;
  for (RiderGearItem* t : engine::FindObjectsOfType<RiderGearItem>())
    if (t->itemData && !t->itemData->decal->isDefaultMask() && t->colorContainer && t->borderImage) tiles.push_back(t);
  ASSERT_GE(tiles.size(), 2u);
  RiderGearItem& a = *tiles[0];
  RiderGearItem& b = *tiles[1];
  // Height of the picker holder: 45 when tucked away and -45 when fully out, so it falls as the
  // pickers appear.
  auto holderY = [](RiderGearItem& t) { return t.colorContainer->anchoredPosition().y; };
  constexpr int kUnderWay = 6, kSettled = 24;  // frames: 0.1 s into a 0.3 s move, and past it

  auto pictureScale = [](RiderGearItem& t) { return t.itemImage->transform().localScale().x; };
  a.OnClickItem();
  engine::Engine::StepFrames(kUnderWay);
  EXPECT_GT(pictureScale(a), 1.0f) << "the picture grows when picked";
  // Together these two bounds prove movement: it has left 45 but has not yet reached -45.
  EXPECT_LT(holderY(a), 42.0f);
  EXPECT_GT(holderY(a), -45.0f);
  EXPECT_NE(a.borderImage->color, a.selectedColor) << "the border tints over time";
  engine::Engine::StepFrames(kSettled);
  EXPECT_FLOAT_EQ(holderY(a), -45.0f);
  EXPECT_FLOAT_EQ(pictureScale(a), RiderGearItem::kPickedScale);
  EXPECT_TRUE(a.colorContainer->gameObject().activeInHierarchy());
  EXPECT_EQ(a.borderImage->color, a.selectedColor);

  b.OnClickItem();
  engine::Engine::StepFrames(kUnderWay);
  // The holder has to stay active until its slide ends; hiding it on the click would make the
  // pickers vanish instead of sliding away.
  EXPECT_TRUE(a.colorContainer->gameObject().activeSelf()) << "still sliding away";
  EXPECT_GT(holderY(a), -45.0f);
  engine::Engine::StepFrames(kSettled);
  EXPECT_FLOAT_EQ(holderY(a), 45.0f);
  EXPECT_FALSE(a.colorContainer->gameObject().activeSelf());
  // Makes the next check mean something: if the resting and selected colours were equal, a border
  // that never tinted back would pass.
  EXPECT_NE(a.currentColor, a.selectedColor);
  EXPECT_EQ(a.borderImage->color, a.currentColor);
  EXPECT_EQ(b.borderImage->color, b.selectedColor);
  EXPECT_FLOAT_EQ(holderY(b), -45.0f);
  EXPECT_FLOAT_EQ(pictureScale(a), 1.0f) << "shrinks back once another is picked";
  EXPECT_FLOAT_EQ(pictureScale(b), RiderGearItem::kPickedScale);

  // Recycled onto another item, a tile shows it at rest at once.
  a.InitItem();
  EXPECT_FLOAT_EQ(pictureScale(a), 1.0f);
}

// An icon rendered after its tile was bound fades in with its glow; a cached one shows at once.
// (Headless tests render no icons: the arrival is handed over as the render would.)
TEST_F(RiderMenuTest, ALateIconFadesInWithItsGlowAndACachedOneShowsAtOnce) {
  RiderGearItem* tile = nullptr;
  // Takes a tile that is both bound to an item and visible; with several matches the last one
  // found is used.
  for (RiderGearItem* t : engine::FindObjectsOfType<RiderGearItem>())
    if (t->itemData && t->gameObject().activeInHierarchy()) tile = t;
  ASSERT_TRUE(tile);
  auto cache = RiderGearIconCacheManager::Shared();
  // Empties the cache first, so that binding the tile finds no icon and leaves it waiting with no
  // texture and its glow dark.
  cache->ResetIcons();
  tile->InitItem();
  EXPECT_FALSE(tile->itemImage->texture);
  EXPECT_EQ(tile->glowCanvasGroup->alpha, 0);
  // Only the identity of this texture is compared, so its size and contents do not matter.
  const engine::TextureRef icon = std::make_shared<engine::Texture2D>(4, 4);
  tile->OnIconArrived(icon);
  EXPECT_EQ(tile->itemImage->texture, icon);
  EXPECT_LT(tile->itemImage->color.a, 0.01f) << "transparent at first";
  engine::Engine::StepFrame();
  EXPECT_LT(tile->itemImage->color.a, 0.5f);
  EXPECT_LT(tile->glowCanvasGroup->alpha, 0.5f);
  // At 60 frames a second this is half the fade, on top of the one frame already stepped. A linear
  // fade would be near 0.5 here, so the check for more than half is joined by one that it is not
  // finished.
  engine::Engine::StepFrames(static_cast<int>(RiderGearItem::kIconFadeSeconds * 60 / 2));
  EXPECT_GT(tile->itemImage->color.a, 0.5f) << "eases out: past half by half time";
  EXPECT_LT(tile->itemImage->color.a, 1.0f);
  // The other half of the fade plus four spare frames, which absorb the rounding down to whole
  // frames.
  engine::Engine::StepFrames(static_cast<int>(RiderGearItem::kIconFadeSeconds * 60 / 2) + 4);
  EXPECT_FLOAT_EQ(tile->itemImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(tile->glowCanvasGroup->alpha, 1.0f);

  // Files the icon under the key made from the tile's decal and its set flag. The same decal has a
  // separate entry when viewed as part of a set.
  cache->gearIcons[RiderGearIconCacheManager::Key(*tile->itemData->decal, tile->itemData->isWatchingSets)] = icon;
  tile->InitItem();
  // No frame is stepped after InitItem, so full opacity here means the fade was skipped
  // altogether.
  EXPECT_EQ(tile->itemImage->texture, icon);
  EXPECT_FLOAT_EQ(tile->itemImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(tile->glowCanvasGroup->alpha, 1.0f);
}

// The brand list waits off the left edge unseen, slides and fades in, and once slid away again
// it is hidden rather than left off the screen.
TEST_F(RiderMenuTest, TheBrandListSlidesInFadingAndIsHiddenOnceSlidAway) {
  CustomizationMenuBrandScroller& brands = *menu_->brandScroller;
  engine::RectTransform& area = *brands.scrollerRectTransform;
  // Lets the opening slide finish, so that the position read next is the resting place and not a
  // point on the way.
  engine::Engine::StepFrames(60);
  const engine::Vector2 shown = area.anchoredPosition();
  EXPECT_FLOAT_EQ(brands.scrollerCanvasGroup->alpha, 1) << "shown after the menu's first frames";
  struct Step {
    const char* name;
    bool show;
    float x, alpha;
    bool active;
  } steps[] = {
      {"shown", true, shown.x, 1, true},
      {"hidden", false, CustomizationMenuBrandScroller::kHiddenX, 0, false},
      {"shown again", true, shown.x, 1, true},
  };
  // Puts the list back to its unseen start at once, with no slide, which gives the first step
  // below its starting point.
  brands.InitBrandScroller();
  EXPECT_FLOAT_EQ(area.anchoredPosition().x, CustomizationMenuBrandScroller::kHiddenX);
  EXPECT_FLOAT_EQ(brands.scrollerCanvasGroup->alpha, 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const float from = area.anchoredPosition().x;
    brands.AnimateBrandScroller(s.show);
    // The object is active during a slide in either direction; when hiding, it is switched off
    // only after the list has gone.
    EXPECT_TRUE(brands.gameObject().activeSelf());
    // Eight frames have to land inside the slide: the list has left its start but has not reached
    // its end.
    engine::Engine::StepFrames(8);
    EXPECT_NE(area.anchoredPosition().x, from);
    EXPECT_NE(area.anchoredPosition().x, s.x) << "under way";
    engine::Engine::StepFrames(40);
    EXPECT_FLOAT_EQ(area.anchoredPosition().x, s.x);
    EXPECT_FLOAT_EQ(brands.scrollerCanvasGroup->alpha, s.alpha);
    EXPECT_EQ(brands.gameObject().activeSelf(), s.active);
  }
}

// The preview rows slide up from behind the foot, then the handle's arrow turns; closing slides
// them back, turns the arrow and only then hands over, with the rows hidden. Opening again while
// a close still slides runs that close's callback at once rather than dropping it.
TEST_F(RiderMenuTest, ThePreviewRowsSlideOutAndBackBeforeTheCloseCallbackRuns) {
  CustomizationMenuPreviewSelection& panel = *menu_->previewSelection;
  engine::RectTransform& rows = *panel.foldoutTransform;
  ASSERT_TRUE(panel.arrow);
  ASSERT_FALSE(rows.gameObject().activeSelf());
  // Turns seconds into frames at 60 a second, with two to spare for rounding and start-up: one
  // second gives 62.
  auto frames = [](float seconds) { return static_cast<int>(seconds * 60) + 2; };

  panel.OnClickFoldoutButton();
  EXPECT_TRUE(panel.isFoldedOut);
  EXPECT_TRUE(rows.gameObject().activeSelf());
  engine::Engine::StepFrames(frames(0.2f));
  EXPECT_GT(rows.anchoredPosition().y, panel.closedPosition.y);
  EXPECT_LT(rows.anchoredPosition().y, panel.openPosition.y);
  EXPECT_FLOAT_EQ(panel.arrow->localScale().x, 1) << "the arrow turns after the slide";
  engine::Engine::StepFrames(frames(0.45f + CustomizationMenuPreviewSelection::kArrowSeconds));
  EXPECT_FLOAT_EQ(rows.anchoredPosition().y, panel.openPosition.y);
  // The arrow turns by mirroring its x scale from 1 to -1, and closing brings it back to 1.
  EXPECT_FLOAT_EQ(panel.arrow->localScale().x, -1);

  int closed = 0;
  panel.CloseFoldout([&closed] { ++closed; });
  EXPECT_FALSE(panel.isFoldedOut) << "changes when the slide starts";
  // Enough for the slide but not for the arrow's turn that follows, so the close is still in
  // progress and the rows must stay active.
  engine::Engine::StepFrames(frames(CustomizationMenuPreviewSelection::kCloseSlideSeconds));
  EXPECT_EQ(closed, 0) << "waits for the arrow";
  EXPECT_TRUE(rows.gameObject().activeSelf());
  engine::Engine::StepFrames(frames(CustomizationMenuPreviewSelection::kArrowSeconds));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(rows.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(panel.arrow->localScale().x, 1);

  panel.OpenFoldout();
  // Waits until the panel is fully open, so that the close below has a whole slide ahead of it.
  engine::Engine::StepFrames(frames(1));
  panel.CloseFoldout([&closed] { ++closed; });
  engine::Engine::StepFrames(3);
  panel.OpenFoldout();
  // Checked before any frame is stepped: reopening itself has to run the interrupted close's
  // callback, or a caller waiting on it would hang.
  EXPECT_EQ(closed, 2);
  engine::Engine::StepFrames(frames(1));
  // Stays at 2 after another second, so the interrupted close does not run its callback a second
  // time.
  EXPECT_EQ(closed, 2);
  EXPECT_FLOAT_EQ(rows.anchoredPosition().y, panel.openPosition.y);
}

// The colour foldout opens beside its picker at the picker's height, sliding and fading in; near
// the screen's edge it is kept on the screen; closing fades it out and hides it and its holder.
TEST_F(RiderMenuTest, TheColourFoldoutOpensBesideItsPickerOnTheScreenAndHidesWhenClosed) {
  ColorPickerFoldout& foldout = *menu_->colorFoldout;
  engine::RectTransform& box = *engine::AsRect(foldout.transform());
  // The pickers below are created in this same parent, so picker, foldout and screen bounds can
  // all be compared in world coordinates.
  engine::RectTransform& holder = *engine::AsRect(*foldout.transform().parent());
  // A screen's worth: the fixture's menu has no canvas size of its own.
  holder.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  holder.SetSizeDelta({1280, 720});
  // On a 1280 wide holder the first picker sits 640 + 200 = 840 from the left edge, with room
  // beside it. The second is only 60 from that edge, so the foldout has to be pushed back in.
  struct Case {
    const char* name;
    engine::Vector2 anchor, position;
    bool keptInside;  // pushed back from where beside the picker would be
  } cases[] = {
      {"mid screen", {0.5f, 0.5f}, {200, 0}, false},
      {"at the left edge", {0, 0.5f}, {60, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPickerButton& picker = *ColorPickerButton::Make(holder, "Picker", ColorPickerButton::ColorTarget::Primary);
    engine::RectTransform& at = *engine::AsRect(picker.transform());
    at.SetAnchors(c.anchor, c.anchor);
    at.SetAnchoredPosition(c.position);
    picker.colorPickerFoldout = &foldout;
    picker.InitRiderGear(RiderGearType::Jersey);
    picker.OnColorPickerButtonClicked();
    // In the second case this also shows that opening turns the holder on again after the previous
    // close switched it off.
    ASSERT_TRUE(box.gameObject().activeInHierarchy());
    EXPECT_LT(foldout.canvasGroup->alpha, 0.01f) << "fades in";
    engine::Engine::StepFrames(30);
    EXPECT_FLOAT_EQ(foldout.canvasGroup->alpha, 1);
    EXPECT_EQ(picker.borderImage->color, picker.selectedColor);
    // Corner 0 is the lower left and corner 2 the upper right, so their x and y give each box's
    // bounds. The half-unit margins below allow for float rounding.
    engine::Vector3 p[4], f[4], h[4];
    at.GetWorldCorners(p);
    box.GetWorldCorners(f);
    holder.GetWorldCorners(h);
    EXPECT_GE(f[0].x, h[0].x - 0.5f);
    EXPECT_LE(f[2].x, h[2].x + 0.5f);
    EXPECT_GE(f[0].y, h[0].y - 0.5f);
    EXPECT_LE(f[2].y, h[2].y + 0.5f);
    EXPECT_NEAR((f[0].y + f[2].y) / 2, (p[0].y + p[2].y) / 2, 0.5f) << "at the picker's height";
    if (c.keptInside)
      EXPECT_GT(f[2].x, p[0].x) << "overlaps its picker rather than leave the screen";
    else
      EXPECT_LE(f[2].x, p[0].x + 0.5f) << "left of its picker";
    // Opening on the left, the right side's arrow points at the picker from the near edge.
    ASSERT_TRUE(foldout.rightSideArrow && foldout.leftSideArrow);
    EXPECT_FALSE(foldout.leftSideArrow->gameObject().activeSelf());
    ASSERT_TRUE(foldout.rightSideArrow->gameObject().activeInHierarchy());
    engine::Vector3 r[4];
    foldout.rightSideArrow->movable->GetWorldCorners(r);
    EXPECT_NEAR((r[0].y + r[2].y) / 2, (p[0].y + p[2].y) / 2, 0.5f) << "at the picker's height";
    EXPECT_GE(r[0].x, h[0].x - 0.5f) << "on the screen";
    // When the foldout has been pushed over its picker there is no gap between them, so the arrow
    // is only held to the picker's height and the screen there.
    if (!c.keptInside) {
      EXPECT_LE(r[2].x, p[0].x + 0.5f) << "short of its picker";
      EXPECT_NEAR(r[2].x, f[2].x, 0.5f) << "at the foldout's near edge";
    }
    foldout.OnClose();
    engine::Engine::StepFrames(30);
    EXPECT_FALSE(box.gameObject().activeSelf());
    EXPECT_FALSE(holder.gameObject().activeSelf());
    EXPECT_EQ(picker.borderImage->color, picker.deselectedColor);
    // Removes this case's picker and steps a frame before the next case adds its own to the same
    // holder.
    engine::Destroy(&picker.gameObject());
    engine::Engine::StepFrame();
  }
}
