// The sled garage over the loaded menu background: where the entry points open it, what an owned
// and a tier not owned show, the arrows at the ends, equipping outside a race, the delivery
// check's save, and the delivery popup's rows and its way into the garage.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "engine/ui/Selectable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "menus/RegisterMenuStandins.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageFixture.h"
#include "menus/mainmenu/MainMenuTemplates.h"
#include "menus/store/CurrencyButton.h"
#include "menus/garage/GarageProPassButton.h"
#include "menus/garage/GarageTabs.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "menus/onboarding/ModGarageOnboarding.h"
#include "menus/MenuObjects.h"
#include "engine/input/Input.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/store/StoreMenu.h"
#include "menus/topbar/TopBar.h"
#include "menuscene/MenuBackground.h"
#include "shared/FreshGarage.h"
#include "shared/FreshMenus.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/PlainTopBar.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/Equipment.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// Runs the garage over the loaded menu background for a player who owns the tier 1 sled. Most
// tests open it through Open, which sets the entry point and steps frames until the sleds are in;
// they then call the menu's own handlers and read the result from its status line, the bottom deck
// or the player's data. The tutorial tests also press the overlay's copies of the controls.
// Tutorial state, the download flag and the developer keys are shared outside the menu, so tests
// that change them put them back.
class BikeMenuTest : public garagetest::GarageSceneFixture {
 protected:
  BikeMenuTest() : GarageSceneFixture("bikemenu") {}

  void SetUp() override {
    GarageSceneFixture::SetUp();
    BikeMenu::RegisterTemplate();
    // The plain bar stands in for the real one. The test of the bar's garage tab installs the real
    // bar over it.
    UIServices::Edit([](auto& ui) { ui.topBar = []() -> TopBarView* { return menutest::PlainTopBar::instance(); }; });
    // Owning a sled is an item in the wallet, apart from the equipment data that holds the parts
    // fitted to it.
    PlayerData().wallet().EarnItems(BikeUpgrades().BikeId(1), 1, std::string("test"));
    PlayerData().deliveries.isLoaded = true;
    PlayerData().didLoadAll = true;
    LoadMenuBackground();
  }
  // The garage opened as an opener does, with the entry point set before it enters.
  BikeMenu* Open(int32_t tier, bool showPart, BikePartType type) {
    BikeMenu* menu = BikeMenu::Create();
    if (!menu) return nullptr;
    menu->SetEntryPoint(tier, showPart, type);
    Menu<BikeMenu>::OpenImmediate(menu);
    // Null both when the menu cannot be created and when its sleds do not arrive in time, so one
    // ASSERT in the caller covers the two.
    return Loaded(menu) ? menu : nullptr;
  }
  // Waits for two things, since a status alone does not mean the sleds are there: the menu must
  // have left Uninitialized and have no sleds still loading. Gives up after 1200 frames. Also used
  // on garages opened by the bar or the delivery popup.
  static bool Loaded(BikeMenu* menu) {
    return engine::Engine::StepUntil(
        [menu] { return menu->GetStatus() != BikeMenu::GarageStatus::Uninitialized && !menu->waitingForSledsToLoad(); },
        1200);
  }
  // A missing object counts as not shown. Only the object's own switch is read, so an inactive
  // parent makes no difference.
  static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
};

TEST_F(BikeMenuTest, EntryPointsPickTheTierAndThePart) {
  // Tier -1 asks for no tier in particular and lands on the equipped one, tier 1. Without showPart
  // the part type is ignored, so Ecu still gives the full set. Tier 2 is shown although the player
  // does not own it.
  const struct {
    int32_t tier;
    bool showPart;
    BikePartType type;
    const char* line;
  } cases[] = {
      {1, true, BikePartType::Engine, "garage tier 1 owned yes status UpgradePart part Engine"},
      {1, true, BikePartType::Track, "garage tier 1 owned yes status UpgradePart part Track"},
      {-1, false, BikePartType::Ecu, "garage tier 1 owned yes status UpgradeAll part fullset"},
      {2, false, BikePartType::Ecu, "garage tier 2 owned no status UpgradeAll part fullset"},
  };
  for (const auto& c : cases) {
    BikeMenu* menu = Open(c.tier, c.showPart, c.type);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->StatusLine(), c.line);
    EXPECT_EQ(menu->entryPoint().bikeTierToShow, -1) << "the entry point is used up";
    // Closed and settled before the next case, so each garage opens on an empty stack and takes
    // its own entry point.
    menu->OnClickClose();
    menutest::Settle();
  }
}

