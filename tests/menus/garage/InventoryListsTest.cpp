// The inventory bases (rows, listings, icon pacing, the nudge), the trail lists and the sled
// inventory tab with its colour, brand and decal lists, over the shipped catalogue and a loaded
// menu background.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/ColorOrder.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/InventoryBikeLists.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menus/garage/InventoryScroller.h"
#include "menus/garage/TrailLists.h"
#include "menuscene/MenuBackground.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;
// A fixed step of a sixtieth of a second turns frame counts into time: 6 frames are a tenth of a
// second and 120 are two seconds. The frame counts in the pacing checks below depend on this
// value.
constexpr double kFrame = 1.0 / 60;

// ---------------------------------------------------------------- the bases

struct PlainItem : InventoryItem {
  void OnRefreshCellView() override {}
};

// A list whose length and row width are set by the test and whose icon requests are recorded but
// left unanswered. Tests can thus decide when an answer arrives, or let it arrive too late.
class CountList : public InventoryScroller {
 public:
  int count = 0, perRow = 1;
  std::vector<int> asked;
  // Runs parallel to asked: pending[i] is the open answer to the request for item asked[i]. The
  // position is the order of asking, not the item's index.
  std::vector<Tessolt::Deferred<engine::TextureRef>> pending;
  int numItems() const override { return count; }
  int itemsPerRow() const override { return perRow; }
  void OnClickItem(int index) override { (void)index; }
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)host;
    asked.push_back(index);
    pending.emplace_back();
    return pending.back().Promise();
  }
};

class InventoryScrollerTest : public ::testing::Test {
 protected:
  // The view is 500 high with rows of 100, room for five rows, which is the length most of the
  // pacing tests use. Sizes, the item factory and the transition hook are set before Attach, so
  // the list has them from the moment it is attached.
  void SetUp() override {
    engine::Engine::Reset();
    root = engine::CreateUIObject("Root");
    engine::RectTransform* view = widgets::Box(root->transform(), {.name = "View", .size = {400, 500}});
    list = view->gameObject().AddComponent<CountList>();
    list->cellViewSize = 100;
    list->itemWidth = 380;
    list->makeItem = [](engine::Transform& row) -> InventoryItem* {
      return widgets::Box(row, {.name = "Item", .size = {380, 90}})->gameObject().AddComponent<PlainItem>();
    };
    // Reads the fixture's flag at each call, so a test can start or end a transition in the middle
    // of its run by setting the flag.
    list->transitionRunning = [this] { return transition; };
    list->Attach(*view);
  }
  void TearDown() override {
    engine::Destroy(root);
    engine::Engine::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame(kFrame);
  }
  engine::Handle<engine::GameObject> root;
  CountList* list = nullptr;
  bool transition = false;
};

// The row count is the item count divided by the row width, rounded up: 7 items at 3 a row need 3
// rows, the last with one item, while 6 fill exactly 2. An empty list has no rows.
TEST_F(InventoryScrollerTest, RowsHoldItemsPerRowAndTheLastRowTheRest) {
  struct Case {
    int items, perRow, rows;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{5, 1, 5}, Case{7, 3, 3}, Case{6, 3, 2}}) {
    list->count = c.items;
    list->perRow = c.perRow;
    EXPECT_EQ(list->GetNumberOfCells(), c.rows) << c.items << " items, " << c.perRow << " a row";
  }
}

// Three rules in order of strength. Loading switched off refuses in both of its cases. Otherwise a
// fling or a fresh touch refuses if something is already loaded, but lets the first icons through
// when nothing is. A fling means a speed beyond 350 in either direction: 351 and -351 count, 350
// itself does not.
TEST(InventoryIconRule, FlingAndFreshTouchLoadOnlyWhileNothingIsLoaded) {
  struct Case {
    bool enabled;
    float speed;
    bool touch, anyLoaded, expected;
  };
  for (const Case& c :
       {Case{true, 0, false, true, true}, Case{false, 0, false, false, false}, Case{true, 351, false, false, true},
        Case{true, -351, false, true, false}, Case{true, 350, false, true, true}, Case{true, 0, true, true, false},
        Case{true, 0, true, false, true}, Case{false, 400, false, false, false}})
    EXPECT_EQ(InventoryScroller::IconsMayLoad(c.enabled, c.speed, c.touch, c.anyLoaded), c.expected)
        << "enabled " << c.enabled << " speed " << c.speed << " touch " << c.touch << " loaded " << c.anyLoaded;
}

TEST_F(InventoryScrollerTest, ANewListingWaitsATenthThenAsksOneIconAFrameLowestFirst) {
  list->count = 5;
  Frames(1);
  list->SetCategory(1, 0, 0);
  Frames(5);  // 5/60 s: still inside the pause
  EXPECT_TRUE(list->asked.empty());
  int frames = 0;
  // A tenth of a second is six frames, and five have passed. The loop allows up to three more
  // instead of demanding the sixth exactly, because summed sixtieths may fall just short of the
  // limit. It stops at the first request, so the size check still catches two requests made in one
  // frame.
  while (list->asked.empty() && frames < 3) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(list->asked.size(), 1u) << "the pause is over after a tenth";
  Frames(1);
  ASSERT_EQ(list->asked.size(), 2u);
  EXPECT_EQ(list->asked[0], 0);
  EXPECT_EQ(list->asked[1], 1);
  // Resolving the request does not by itself prove that the icon was stored; the list is stepped
  // one more frame before loadedIcons is read.
  list->pending[0].Resolve(engine::TextureRef());
  Frames(1);
  EXPECT_EQ(list->loadedIcons.count(0), 1u);
}

TEST_F(InventoryScrollerTest, AnAnswerForAnOlderListingIsDroppedAndTheSameListingKeepsIcons) {
  list->count = 5;
  Frames(1);
  list->SetCategory(1, 0, 0);
  // Ten frames cover the pause of about six and leave time for at least two requests: one to be
  // answered now and one that stays open across the change of listing.
  Frames(10);
  ASSERT_GE(list->asked.size(), 2u);
  list->pending[0].Resolve(engine::TextureRef());
  Frames(1);
  ASSERT_EQ(list->loadedIcons.count(0), 1u);
  // The first two arguments decide whether the listing is the same one. A change in the third
  // alone keeps the loaded icons.
  list->SetCategory(1, 0, 3);  // same listing: the icons stay
  EXPECT_EQ(list->loadedIcons.count(0), 1u);
  list->SetCategory(1, 7, 0);  // another filter: a new listing
  EXPECT_TRUE(list->loadedIcons.empty());
  // This request was made for item 1 of the earlier listing. Its answer must not land at index 1
  // of the new one, where another item may stand, so it is counted as dropped and loadedIcons
  // stays without it.
  list->pending[1].Resolve(engine::TextureRef());
  Frames(1);
  EXPECT_EQ(list->droppedIconAnswers(), 1);
  EXPECT_EQ(list->loadedIcons.count(1), 0u);
}

TEST_F(InventoryScrollerTest, NoRequestStartsDuringATransitionOrWhileLoadingIsOff) {
  list->count = 5;
  Frames(1);
  list->SetCategory(1, 0, 0);
  transition = true;
  // Twenty frames are well past the pause of a tenth, so the pause cannot be what holds the
  // requests back; the running transition is.
  Frames(20);
  EXPECT_TRUE(list->asked.empty());
  transition = false;
  list->enableIconLoading = false;
  Frames(5);
  EXPECT_TRUE(list->asked.empty());
  // With both obstacles gone the very next frame asks for an icon. The pause has run out by now
  // and does not start again.
  list->enableIconLoading = true;
  Frames(1);
  EXPECT_EQ(list->asked.size(), 1u);
}

// The first frame shifts the content to the left, and that offset holds until two seconds have
// passed. After the first frame 60 more make one second, with no move, and another 61 bring it
// just past two, when the content is back where it began. The tolerance of 1e-6 is far below the
// distance moved, so a missed nudge would be noticed.
TEST_F(InventoryScrollerTest, TheContentIsNudgedATenThousandthAndBackEveryTwoSeconds) {
  list->count = 3;
  const float x0 = list->container->anchoredPosition().x;
  Frames(1);
  const float x1 = list->container->anchoredPosition().x;
  EXPECT_NEAR(x1 - x0, -InventoryScroller::kNudgeDistance, 1e-6);
  Frames(60);  // one second: no move
  EXPECT_FLOAT_EQ(list->container->anchoredPosition().x, x1);
  Frames(61);
  EXPECT_NEAR(list->container->anchoredPosition().x, x0, 1e-6);
}