// The customise and upgrade tabs follow their handlers; re-showing the selection leaves them.
TEST_F(BikeMenuTest, TheCustomiseAndUpgradeHandlersSwitchTheTabsAndAResetLeavesThem) {
  BikeMenu* menu = Open(1, true, BikePartType::Seat);
  ASSERT_TRUE(menu && menu->switchButtons);
  EXPECT_FALSE(menu->switchButtons->customizeShown()) << "opened on the upgrade tab";
  // The handlers are called directly rather than through the tabs, so the tabs move only if the
  // handler itself moves them.
  menu->OnClickCustomization();
  EXPECT_EQ(menu->GetStatus(), BikeMenu::GarageStatus::Customize);
  EXPECT_TRUE(menu->switchButtons->customizeShown());
  menu->ResetNonOwnedItems();
  EXPECT_TRUE(menu->switchButtons->customizeShown());
  menu->OnClickUpgrade();
  EXPECT_FALSE(menu->switchButtons->customizeShown());
  menu->OnClickClose();
  menutest::Settle();
}

// The back key while the sleds load closes the garage past the bar (its back button is off
// then): the bar's garage tab must still open it the second time.
TEST_F(BikeMenuTest, TheBarsGarageTabOpensTheGarageAgainAfterItClosedItself) {
  TopBar::Register();
  // Both services are replaced together: the garage must switch on and off the same bar whose
  // button is pressed here.
  UIServices::Edit([](auto& ui) {
    ui.topBar = []() -> TopBarView* { return TopBar::instance(); };
    ui.setTopBarActive = [](bool active) { TopBar::SetIsActive(active); };
  });
  // The main bundle is in, for this test only.
  struct Downloaded {
    // Setting the flag in a constructor and clearing it in the destructor puts it back even when
    // an ASSERT leaves the test early.
    Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true; }
    ~Downloaded() { DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false; }
  } downloaded;
  TopBar::SetIsActive(true);
  TopBar* bar = TopBar::instance();
  ASSERT_TRUE(bar && bar->garageButton);
  // The second round is the point: it finds the button pressable only if closing the garage left
  // the bar in order.
  for (int opening = 1; opening <= 2; ++opening) {
    // A tap reaches only a pressable button.
    ASSERT_TRUE(bar->garageButton->IsInteractable()) << "opening " << opening;
    bar->garageButton->onClick.Invoke();
    ASSERT_TRUE(engine::Engine::StepUntil([] { return dynamic_cast<BikeMenu*>(Menu<>::current()); }, 120))
        << "opening " << opening;
    auto* menu = dynamic_cast<BikeMenu*>(Menu<>::current());
    ASSERT_TRUE(Loaded(menu));
    menu->OnClickClose();
    menutest::Settle();
    // The garage was opened with no menu beneath it, so closing it leaves the stack empty.
    EXPECT_EQ(Menu<>::current(), nullptr);
  }
}