TEST(ColorOrder, OwnedFirstThenByHueStable) {
  ItemColor red, green, blue, grey, red2;
  red.id = "red", red.color = {1, 0, 0, 1};
  green.id = "green", green.color = {0, 1, 0, 1};
  blue.id = "blue", blue.color = {0, 0, 1, 1};
  grey.id = "grey", grey.color = {0.5f, 0.5f, 0.5f, 1};
  red2.id = "red2", red2.color = {1, 0, 0, 1};
  std::vector<const ItemColor*> colors{&blue, &red, &green, &red2, &grey};
  // The callback answers whether a colour is owned, and here it says no for red and green. The
  // owned ones come first by hue: red2 and grey at 0, then blue at two thirds. Grey has no hue of
  // its own and counts as 0; it stays behind red2 because that was their order in the input. The
  // colours not owned follow, red before green.
  SortOwnedThenHue(colors, [](const ItemColor& c) { return c.id != "green" && c.id != "red"; });
  std::vector<std::string> ids;
  for (const ItemColor* c : colors) ids.push_back(c->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"red2", "grey", "blue", "red", "green"}));
  EXPECT_NEAR(ColorHue({0, 1, 0, 1}), 1.0f / 3, 1e-6);
}

// ---------------------------------------------------------------- screens over the catalogue

class GarageListsTest : public ::testing::Test {
 protected:
  // Builds a whole player over the shipped catalogue. The data path is moved to a temporary folder
  // before the preferences are reloaded, so neither reads nor writes touch the user's own files.
  // Catalogue and services come before the equipment's OnLoad, and the menu background is loaded
  // last because the preview sled lives in it.
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Preferences::Reload();
    engine::Engine::Reset();
    menutest::RegisterInterface();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    glimra::testkit::FreshUserData();
    GarageServices garage;
    // The hooks fetch the player data anew at each call instead of keeping a reference. A test may
    // therefore start over with fresh user data and the services will follow it.
    EquipmentTools::FillGarageServices(
        garage, []() -> Equipment& { return PlayerData().equipment.data; }, [] { PlayerData().equipment.Save(); });
    garage.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
    GarageServices::Install(std::move(garage));
    savedPlaySound_ = UIServices::Get().playSound;
    UIServices::Edit([this](auto& ui) { ui.playSound = [this](const std::string& s) { sounds.push_back(s); }; });
    UserDataServices::Edit([](auto& s) {
      s.isKnownPart = [](const std::string& id) { return BikeUpgrades().GetBikePart(id) != nullptr; };
    });
    auto& equipment = PlayerData().equipment;
    equipment.data.OnLoad();
    // The tier 1 sled is given basic parts, and the sled's own id is entered in the wallet as
    // well: what is fitted and what is owned are stored in different places.
    equipment.data.GetBike(1) = BikeTools::CreateBasic(1);
    Own(BikeUpgrades().BikeId(1));
    // The load flags are set by hand because the data was put together here and not loaded in the
    // usual way.
    PlayerData().deliveries.isLoaded = true;
    PlayerData().didLoadAll = true;
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    // Loading the background completes over several frames. The engine is stepped until the
    // promise reports back, for at most 600 frames, and a load that never ends fails here instead
    // of hanging.
    ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 600));
    ASSERT_NE(MenuBackground::current(), nullptr);
    ResetPreview();
    root = engine::CreateUIObject("Root");
  }
  // Screens are destroyed before the background whose preview they use, and one frame is stepped
  // after Unload before the engine is reset. The data path and the preferences go back last, since
  // they concern the whole process.
  void TearDown() override {
    if (root) engine::Destroy(root);
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::Engine::Reset();
    LocalizationManager::Reset();
    ZarnothUtils::TimeUtil::ResetState();
    // The hook captures this fixture: later suites in the same process must not call into it.
    UIServices::Edit([this](auto& ui) { ui.playSound = savedPlaySound_; });
    engine::Application::SetPersistentDataPath(saved_);
    engine::Preferences::Reload();
  }
  static void Own(const std::string& id) { PlayerData().wallet().EarnItems(id, 1, std::string("test")); }
  static Equipment& Saved() { return PlayerData().equipment.data; }
  static Equipment& Preview() { return *MenuBackground::current()->visualEquipment; }
  // The preview is a copy of the saved equipment, not a view of it. A test that changes the saved
  // sled directly has to call this before the preview shows the change.
  static void ResetPreview() { MenuBackground::current()->visualEquipment = Saved(); }
  int Count(const std::string& sound) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
  }

  testkit::TempDir dir_{"inventory"};
  decltype(UIServices{}.playSound) savedPlaySound_;
  std::string saved_;
  engine::Handle<engine::GameObject> root;
  std::vector<std::string> sounds;
};

// Owned trails come first, and among them the ones not yet looked at. default_trail counts as
// owned without being given, and as already seen. In the last case gold_dust is owned and new,
// default and hellracer are owned and seen, and cyber is not owned. Within a group the order is
// the one shown by the first case.
TEST_F(GarageListsTest, TrailsListOwnedThenNeverSeenFirstAndAnEmptyStartTakesTheDefault) {
  struct Case {
    std::vector<std::string> owned, seen;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      {{}, {}, {"default_trail", "hellracer_fire_trail", "cyber_trail", "gold_dust_trail"}},
      {{"cyber_trail"}, {}, {"cyber_trail", "default_trail", "hellracer_fire_trail", "gold_dust_trail"}},
      {{"hellracer_fire_trail", "gold_dust_trail"},
       {"hellracer_fire_trail"},
       {"gold_dust_trail", "default_trail", "hellracer_fire_trail", "cyber_trail"}},
  };
  for (const Case& c : cases) {
    // Starts each case with a new player, since trails owned or looked at in the case before would
    // change the order.
    glimra::testkit::FreshUserData();
    PlayerData().equipment.data.OnLoad();
    for (const std::string& id : c.owned) Own(id);
    for (const std::string& id : c.seen) Saved().AddItemToLookedAtList(id);
    TrailScroller* list = TrailScroller::Build(root->transform());
    Equipment::Bike bike;
    // An empty id stands for a sled without a trail. Init writes the default trail into the sled
    // it was given and selects it in the list.
    list->Init("", bike);
    EXPECT_EQ(list->trails, c.order);
    EXPECT_EQ(bike.equippedTrailId, "default_trail");
    EXPECT_EQ(list->GetTrailId(list->selectedIndex), "default_trail");
    engine::Destroy(&list->gameObject());
  }
}

TEST_F(GarageListsTest, AHiddenEquippedTrailSelectsNothingAndTheCoverFollowsColourChange) {
  TrailScroller* list = TrailScroller::Build(root->transform());
  Equipment::Bike bike;
  list->Init("smoke_trail", bike);
  EXPECT_EQ(std::count(list->trails.begin(), list->trails.end(), "smoke_trail"), 0);
  // The equipped trail is not in the list, so there is no index to select and -1 marks that. Code
  // using selectedIndex has to allow for it.
  EXPECT_EQ(list->selectedIndex, -1);
  list->OnTrailSelected("hellracer_fire_trail");  // cannot change colour
  EXPECT_NE(TrailScroller::StatusLine().find("cover yes"), std::string::npos);
  list->OnTrailSelected("cyber_trail");
  EXPECT_NE(TrailScroller::StatusLine().find("cover no"), std::string::npos);
}

TEST_F(GarageListsTest, TappingATrailCommitsOnlyWhenOwned) {
  Own("cyber_trail");
  TrailScroller* list = TrailScroller::Build(root->transform());
  list->Init(Saved().currentBike().equippedTrailId, Preview().currentBike());
  engine::Engine::StepFrame(kFrame);
  struct Case {
    const char* id;
    bool owned;
  };
  for (const Case& c : {Case{"gold_dust_trail", false}, Case{"cyber_trail", true}}) {
    // The flag stays set once a trail that is not owned has been tried, so it is cleared before
    // each tap.
    MenuBackground::current()->willResetTrail = false;
    const std::string before = Saved().currentBike().equippedTrailId;
    auto* button = engine::CreateUIObject("Button", &root->transform())->AddComponent<TrailButton>();
    button->scroller = list;
    button->trailId = c.id;
    button->onToggleTrail.AddListener([list](const std::string& id) { list->OnTrailSelected(id); });
    button->OnClickTrail();
    // The preview takes either trail. The saved sled changes for the owned one alone, which is
    // also the one that gets marked as looked at. For the other, willResetTrail records that the
    // preview has to be undone later.
    EXPECT_EQ(Preview().currentBike().equippedTrailId, c.id);
    EXPECT_EQ(Saved().currentBike().equippedTrailId, c.owned ? std::string(c.id) : before);
    EXPECT_EQ(MenuBackground::current()->willResetTrail, !c.owned);
    EXPECT_EQ(Saved().IsLookedAt(c.id), c.owned);
  }
  EXPECT_EQ(list->GetTrailId(list->selectedIndex), "cyber_trail");
}