TEST_F(BikeMenuTest, ATierNotOwnedShowsThePurchaseAndClosingReturnsToTheLastOwned) {
  BikeMenu* menu = Open(1, false, BikePartType::Ecu);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(Shown(menu->leftArrow)) << "no tier below 1";
  EXPECT_TRUE(Shown(menu->rightArrow));
  EXPECT_EQ(menu->bottomDeck->state(), BikeMenu::kSledPartButtonsState);
  // Scrolling changes only the tier being viewed. The background moves to 2 and the deck offers
  // the purchase, while the equipped tier and the last valid one stay at 1.
  menu->OnClickScrollRight();
  EXPECT_EQ(MenuBackground::current()->viewedBikeTier, 2);
  EXPECT_EQ(menu->bottomDeck->state(), BikeMenu::kPurchaseSledState);
  EXPECT_EQ(PlayerData().equipment.data.bikeTier, 1) << "a tier not owned is never equipped";
  EXPECT_EQ(menu->lastValidSelectedTier(), 1);
  // Closing brings the background back to the last owned tier. Otherwise the scene behind the
  // menus would go on showing a sled the player does not have.
  menu->OnClickClose();
  menutest::Settle();
  EXPECT_EQ(MenuBackground::current()->viewedBikeTier, 1);
}

TEST_F(BikeMenuTest, AnOwnedTierBecomesTheEquippedSled) {
  PlayerData().wallet().EarnItems(BikeUpgrades().BikeId(3), 1, std::string("test"));
  // GetBike returns a reference into the equipment data, so this puts a basic set of parts on the
  // tier 3 sled that the wallet now owns.
  PlayerData().equipment.data.GetBike(3) = BikeTools::CreateBasic(3);
  BikeMenu* menu = Open(3, false, BikePartType::Ecu);
  ASSERT_TRUE(menu);
  // Opening on an owned tier is enough to equip it, with no further press, and the stored copy of
  // the tier must follow.
  EXPECT_EQ(PlayerData().equipment.data.bikeTier, 3);
  EXPECT_EQ(PlayerData().equipment.data.storedEquippedBikeTier, 3);
  EXPECT_EQ(menu->bottomDeck->state(), BikeMenu::kSledPartButtonsState);
}

TEST_F(BikeMenuTest, TheDeliveryCheckWritesOnlyWhenAShipmentLeft) {
  BikeMenu* menu = Open(1, false, BikePartType::Ecu);
  ASSERT_TRUE(menu);
  auto& deliveries = PlayerData().deliveries;
  deliveries.data.Deliver("engine_t1_rare", TimeSpan::FromSeconds(60));
  // A saved value is taken as the sign of a write. It is cleared just before the check, so an
  // earlier save cannot pass for one made by UpdateDeliveryParts.
  const auto file = [&deliveries] { return deliveries.savedValue.has_value(); };
  deliveries.savedValue.reset();
  menu->UpdateDeliveryParts();
  EXPECT_FALSE(file()) << "nothing arrived: nothing written";
  EXPECT_TRUE(deliveries.data.IsDelivering("engine_t1_rare"));
  // The arrival is moved to a second before the server time instead of waiting out the 60 s; the
  // next check must then remove the shipment and save.
  deliveries.data.shipment.at("engine_t1_rare").arrivalDate =
      ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(1);
  menu->UpdateDeliveryParts();
  EXPECT_TRUE(deliveries.data.shipment.empty());
  EXPECT_TRUE(file());
}