TEST_F(GarageListsTest, NineColoursFillThreeRowsTheLastWithOneButton) {
  TrailColorScroller* list = TrailColorScroller::Build(root->transform());
  list->Init(Preview().currentBike());
  ASSERT_GE(list->colors.size(), 9u);
  // Cuts the shipped colours down to nine. The list view was filled for the full number, so it has
  // to be given the new row count and refreshed before its rows can be trusted.
  list->colors.resize(9);
  list->listView->SetItemCount(list->GetNumberOfCells());
  list->listView->Refresh();
  EXPECT_EQ(list->GetNumberOfCells(), 3);
  EXPECT_EQ(list->GetColorFromRow(9), nullptr);
  engine::RectTransform* last = list->listView->ItemFor(2);
  ASSERT_NE(last, nullptr);
  auto* row = last->gameObject().GetComponent<TrailColorRow>();
  int shown = 0;
  for (TrailColorButton* b : row->colorButtons) shown += b->gameObject().activeSelf() ? 1 : 0;
  // Rows hold four buttons: nine colours make 4 + 4 + 1. The third row shows one button, whose
  // index is 2 * 4 = 8, and asking for index 9, just past the end, gives null.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(row->colorButtons[0]->index, 8);
}

// ---------------------------------------------------------------- the sled tab

// A bar that counts its garage dot's refreshes.
class DotCountingBar : public TopBarView {
 public:
  int dotUpdates = 0;
  bool isActive() const override { return true; }
  void SetActive(bool) override {}
  void Show() override {}
  void EnableBackButton(bool) override {}
  void OnClickCloseSafe() override {}
  void MoveToFront() override {}
  void InitProfile() override {}
  void UpdateGarageDot() override { ++dotUpdates; }
};

// The bar's dot is refreshed just when an affordable part is set and has not been viewed. Entering
// the tab then marks it as viewed, so the dot is not refreshed again for the same part, and the
// tab highlights affordable parts for that visit. With no part set, the viewed flag is left alone.
TEST_F(GarageListsTest, TheSledTabSeesANewAffordablePartOnceAndRefreshesTheBarsDot) {
  const std::string part = Saved().currentBike().bikePartsIds.begin()->second;
  struct Case {
    const char* name;
    std::string affordable;
    bool viewed;
    int dotUpdates;
    bool viewedAfter;
  };
  for (const Case& c : {Case{"new part", part, false, 1, true}, Case{"seen part", part, true, 0, true},
                        Case{"no part", "", false, 0, false}}) {
    DotCountingBar bar;
    auto savedBar = UIServices::Get().topBar;
    // The hook refers to a bar that lives for one round of the loop. The tab is destroyed and a
    // frame stepped before the earlier hook is put back, so nothing asks for the bar after it is
    // gone.
    UIServices::Edit([&bar](auto& ui) { ui.topBar = [&bar]() -> TopBarView* { return &bar; }; });
    auto& store = PlayerData().storeInfo;
    store.data.currentAffordableBikePart = c.affordable;
    store.data.didViewAffordableBikePart = c.viewed;
    InventoryBikeTab* tab = InventoryBikeTab::Build(root->transform());
    tab->OnEnter();
    engine::Engine::StepFrame(kFrame);
    EXPECT_EQ(bar.dotUpdates, c.dotUpdates) << c.name;
    EXPECT_EQ(store.data.didViewAffordableBikePart, c.viewedAfter) << c.name;
    EXPECT_EQ(tab->markAffordableParts, c.dotUpdates > 0) << c.name;
    engine::Destroy(&tab->gameObject());
    engine::Engine::StepFrame(kFrame);
    UIServices::Edit([&savedBar](auto& ui) { ui.topBar = savedBar; });
  }
}

// A menu that prices previews, as the garage menu does.
class PricingMenu : public Menu<PricingMenu>, public InventoryOfferHost {
 public:
  int offers = 0;
  void UpdateOfferToBuyUnownedParts() override { ++offers; }
};