TEST_F(BikeMenuTest, TheDeliveryPopupListsSixOfSevenArrivalsAndKeepsTheTierWhenTheyDiffer) {
  const DateTime past = ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(5);
  auto& deliveries = PlayerData().deliveries.data;
  // Walks the catalogue by tier, type and rarity, skips combinations that have no part and stops
  // adding at seven, one more than the popup has rows for.
  int n = 0;
  for (int32_t tier : {1, 2})
    for (BikePartType type : kAllBikePartTypes)
      for (BikePartRarity rarity : {BikePartRarity::Rare, BikePartRarity::Epic, BikePartRarity::Legendary})
        if (const BikePart* p = BikeUpgrades().GetBikePart(type, tier, rarity); p && n < 7) {
          // Deliver hands back the shipment it stored, so the arrival date can be set into the
          // past on the spot.
          deliveries.Deliver(p->id, TimeSpan::FromSeconds(10)).arrivalDate = past;
          ++n;
        }
  ASSERT_EQ(n, 7);
  // An eighth arrival whose id no part in the catalogue has. It is neither listed nor counted
  // among the popup's parts, yet it must leave the shipments too, or it would count as arrived
  // again each time.
  deliveries.Deliver("gone_from_catalogue", TimeSpan::FromSeconds(10)).arrivalDate = past;
  ASSERT_TRUE(DeliveryPopup::hasPartsToDeliver());
  DeliveryPopup* popup = DeliveryPopup::ShowDeliveryPopup();
  ASSERT_TRUE(popup);
  // Six rows for seven parts: the list is cut for display only, and bikeParts keeps them all.
  EXPECT_EQ(popup->StatusLines().size(), 6u);
  EXPECT_EQ(popup->bikeParts.size(), 7u);
  EXPECT_TRUE(deliveries.shipment.empty()) << "every arrived part leaves, listed or not";
  // rfind with position 0 finds a match only at the very start, so this asks whether the line
  // begins with that text.
  EXPECT_EQ(popup->StatusLines()[0].rfind("delivery Sled 1 ", 0), 0u) << popup->StatusLines()[0];
  popup->OnClickBackButton();  // as the garage button
  menutest::Settle();
  auto* garage = dynamic_cast<BikeMenu*>(Menu<>::current());
  ASSERT_TRUE(garage);
  ASSERT_TRUE(Loaded(garage));
  // With several different parts there is no single one to open on, so the garage shows the full
  // set.
  EXPECT_EQ(garage->StatusLine(), "garage tier 1 owned yes status UpgradeAll part fullset");
}

TEST_F(BikeMenuTest, OneArrivedPartOpensTheGarageOnThatPart) {
  const DateTime past = ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(5);
  // The part has to be owned as well as delivered: the wallet holds the ownership and the shipment
  // only the waiting time.
  PlayerData().wallet().EarnItems("track_t1_rare", 1, std::string("test"));
  PlayerData().deliveries.data.Deliver("track_t1_rare", TimeSpan::FromSeconds(10)).arrivalDate = past;
  DeliveryPopup* popup = DeliveryPopup::ShowDeliveryPopup();
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->StatusLines(), std::vector<std::string>{"delivery Sled 1 Track Rare"});
  popup->OnClickGarage();
  menutest::Settle();
  auto* garage = dynamic_cast<BikeMenu*>(Menu<>::current());
  ASSERT_TRUE(garage);
  ASSERT_TRUE(Loaded(garage));
  EXPECT_EQ(garage->StatusLine(), "garage tier 1 owned yes status UpgradePart part Track");
  // The part is owned and has arrived but is not on the sled yet, so the panel offers to fit it.
  EXPECT_EQ(garage->upgradePanel->status(), GarageBikePartUpgradePanel::Status::FitPart);
}