TEST_F(GarageListsTest, ColourAndDecalPressesRepriceOnlyTheMenuTheListsStartedIn) {
  menutest::RegisterPlainMenu<PricingMenu>();
  auto startTab = [this] {
    InventoryBikeTab* tab = InventoryBikeTab::Build(root->transform());
    tab->OnEnter();
    tab->ChangePageBikeCustomize();  // the colour and decal lists start once shown
    engine::Engine::StepFrame(kFrame);
    return tab;
  };
  // Started with no pricing menu current, then under one.
  InventoryBikeTab* elsewhere = startTab();
  PricingMenu* pricing = Menu<PricingMenu>::OpenImmediate();
  ASSERT_NE(pricing, nullptr);
  menutest::Settle();
  ASSERT_EQ(Menu<>::current(), pricing);
  InventoryBikeTab* under = startTab();
  struct Case {
    const char* name;
    InventoryBikeTab* tab;
    int offers;
  };
  // One press on a colour and one on a decal should each ask for a new price, which makes two for
  // the tab started under the menu. The other tab gets the same presses while the pricing menu is
  // current, and must still leave the count at zero.
  for (const Case& c : {Case{"started under the pricing menu", under, 2}, Case{"started elsewhere", elsewhere, 0}}) {
    pricing->offers = 0;
    c.tab->scrollerColor0->OnClickItem(0);
    BikePart* hood = BikeUpgrades().GetBikePartOfTypeAndTier(BikePartType::Hood, 1);
    c.tab->scrollerDecal->ShowBikePart(hood, nullptr, false);
    ASSERT_FALSE(c.tab->scrollerDecal->decals.empty()) << c.name;
    // The button is put together by hand and bound to the first decal listed, so the press does
    // not depend on which rows the list view has built.
    auto* widget = engine::CreateUIObject("Widget", &root->transform())->AddComponent<InventoryDecalButton>();
    widget->scroller = c.tab->scrollerDecal;
    widget->m_index = 0;
    widget->category = c.tab->scrollerDecal->category;
    widget->OnClickItem();
    EXPECT_EQ(pricing->offers, c.offers) << c.name;
  }
}

class SledTabTest : public GarageListsTest {
 protected:
  void SetUp() override {
    GarageListsTest::SetUp();
    tab = InventoryBikeTab::Build(root->transform());
    tab->OnEnter();
    engine::Engine::StepFrame(kFrame);
  }
  // Finds a control below the tab by object name and works it as a player would. The walk uses a
  // stack and so visits the last sibling first; should two objects share a name, that decides
  // which one is found. A missing name ends this helper alone, and the calling test continues.
  void Click(const std::string& name) {
    engine::GameObject* found = nullptr;
    std::vector<engine::Transform*> todo{&tab->transform()};
    while (!todo.empty() && !found) {
      engine::Transform* t = todo.back();
      todo.pop_back();
      if (t->gameObject().name == name) found = &t->gameObject();
      for (int i = 0; engine::Transform* c = t->GetChild(i); ++i) todo.push_back(c);
    }
    ASSERT_NE(found, nullptr) << name;
    if (auto* toggle = found->GetComponent<MultiToggle>()) toggle->SetIsOn(true);
    if (auto* button = found->GetComponent<engine::Button>()) button->onClick.Invoke();
  }
  float X(engine::RectTransform* panel) const { return panel->anchoredPosition().x; }
  InventoryBikeTab* tab = nullptr;
};

TEST_F(SledTabTest, TogglesMapToTheirCategoriesAsTheHandlersSay) {
  // Nothing affordable or ready to fit: the tab opens on the hood.
  EXPECT_TRUE(tab->hoodToggle->isOn());
  EXPECT_EQ(tab->currentPartType, BikePartType::Hood);
  struct Case {
    const char* toggle;
    BikePartType category;
  };
  for (const Case& c : {Case{"BarToggle", BikePartType::Bar}, Case{"SeatToggle", BikePartType::Seat},
                        Case{"SkisToggle", BikePartType::Skis}, Case{"TrackToggle", BikePartType::Track},
                        Case{"EcuToggle", BikePartType::Ecu}, Case{"HoodToggle", BikePartType::Hood}}) {
    // Hood is already selected when the tab opens, so it comes last in the table; by then Ecu is
    // the current type and going back to Hood is a real change.
    Click(c.toggle);
    EXPECT_EQ(tab->currentPartType, c.category) << c.toggle;
  }
}

// Panels are hidden by moving them far to the right, each to its own distance, not by switching
// them off. For Bar three panels return to 0, while the second colour panel stays parked at 2300.
TEST_F(SledTabTest, EcuParksTheFourPanelsAndOtherTypesBringThreeBack) {
  Click("EcuToggle");
  EXPECT_FLOAT_EQ(X(tab->colorSelector0), 2000);
  EXPECT_FLOAT_EQ(X(tab->colorSelector1), 2300);
  EXPECT_FLOAT_EQ(X(tab->brandSelector), 2600);
  EXPECT_FLOAT_EQ(X(tab->decalSelector), 3000);
  Click("BarToggle");
  EXPECT_FLOAT_EQ(X(tab->colorSelector0), 0);
  EXPECT_FLOAT_EQ(X(tab->colorSelector1), 2300);
  EXPECT_FLOAT_EQ(X(tab->brandSelector), 0);
  EXPECT_FLOAT_EQ(X(tab->decalSelector), 0);
}

// Opening the tab already counts as a category change, so the test starts from the tab's own
// counter instead of zero. The sound is expected once the running count exceeds the silent limit.
// With one change at the start and a limit of 3, the first two clicks would be silent and the
// third heard. Hood is left out of the toggles because the tab is already on it.
TEST_F(SledTabTest, TheCategorySoundPlaysFromTheFourthChangeOn) {
  const int before = tab->categoryChanges();
  ASSERT_LE(before, InventoryBikeTab::kSilentCategoryChanges);
  const char* toggles[] = {"BarToggle", "SeatToggle", "SkisToggle", "TrackToggle", "EcuToggle"};
  int changes = before;
  for (const char* name : toggles) {
    const int heard = Count("UI_garage_category");
    Click(name);
    ++changes;
    EXPECT_EQ(Count("UI_garage_category") - heard, changes > InventoryBikeTab::kSilentCategoryChanges ? 1 : 0)
        << "change " << changes;
  }
}

// The customize page has no place for Ecu: its toggle is hidden and the selection moves to Hood.
// The decal list must follow, so the entries are checked for Hood's type as well as for the tier
// limit.
TEST_F(SledTabTest, CustomizeOverEcuMovesToHoodAndListsTheHoodsDecals) {
  Click("EcuToggle");
  Click("CustomizeSubTab");
  EXPECT_EQ(tab->currentPartType, BikePartType::Hood);
  EXPECT_TRUE(tab->hoodToggle->isOn());
  EXPECT_FALSE(tab->ecuToggle->gameObject().activeSelf());
  // Looking for the prefix backwards from position 0 and finding it at 0 means that the line
  // starts with it; what follows on the line is left open.
  EXPECT_EQ(InventoryBikeTab::StatusLine().rfind("inventory category Hood subtab Customize", 0), 0u)
      << InventoryBikeTab::StatusLine();
  ASSERT_NE(tab->scrollerDecal->selectedBikePart, nullptr);
  for (const BikePartDecal* d : tab->scrollerDecal->decals) {
    EXPECT_EQ(d->type, BikePartType::Hood);
    EXPECT_LT(d->tier, InventoryDecalScroller::kTierLimit);
  }
}

TEST_F(SledTabTest, DecalsOfTierThirteenAndAboveAreNeverListed) {
  // A copy of a decal that the shipped catalogue provides for the hood, changed in its id and tier
  // alone, so that its tier is the one thing that can keep it off the list. Checking that the list
  // is not empty rules out a pass because nothing was listed.
  auto high = std::make_shared<BikePartDecal>(*BikeUpgrades().GetDefaultBikePartDecal(BikePartType::Hood, 1));
  high->id = "tier13_hood_decal";
  high->tier = 13;
  BikeUpgrades().allPartDecalsList.push_back(high);
  BikePart* hood = BikeUpgrades().GetBikePartOfTypeAndTier(BikePartType::Hood, 1);
  tab->scrollerDecal->ShowBikePart(hood, nullptr, false);
  const auto& listed = tab->scrollerDecal->decals;
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), high.get()), listed.end());
}