TEST_F(BikeMenuTest, TheUpgradePanelStartsTheTutorialsFirstWantedStepInTheGarage) {
  glimra::testkit::FreshMenus();
  BikeMenu* menu = Open(1, true, BikePartType::Engine);
  ASSERT_TRUE(menu);
  // The step depends on the variant, the part on the panel, what has been seen and what is owned.
  // Version 2 runs this tutorial and version 3 does not. The engine asks for silver first and for
  // its fit once the rare one is there; the track asks for gold whether or not the silver step has
  // been seen.
  const struct {
    const char* name;
    int32_t version;
    bool silverSeen, goldSeen, rareEngineOwned;
    BikePartType panel;
    const char* step;  // "" none
  } cases[] = {
      {"a new player's engine: the silver", 2, false, false, false, BikePartType::Engine, "GetSilverAndClickUpgrade"},
      {"the bought engine arrived: its fit", 2, true, false, true, BikePartType::Engine, "EquipUpgradedEngine"},
      {"then the track: the gold", 2, true, false, true, BikePartType::Track, "GetGoldAndClickUpgrade"},
      {"the track even before the engine: the gold", 2, false, false, false, BikePartType::Track,
       "GetGoldAndClickUpgrade"},
      {"a variant without the garage tutorial", 3, false, false, false, BikePartType::Engine, ""},
      {"the tutorial done", 2, true, true, true, BikePartType::Track, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the last shown step, or a case that expects none would still read the one from the
    // case before.
    GarageOnboarding::Reset();
    auto& onboarding = PlayerData().onboarding.data;
    onboarding.onboardingVersion = c.version;
    onboarding.garage = {};
    onboarding.garage.hasSeenGetSilverAndUpgrade = c.silverSeen;
    onboarding.garage.hasSeenGetGoldAndUpgrade = c.goldSeen;
    // The wallet is not reset between the cases. The check keeps the engine from being earned
    // twice, and once earned it stays owned for the cases that follow.
    if (c.rareEngineOwned && !PlayerData().wallet().OwnsItem("engine_t1_rare"))
      PlayerData().wallet().EarnItems("engine_t1_rare", 1, std::string("test"));
    // The panel is set up directly on the garage that is already open, which is enough to start
    // the step for its part.
    menu->upgradePanel->Init(c.panel, PlayerData().equipment.data.GetBike(1), 1);
    EXPECT_EQ(GarageOnboarding::lastShownOnboarding, c.step);
  }
  GarageOnboarding::Reset();
}

// The silver step hands out the shown price on the press of the soft button, before the
// purchase, and only while the step is unseen; the bought engine's shipment is 6 s shorter, and
// a delivery that has not come 15 s into the equip step sends the player to the main menu.
TEST_F(BikeMenuTest, TheSilverStepPaysThePurchaseOnThePressOnceAndGivesUpOnALateDelivery) {
  glimra::testkit::FreshMenus();
  mainmenu::RegisterTemplates();
  GarageOnboarding::Reset();
  // Version 2 has the garage tutorial; it has to be set before the garage opens and picks its
  // first step.
  PlayerData().onboarding.data.onboardingVersion = 2;
  Wallet& wallet = PlayerData().wallet();
  const int64_t soft = wallet.softAmount();
  BikeMenu* menu = Open(1, true, BikePartType::Engine);
  ASSERT_TRUE(menu);
  GarageBikePartUpgradePanel* panel = menu->upgradePanel;
  ASSERT_EQ(GarageOnboarding::lastShownOnboarding, "GetSilverAndClickUpgrade");
  EXPECT_EQ(wallet.softAmount(), soft) << "nothing handed out before the press";
  // Taken before the purchase, as the tutorial shortens the shipment it then makes; the
  // unshortened span is what the shipment is compared with below.
  const std::optional<TimeSpan> span = panel->UpgradeDeliverySpan();
  ASSERT_TRUE(span);
  // The price must be more than the player has. Only then does an unchanged balance after the
  // purchase prove that the money was handed out.
  ASSERT_GT(panel->softButton->storedPrice.soft, soft) << "the player cannot pay alone";
  // softButton is the price on the button; the component that takes the press sits on its parent
  // object.
  auto* softButton = panel->softButton->transform().parent()->gameObject().GetComponent<engine::Button>();
  ASSERT_TRUE(softButton);
  // The guide types its text, then the price button's copy on the dimming takes the press.
  using Overlay = Onboarding::OverlayOnboarding;
  ASSERT_TRUE(
      engine::Engine::StepUntil([] { return Overlay::current() && Overlay::current()->copies() == 1; }, 60 * 5));
  EXPECT_EQ(Overlay::current()->dimming(), Overlay::Dimming::Dim);
  EXPECT_EQ(Overlay::current()->shownArrows(), 1);
  // Exactly one control is copied at this point, so the last clone is the price button's.
  engine::GameObject* copy = Overlay::current()->clones.back().copy.Get();
  ASSERT_TRUE(copy && copy->GetComponent<engine::Button>());
  EXPECT_EQ(wallet.softAmount(), soft) << "nothing handed out with the text";
  // The money is given and spent within this one press, so the balance reads the same before and
  // after. The engine is owned at once, and only its shipment is still to come.
  copy->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(wallet.softAmount(), soft) << "handed out and spent";
  EXPECT_TRUE(wallet.OwnsItem("engine_t1_rare"));
  EXPECT_TRUE(PlayerData().onboarding.data.garage.hasSeenGetSilverAndUpgrade);
  const auto& shipment = PlayerData().deliveries.data.shipment;
  ASSERT_EQ(shipment.count("engine_t1_rare"), 1u);
  EXPECT_EQ(shipment.at("engine_t1_rare").deliveryTimeSpan, *span - TimeSpan::FromSeconds(6));
  EXPECT_EQ(GarageOnboarding::lastShownOnboarding, "EquipUpgradedEngine");
  // This presses the original button, not the copy. The silver step is now marked as seen, so no
  // more money is given.
  softButton->onClick.Invoke();
  EXPECT_EQ(wallet.softAmount(), soft) << "a second press hands out nothing";

  // The shipment held back: the equip step waits 15 s of real time, then gives up.
  PlayerData().deliveries.data.shipment.at("engine_t1_rare").arrivalDate =
      ZarnothUtils::TimeUtil::serverTime() + TimeSpan::FromSeconds(3600);
  // Fourteen seconds in, the guide must still be talking of the delivery time. The next wait
  // allows two more, so the change of message is pinned between 14 and 16 s.
  engine::Engine::StepFrames(60 * 14);
  EXPECT_EQ(GarageOnboarding::lastSaid, "Onboarding/Garage/DeliveryTime");
  EXPECT_TRUE(engine::Engine::StepUntil(
      [] { return GarageOnboarding::lastSaid == "Onboarding/Garage/ProblemWithDelivery"; }, 60 * 2));
  // The guide's message waits for a tap; then the main menu.
  ASSERT_TRUE(engine::Engine::StepUntil(
      [] {
        Overlay* o = Overlay::current();
        return o && o->entireScreenInvisibleButton && o->entireScreenInvisibleButton->gameObject().activeSelf();
      },
      60 * 5));
  // The garage is still up while the message waits: giving up closes nothing until the player
  // taps.
  EXPECT_TRUE(Menu<>::IsOfType(Menu<>::current(), "BikeMenu"));
  Overlay::current()->entireScreenInvisibleButton->onClick.Invoke();
  menutest::Settle();
  EXPECT_TRUE(Menu<>::IsOfType(Menu<>::current(), "MainMenu"));
  EXPECT_TRUE(Overlay::IsDestroyed());
  GarageOnboarding::Reset();
}

// The whole garage tutorial on the garage's own controls, each press on the tutorial layer's
// copy of the control it points at: the engine's toggle, the soft price, the fit once the
// shortened shipment arrives, the track's toggle, the hard price, then the closing message. The
// player pays nothing of their own and ends with both rare parts.
TEST_F(BikeMenuTest, TheGarageTutorialRunsBothUpgradesThroughTheGaragesOwnControls) {
  glimra::testkit::FreshMenus();
  mainmenu::RegisterTemplates();
  GarageOnboarding::Reset();
  PlayerData().onboarding.data.onboardingVersion = 2;
  Wallet& wallet = PlayerData().wallet();
  // Both balances are noted, since the engine is paid in soft currency and the track in hard, and
  // each must end where it began.
  const int64_t soft = wallet.softAmount(), hard = wallet.hardAmount();
  using Overlay = Onboarding::OverlayOnboarding;
  // The copy of the control named `name` (or of the one control copied), pressed once it is up.
  auto pressCopyOf = [](const std::string& name) {
    engine::GameObject* copy = nullptr;
    const bool shown = engine::Engine::StepUntil(
        [&] {
          // Cleared on every frame, because a copy found earlier may have been destroyed while the
          // overlay changed steps.
          copy = nullptr;
          Overlay* o = Overlay::current();
          if (!o) return false;
          // A named control is matched by the name of its original. An empty name matches only
          // while exactly one control is copied, so it cannot pick the wrong one of several.
          for (const auto& clone : o->clones)
            if (clone.copy.Get() && clone.original.Get() && clone.copy->activeInHierarchy() &&
                (name.empty() ? o->clones.size() == 1 : clone.original->name == name))
              copy = clone.copy.Get();
          // A copy without a button does not end the wait, so the press below has something to
          // invoke.
          return copy && copy->GetComponent<engine::Button>();
        },
        60 * 8);
    if (!shown) return false;
    // Pressed after the wait is over and not inside its condition, which runs on every frame and
    // must not change anything.
    copy->GetComponent<engine::Button>()->onClick.Invoke();
    return true;
  };
  // Waits for a step by name for up to five seconds, since one step hands over to the next only
  // after some frames.
  auto stepIs = [](const char* step) {
    return engine::Engine::StepUntil([step] { return GarageOnboarding::lastShownOnboarding == step; }, 60 * 5);
  };

  // Opened on the full set and not on a part, so the tutorial begins one step earlier than in the
  // silver test, by pointing at the engine's toggle.
  BikeMenu* menu = Open(1, false, BikePartType::Engine);
  ASSERT_TRUE(menu);
  ASSERT_EQ(GarageOnboarding::lastShownOnboarding, "PointAtEngineInBikeMenu");
  ASSERT_TRUE(pressCopyOf("PartToggle_Engine"));
  ASSERT_TRUE(stepIs("GetSilverAndClickUpgrade"));
  ASSERT_TRUE(pressCopyOf(""));
  ASSERT_TRUE(stepIs("EquipUpgradedEngine"));
  EXPECT_EQ(wallet.softAmount(), soft);
  ASSERT_TRUE(wallet.OwnsItem("engine_t1_rare"));

  // The shipment comes; the fit button's copy fits it and the track is next.
  auto& shipment = PlayerData().deliveries.data.shipment;
  ASSERT_EQ(shipment.count("engine_t1_rare"), 1u);
  // The arrival is moved into the past, so the fit button comes up without waiting out even the
  // shortened shipment.
  shipment.at("engine_t1_rare").arrivalDate = ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(1);
  ASSERT_TRUE(pressCopyOf("FitButton"));
  ASSERT_TRUE(stepIs("PointAtBarInBikeMenu"));
  // PartId gives a pointer that is checked before it is read. Owning the engine is not enough
  // here: it must be on the tier 1 sled.
  const std::string* engineFitted =
      PlayerData().equipment.data.GetBike(1).PartId(static_cast<int32_t>(BikePartType::Engine));
  ASSERT_TRUE(engineFitted);
  EXPECT_EQ(*engineFitted, "engine_t1_rare");
  ASSERT_TRUE(pressCopyOf("PartToggle_Track"));
  ASSERT_TRUE(stepIs("GetGoldAndClickUpgrade"));
  // As with the engine, one press hands out the price and spends it, so the hard balance is
  // unchanged while the track is owned.
  ASSERT_TRUE(pressCopyOf(""));
  EXPECT_TRUE(wallet.OwnsItem("track_t1_rare"));
  EXPECT_EQ(wallet.hardAmount(), hard);
  EXPECT_TRUE(PlayerData().onboarding.data.garage.hasSeenGetGoldAndUpgrade);

  // The closing message waits for a tap, then the layer goes.
  ASSERT_TRUE(engine::Engine::StepUntil(
      [] {
        Overlay* o = Overlay::current();
        return GarageOnboarding::lastSaid == "Onboarding/Garage/UpgradeWellDone" && o &&
               o->entireScreenInvisibleButton && o->entireScreenInvisibleButton->gameObject().activeSelf();
      },
      60 * 5));
  Overlay::current()->entireScreenInvisibleButton->onClick.Invoke();
  EXPECT_TRUE(PlayerData().onboarding.data.garage.hasSeenGarageCompleteMessage);
  // The overlay goes but the garage stays open, unlike the late delivery, which ends in the main
  // menu.
  EXPECT_TRUE(engine::Engine::StepUntil([] { return Overlay::IsDestroyed(); }, 60));
  EXPECT_TRUE(Menu<>::IsOfType(Menu<>::current(), "BikeMenu"));
  GarageOnboarding::Reset();
}

// Developer key O, read with the garage's 3 s refresh and only with --dev-keys: the mod coins
// wiped and the mod garage tutorial started without asking its gates.
TEST_F(BikeMenuTest, KeyOStartsTheModGarageTutorialOnlyWithTheDeveloperKeys) {
  glimra::testkit::FreshMenus();
  BikeMenu* menu = Open(1, false, BikePartType::Engine);
  ASSERT_TRUE(menu);
  // The round without the keys comes first: the same presses must leave the coins and the tutorial
  // alone. The coins it leaves are still there when the second round earns its own.
  for (const bool developerKeys : {false, true}) {
    SCOPED_TRACE(developerKeys ? "--dev-keys" : "no developer keys");
    ModGarageOnboarding::Reset();
    PlayerData().wallet().EarnModCoins(50, std::string("test"));
    ASSERT_GT(PlayerData().wallet().modCoinAmount(), 0);
    MenuObjects::Edit([developerKeys](MenuObjects& r) { r.developerKeys = developerKeys; });
    // A press every seven frames: over eight refreshes one lands in a refresh's frame.
    const int frames = static_cast<int>(60 * BikeMenu::secondsToUpdate * 8);
    for (int frame = 0; frame < frames && PlayerData().wallet().modCoinAmount() > 0; ++frame) {
      // Pressed on each seventh frame and released on the one after. A refresh comes every 180
      // frames, and 180 is 5 more than a multiple of 7, so each refresh falls 5 places further on
      // in the pattern and within seven refreshes has met every place, the press included.
      if (frame % 7 < 2) engine::Input::InjectKey(engine::KeyCode::O, frame % 7 == 0);
      engine::Engine::StepFrame();
    }
    // The coins must be gone exactly when the keys are on, so one line checks both rounds.
    EXPECT_EQ(PlayerData().wallet().modCoinAmount() == 0, developerKeys);
    EXPECT_EQ(ModGarageOnboarding::runningStep, developerKeys ? "GotoModsTab" : "");
  }
  // The developer keys are a setting shared by the menus, so they are switched off again for the
  // tests that follow.
  MenuObjects::Edit([](MenuObjects& r) { r.developerKeys = false; });
  ModGarageOnboarding::Reset();
}

TEST_F(BikeMenuTest, TheProPassButtonOpensTheStoreOnThePassOnlyOnceTheMainAssetsArePresent) {
  RegisterMenuStandins();
  BikeMenu* menu = Open(1, false, BikePartType::Engine);
  ASSERT_TRUE(menu);
  auto* go = engine::GameObject::Find("ProPassButton");
  ASSERT_TRUE(go);
  auto* pass = go->GetComponent<GarageProPassButton>();
  ASSERT_TRUE(pass);
  auto downloaded = DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all);
  // The first press comes while the main bundle counts as missing, so it may only offer the
  // download.
  pass->OnClickProPassButton();
  menutest::Settle();
  EXPECT_EQ(Menu<>::current(), menu) << "missing assets: no store";
  EXPECT_TRUE(dynamic_cast<DownloadAssets*>(Popup<>::current())) << "the download's popup shows instead";
  // The download popup is cleared away so that it cannot stand in the way of the second press.
  Popup<>::DestroyAll();

  downloaded->hasDownloaded = true;
  pass->OnClickProPassButton();
  menutest::Settle();
  engine::Engine::StepFrames(4);
  auto* store = dynamic_cast<StoreMenu*>(Menu<>::current());
  // Put back before the ASSERT, which would leave the test and let the flag carry over into the
  // next one.
  downloaded->hasDownloaded = false;
  ASSERT_TRUE(store);
  // The store is one menu with several sections, so reaching it is not enough: it must have
  // scrolled to the pass.
  EXPECT_EQ(store->scrolledTo, "propass");
}

}  // namespace