TEST_F(SledTabTest, PreviewingADecalOverAWornFullSetKeepsTheSavedLook) {
  BikePart* bar = BikeTools::GetPart(Saved().currentBike(), BikePartType::Bar);
  ASSERT_NE(bar, nullptr);
  const BikePartDecal* set = BikeUpgrades().GetBikePartDecal("aurvik_bar_t1_decal");
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->willEquipFullSet);
  Own(set->id);
  // The set is worn on the saved sled first, and the preview is then copied from it. The saved
  // decals are kept by value, which makes the comparison at the end meaningful.
  BikeTools::SetOverrideBikePartDecalId(Saved().currentBike(), bar->id, set->id, 1);
  ResetPreview();
  const auto savedDecals = Saved().currentBike().overrideBikePartDecal;

  // An unowned decal of another brand: the preview changes, the saved sled keeps the set.
  BikePartDecal* unowned = nullptr;
  // Picks a bar decal of tier 1 that is not owned, is not a default and does not bring a full set
  // with it. The loop does not stop at a hit, so the last match in the catalogue is used.
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->type == BikePartType::Bar && d->tier == 1 && !d->isOwned() && !d->willEquipFullSet && !d->isDefault)
      unowned = d.get();
  ASSERT_NE(unowned, nullptr);
  tab->scrollerDecal->ShowBikePart(bar, &unowned->brand(), false);
  Click("BarToggle");
  // Repeated after the toggle press, so that the listing searched next is the one for this bar and
  // this brand. A decal not found would give an index equal to the list's size, which the
  // assertion below rejects.
  tab->scrollerDecal->ShowBikePart(bar, &unowned->brand(), false);
  const auto& listed = tab->scrollerDecal->decals;
  const int index = static_cast<int>(std::find(listed.begin(), listed.end(), unowned) - listed.begin());
  ASSERT_LT(index, static_cast<int>(listed.size()));
  engine::Engine::StepFrame(kFrame);
  auto* widget = engine::CreateUIObject("Widget", &root->transform())->AddComponent<InventoryDecalButton>();
  widget->scroller = tab->scrollerDecal;
  widget->m_index = index;
  widget->category = tab->scrollerDecal->category;
  widget->OnClickItem();
  EXPECT_EQ(Saved().currentBike().overrideBikePartDecal, savedDecals);
  // The preview now differs from what is saved, and this flag records that it has to be put back
  // later. The saved overrides are unchanged although the press replaced a decal of a worn full
  // set in the preview.
  EXPECT_TRUE(MenuBackground::current()->willResetBike);
  const BikePartDecal* previewed = BikeTools::GetOverrideBikePartDecal(Preview().GetBike(1), bar->id);
  ASSERT_NE(previewed, nullptr);
  EXPECT_EQ(previewed->id, unowned->id);
}

TEST_F(SledTabTest, ADefaultColourWithAnOwnedTwinIsListedOnceAndApplied) {
  BikePart* hood = BikeTools::GetPart(Saved().currentBike(), BikePartType::Hood);
  ASSERT_NE(hood, nullptr);
  ASSERT_FALSE(ItemColors().allColorsList.empty());
  const ItemColor& twin = *ItemColors().allColorsList.back();
  Own(twin.id);
  Saved().AddItemToLookedAtList(twin.id);
  const engine::Color old = hood->baseDiffuseColor0;
  // Gives the hood's built-in colour the same value as a colour the player owns. The hood is the
  // part object that is shared with the rest of the garage, so its old colour is put back as soon
  // as the list has been built.
  hood->baseDiffuseColor0 = twin.color;
  Saved().currentBike().overrideBikePartColor0.clear();
  ResetPreview();
  InventoryBikePartColorScroller* colors = tab->scrollerColor0;
  colors->ShowBikePart(hood, nullptr, false);
  hood->baseDiffuseColor0 = old;
  EXPECT_TRUE(colors->isDefaultColorRemoved);
  int defaults = 0, twins = 0;
  for (const ItemColor* c : colors->bikePartColors) {
    defaults += c->id == ItemColor::defaultId ? 1 : 0;
    twins += c->id == twin.id ? 1 : 0;
  }
  // The default entry and its twin would look the same, so the default one is taken out and the
  // twin remains, once, as the selected item.
  EXPECT_EQ(defaults, 0);
  EXPECT_EQ(twins, 1);
  ASSERT_NE(colors->GetBikePartColor(colors->selectedItemIndex), nullptr);
  EXPECT_EQ(colors->GetBikePartColor(colors->selectedItemIndex)->id, twin.id);
  // The twin has been written to the saved sled as the hood's colour although nothing was pressed:
  // showing the part is enough to do it.
  const ItemColor* applied = BikeTools::GetOverrideBikePartColor0(Saved().currentBike(), hood->id);
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->id, twin.id);
}

}  // namespace
