// The garage's mods page over the shipped mod tables and the player's mods section: the stat and
// upgrade rules, the tabs and the list, equipping and unequipping, the upgrade popup (cards alone
// enable it; too few coins lead to the store and change nothing), the garage dot with the
// affordable part, the race's mini widget and the main menu's sliding button.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/SledEquipment.h"
#include "garage/StartEquipment.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/GarageModsCards.h"
#include "menus/garage/GarageModsPanel.h"
#include "menus/garage/GarageNotification.h"
#include "menus/garage/MainMenuModsButton.h"
#include "menus/garage/SledModUpgradePopup.h"
#include "platform/ui/UiHooks.h"
#include "race/core/hud/ModsMiniWidget.h"
#include <nlohmann/json.hpp>

#include "race/RaceServices.h"
#include "shared/FreshGarage.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/StoreInfo.h"

namespace {

// Checks the garage's mods page from the pure upgrade rules up to the widgets, using the mod
// tables read from the shipped data folder. The fixture wires two sets of callbacks in opposite
// directions: the garage services read and change the player's mods section, while the user data
// services ask the mod tables for card needs and coin costs. A test then earns cards or coins in
// the player data, builds a panel, popup, card or button under a shared root object, drives its
// handlers directly, and compares labels and states with the data behind them. Tables, services
// and player data are global, so they must be filled before a widget is made and cleared after the
// widgets are gone.
std::vector<uint8_t> Shipped(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR "/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ModRulesTest, HitPointsNextLevelAndNitro) {
  // The result stays between 1 and the given maximum: level 0 of 4 still gives 1, and level 12 of
  // 4 gives 4. Level 10 reaches the maximum in both the 4 and the 10 rows, while level 2 gives 1
  // of 4 but 2 of 10.
  const struct {
    int32_t level, most, hitPoints;
  } cages[] = {{1, 4, 1}, {2, 4, 1}, {10, 4, 4}, {2, 10, 2}, {10, 10, 10}, {12, 4, 4}, {0, 4, 1}, {5, 1, 1}};
  for (const auto& c : cages)
    EXPECT_EQ(SledModUpgradePopup::RollCageHitPoints(c.level, c.most), c.hitPoints) << c.level << " of " << c.most;
  // The next level stops at the maximum, so 9 of 10 gives 10 and 10 of 10 stays 10. A maximum of 0
  // gives 1 whatever the two levels tried here, 0 and 3.
  const struct { int32_t level, max, next; } levels[] = {{1, 10, 2}, {9, 10, 10}, {10, 10, 10}, {0, 0, 1}, {3, 0, 1}};
  for (const auto& c : levels) EXPECT_EQ(SledModUpgradePopup::NextLevel(c.level, c.max), c.next) << c.level;
  // Both figures fit the base plus the multiplier's excess scaled by the last argument: 100 + 100
  // * 0.5 * 0.5 = 125, and 100 + 100 * 0.5 * 1.5 = 175.
  EXPECT_FLOAT_EQ(SledModUpgradePopup::NitroTankCapacity(100, 1.5f, 0.5f), 125);
  EXPECT_FLOAT_EQ(SledModUpgradePopup::NitroTankCapacity(100, 1.5f, 1.5f), 175);
}

TEST(ModRulesTest, TheLastPositiveAttributeIsShownWeightLast) {
  // Position in the checking order decides, not size: 3% weight wins over 5% speed. Traction wins
  // over handling although handling is declared after it, so the order is not that of the fields.
  // The percentage is cut, not rounded (0.057 reads +5%), a positive weight bonus is written with
  // a minus, and a bonus with no positive attribute leaves both strings empty.
  const struct {
    BikePartAttributes bonus;
    const char *state, *text;
  } cases[] = {
      {{.speed = 0.057}, "speed", "+5%"},
      {{.speed = 0.05, .weight = 0.03}, "weight", "-3%"},
      {{.acceleration = 0.02, .traction = 0.04, .handling = 0.01}, "traction", "+4%"},
      {{.speed = -0.02}, "", ""},
  };
  for (const auto& c : cases) {
    const ModPassiveStat stat = ModPassiveStat::Of(c.bonus);
    EXPECT_EQ(stat.state, c.state);
    EXPECT_EQ(stat.text, c.text);
  }
}

// Gives each test loaded mod tables, fresh player data with the start equipment, and services that
// join the two. The base class's SetUp runs first and its TearDown last, so player data outlives
// everything built on it here.
class GarageModsTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    ModItems().Clear();
    // A fatal assertion leaves SetUp at once and googletest then skips the test body but still
    // runs TearDown, which therefore has to cope with a half-built fixture.
    ASSERT_TRUE(ModItems().ParseTable(ModItemManager::modsDescFilename, Shipped(ModItemManager::modsDescFilename)));
    ASSERT_TRUE(ModItems().ParseTable(ModItemManager::modsUpgradeCostFilename,
                                      Shipped(ModItemManager::modsUpgradeCostFilename)));
    ASSERT_TRUE(LoadAll());
    RegisterStandardPopupResources();
    SledModUpgradePopup::RegisterTemplate();
    // The equipment section is made ready before the start equipment is put into it, and both come
    // before any panel reads what is equipped.
    PlayerData().equipment.data.OnLoad();
    StartEquipment::Take(PlayerData().equipment.data);
    GarageServices garage;
    // The callbacks call PlayerData() at the time of use instead of holding a reference taken now,
    // so they follow whatever player data is current when a widget calls them.
    EquipmentTools::FillGarageServices(
        garage, []() -> ZarnNet::Glimra::UserData::Equipment& { return PlayerData().equipment.data; },
        [] { PlayerData().equipment.Save(); });
    garage.modLevel = [](const std::string& id) { return Mods().GetModLevel(id); };
    garage.modCardCount = [](const std::string& id) { return Mods().GetCardCount(id); };
    garage.upgradeMod = [](const std::string& id) { return Mods().UpgradeMod(id); };
    garage.earnModCards = [](const std::string& id, int32_t n, const std::string& source) {
      Mods().EarnModCards(id, n, source);
    };
    garage.saveMods = [] { PlayerData().mods.Save(); };
    // The struct is moved away here, so every callback has to be set before this line.
    GarageServices::Install(std::move(garage));
    // The other direction: the player's sections learn card needs and prices from the mod tables
    // through these callbacks, so a test that changes the tables changes the rules at once.
    UserDataServices::Edit([](UserDataServices& s) {
      s.modCardsForLevel = [](int32_t level) -> std::optional<int32_t> {
        // Finds the row by its level value, not by its index, so the table need not start at a
        // given level. A level with no row gives no value rather than a need of 0, which would
        // read as already met.
        for (const auto& row : ModItems().modUpgradeCost)
          if (row.level == level) return row.cardReq;
        return std::nullopt;
      };
      s.modUpgradeCost = [](const std::string& id) -> std::optional<int64_t> {
        const auto mod = ModItems().GetModItem(id);
        // An unknown id and a mod that cannot be upgraded both give no price, which keeps them
        // apart from a price of 0.
        if (!mod || !mod->CanUpgrade()) return std::nullopt;
        return mod->coinsToUpgrade();
      };
      s.performModUpgrade = [](const std::string& id) {
        if (const auto mod = ModItems().GetModItem(id)) mod->Upgrade();
      };
    });
    // Tests read the last recorded hook call, so calls left by an earlier test must not remain.
    platform::UiHooks::Clear();
    root = engine::CreateUIObject("Root");
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    // The root is still null when an assertion ended SetUp early. Popups and the root go first,
    // then a frame is stepped while the mod tables are still filled, and only after that are the
    // tables cleared.
    if (root) engine::Destroy(*root);
    engine::Engine::StepFrame();
    ModItems().Clear();
    LocalizationManager::Reset();
    udtest::UserDataTest::TearDown();
  }
  static ZarnNet::Glimra::UserData::ModsUserData& Mods() { return PlayerData().mods.data; }
  // Joins the ids in the order the panel lists them, so one string comparison checks both the
  // content and the order; an empty list gives an empty string. Each listed card must have its mod
  // item set, since it is used without a check.
  static std::string Listed(const GarageModsPanel& panel) {
    std::string ids;
    for (const GarageModsCardSmall* card : panel.listedCards) ids += (ids.empty() ? "" : ",") + card->GetModItem()->ID;
    return ids;
  }
  engine::Handle<engine::GameObject> root;
};

TEST_F(GarageModsTest, ASlotTabListsTheOwnedModsInCatalogueOrderAndEquipsTheChosenOne) {
  // UphillBoost is earned first but expected second in the list, which shows that the order does
  // not come from earning. Mods without cards are not listed.
  Mods().EarnModCards("UphillBoost", 1, "test");
  Mods().EarnModCards("ComebackBoost", 3, "test");
  GarageModsPanel* panel = GarageModsPanel::Make(root->transform());
  EXPECT_EQ(panel->tab, GarageModsPanel::Tab::Equipped);
  for (GarageModsCardLarge* card : panel->equippedCards) EXPECT_TRUE(card->isEmpty());

  panel->OnSelectedTracksTab();
  EXPECT_EQ(Listed(*panel), "ComebackBoost,UphillBoost") << "catalogue order, owned only";
  EXPECT_TRUE(panel->selectedCard->isEmpty());
  EXPECT_EQ(panel->selectedCard->smallCard->emptySlotIcon(), "track");
  EXPECT_FALSE(panel->selectedCard->upgradeButton->gameObject().activeSelf()) << "nothing to upgrade";

  // FindModCard's result is used directly, so the mod has to be in the open tab's list. The click
  // goes through the card's own handler, and the panel then moves the selection mark and fills the
  // large card.
  panel->FindModCard("ComebackBoost")->OnClick();
  EXPECT_TRUE(panel->IsModSelected("ComebackBoost"));
  EXPECT_TRUE(panel->FindModCard("ComebackBoost")->selected());
  EXPECT_FALSE(panel->FindModCard("UphillBoost")->selected());
  EXPECT_EQ(panel->selectedCard->equipState->state(), "equip");
  EXPECT_TRUE(panel->FindModCard("ComebackBoost")->upgradeMarkerShown()) << "3 of 3 cards";
  panel->selectedCard->OnClickEquip();
  EXPECT_EQ(panel->selectedCard->equipState->state(), "unequip");
  EXPECT_EQ(GarageServices::Get().equippedMods().trackMod, "ComebackBoost");

  // In a slot tab unequipping keeps the card; in the equipped tab it empties it.
  panel->selectedCard->OnClickUnequip();
  EXPECT_EQ(panel->selectedCard->equipState->state(), "equip");
  EXPECT_FALSE(panel->selectedCard->isEmpty());
  panel->selectedCard->OnClickEquip();
  panel->OnSelectedEquippedTab();
  // The first equipped card is the track slot, as the id read from it on the next line shows.
  GarageModsCardLarge* track = panel->equippedCards[0];
  EXPECT_EQ(track->itemID(), "ComebackBoost");
  track->OnClickUnequip();
  EXPECT_TRUE(track->isEmpty());
  // An empty slot is stored as the word None, not as an empty string.
  EXPECT_EQ(GarageServices::Get().equippedMods().trackMod, "None");
}

// Follows one mod through a refused and a paid upgrade. Three cards are enough for level 2, so the
// button is on with an empty wallet, and coins are looked at only when it is pressed.
TEST_F(GarageModsTest, TheCardsAloneEnableTheUpgradeAndTooFewCoinsOpenTheStoreOnly) {
  Mods().EarnModCards("RollCage", 3, "test");
  auto cage = ModItems().GetModItem("RollCage");
  GarageModsPanel* panel = GarageModsPanel::Make(root->transform());
  panel->OnSelectedChassiTab();
  // Selecting the mod in the panel too lets the test see later that the listed card and the large
  // card change along with the popup.
  panel->OnSelectedMod(cage);
  SledModUpgradePopup* popup = Popup<SledModUpgradePopup>::OpenImmediate();
  ASSERT_TRUE(popup);
  int closed = 0;
  popup->Setup(cage, [&closed] { ++closed; });
  EXPECT_EQ(SledModUpgradePopup::StatusLine(), "modpopup RollCage level 1 cost 20 upgrade on extra 1->1")
      << "enabled without a coin; level 2 still one hit point";
  popup->OnClickUpgrade();
  ASSERT_FALSE(platform::UiHooks::calls().empty());
  // With no coins the press is handed to the store hook with 20, the price of the upgrade. Level
  // and card count must stay as they were, because nothing has been paid.
  EXPECT_EQ(platform::UiHooks::calls().back().kind, "buyMoreModCoins");
  EXPECT_EQ(platform::UiHooks::calls().back().detail, "20");
  EXPECT_EQ(cage->level(), 1);
  EXPECT_EQ(cage->currentCardCount(), 3);

  PlayerData().wallet().EarnModCoins(50, std::string("test"));
  popup->OnClickUpgrade();
  EXPECT_EQ(cage->level(), 2);
  // The wallet started empty, so 50 earned less the 20 paid leaves 30.
  EXPECT_EQ(PlayerData().wallet().modCoinAmount(), 30);
  // The first 47 characters end just after the e of extra, so the level, the new price and the
  // disabled button are compared but the hit points are not.
  EXPECT_EQ(SledModUpgradePopup::StatusLine().substr(0, 47), "modpopup RollCage level 2 cost 50 upgrade off e");
  EXPECT_EQ(panel->FindModCard("RollCage")->levelLabel->text(), "lvl. 2") << "the listed card follows the upgrade";
  // Upgrading does not use up cards: the 3 held now count towards the 7 of the next level, which
  // is also why the button went off.
  EXPECT_EQ(panel->selectedCard->smallCard->progressLabel->text(), "3/7");
  popup->OnClickBackButton();
  // The callback given to Setup runs once, on closing, and not on either press of the upgrade
  // button.
  EXPECT_EQ(closed, 1);
}

TEST_F(GarageModsTest, TheGarageDotFollowsTheCardsAndTheAffordablePartIsRecordedOnce) {
  EXPECT_FALSE(GarageNotification::DotWanted());
  // Three cards meet the first level's need, and that alone turns the dot on, before any coins are
  // earned.
  Mods().EarnModCards("WideSkis", 3, "test");
  EXPECT_TRUE(GarageNotification::DotWanted());

  auto& store = PlayerData().storeInfo.data;
  // Far more than enough soft currency, so the choice of part depends on what is fitted rather
  // than on its price.
  PlayerData().wallet().EarnSoft(1000000, std::string("test"));
  const auto part = GarageNotification::currentAffordableBikePart();
  ASSERT_TRUE(part);
  const BikePart* engine = BikeTools::GetPart(PlayerData().equipment.data.currentBike(), BikePartType::Engine);
  ASSERT_TRUE(engine);
  // The part offered is the rare engine of the same tier as the engine now on the sled.
  EXPECT_EQ(*part, BikeUpgrades().GetBikePart(BikePartType::Engine, engine->tier, BikePartRarity::Rare)->id);
  GarageNotification::RecordAffordableBikePart();
  EXPECT_EQ(store.currentAffordableBikePart, *part);
  EXPECT_FALSE(store.didViewAffordableBikePart);
  // Marks the part as seen by hand. Recording must reset this only for a different part, or the
  // player would be told of the same one again.
  store.didViewAffordableBikePart = true;
  GarageNotification::RecordAffordableBikePart();
  EXPECT_TRUE(store.didViewAffordableBikePart) << "the same part again changes nothing";
}

TEST_F(GarageModsTest, AGainCountsUpAndAFirstCardEndsWithTheNewLabel) {
  // The cards are earned before the gain is shown, so the count already includes it and the
  // earlier count is found by subtraction: 2 - 2 = 0 makes LandingBoost new, while 5 - 2 = 3 means
  // WideSkis was already owned.
  Mods().EarnModCards("LandingBoost", 2, "test");
  Mods().EarnModCards("WideSkis", 5, "test");
  const struct {
    const char* mod;
    int32_t gained;
    const char* label;
    bool isNew, marker;
  } cases[] = {{"LandingBoost", 2, "2/3", true, false}, {"WideSkis", 2, "5/3", false, true}};
  for (const auto& c : cases) {
    GarageModsCardSmall* card = GarageModsCardSmall::Make(root->transform(), c.mod);
    card->Setup(ModItems().GetModItem(c.mod));
    card->ShowGain(c.gained, 0.2f);
    EXPECT_EQ(card->gainLabel->text(), "+" + std::to_string(c.gained));
    // The new label must not show yet; it belongs to the end of the counting.
    EXPECT_FALSE(card->newTextShown());
    // The delay and the second of counting, at the engine's frame time.
    engine::Engine::StepFrames(200);
    // The label may pass its need, as in 5/3, and the marker shows once the need is met.
    EXPECT_EQ(card->progressLabel->text(), c.label) << c.mod;
    EXPECT_EQ(card->newTextShown(), c.isNew) << c.mod << ": the new label only for a mod that had no cards";
    EXPECT_EQ(card->upgradeMarkerShown(), c.marker) << c.mod;
  }
}

TEST_F(GarageModsTest, TheMiniWidgetGreysAnEmptySlot) {
  Mods().EarnModCards("ComebackBoost", 1, "test");
  // Equipped before the widget is built, so the track slot is filled and the frame slot empty in
  // the same widget.
  ModItems().GetModItem("ComebackBoost")->Equip();
  ModsMiniWidget* widget = ModsMiniWidget::Build(*engine::AsRect(root->transform()));
  EXPECT_EQ(widget->trackIcon->color, engine::Color::white());
  EXPECT_EQ(widget->frameIcon->color, ModsMiniWidget::kEmptyIconTint);
  EXPECT_EQ(widget->frameFrame->color, ModsMiniWidget::kEmptyFrameTint);
  // The widget starts as a plain display. EnableButton switches the button and its hint together.
  EXPECT_FALSE(widget->button->interactable());
  EXPECT_FALSE(widget->tapToEdit->activeSelf());
  widget->EnableButton(true);
  EXPECT_TRUE(widget->button->interactable());
  EXPECT_TRUE(widget->tapToEdit->activeSelf());

  // Without a race the tap only switches the top bar on.
  std::vector<bool> barSwitches;
  int garageOpens = 0;
  // Both scopes are declared after the variables their callbacks refer to, so they are destroyed
  // first and no callback outlives what it writes to.
  ServicesScope<UIServices> ui(
      [&barSwitches](UIServices& s) { s.setTopBarActive = [&barSwitches](bool on) { barSwitches.push_back(on); }; });
  ServicesScope<RaceServices> race(
      [&garageOpens](RaceServices& s) { s.openModsGarageFromRace = [&garageOpens] { ++garageOpens; }; });
  widget->OnClick();
  EXPECT_EQ(barSwitches, std::vector<bool>{true});
  EXPECT_EQ(garageOpens, 0);
}

TEST_F(GarageModsTest, TheMainMenuButtonStartsHiddenAndSlidesInOnce) {
  MainMenuModsButton* button = MainMenuModsButton::Make(root->transform(), {-250, 100});
  const engine::Vector3 visible = button->visiblePosition;
  // The hidden place lies 500 to the right of the visible one. A new button starts fully
  // transparent and cannot be pressed.
  EXPECT_FLOAT_EQ(button->hiddenPosition.x, visible.x + 500);
  EXPECT_TRUE(button->isHidden);
  EXPECT_FLOAT_EQ(button->canvasGroup->alpha, 0);
  EXPECT_FALSE(button->canvasGroup->interactable);
  button->TestShow();
  EXPECT_TRUE(button->overridden);
  // The fade and the slide are waited for separately: the button becomes usable with the fade, and
  // the exact comparison of x then needs the slide to land precisely on its target.
  engine::Engine::StepUntil([button] { return button->canvasGroup->interactable; }, 600);
  EXPECT_FLOAT_EQ(button->canvasGroup->alpha, 1);
  ASSERT_TRUE(
      engine::Engine::StepUntil([button, visible] { return button->rect->anchoredPosition().x == visible.x; }, 600));
  button->TestHide();
  ASSERT_TRUE(engine::Engine::StepUntil([button] { return button->canvasGroup->alpha == 0; }, 600));
  EXPECT_FLOAT_EQ(button->rect->anchoredPosition().x, button->hiddenPosition.x);
  // The hiding curve ends at exactly 1, so the button stops on its hidden place, but is below 0 at
  // 0.3, which moves it the opposite way first.
  EXPECT_FLOAT_EQ(MainMenuModsButton::InBack(1, MainMenuModsButton::kHideOvershoot), 1);
  EXPECT_LT(MainMenuModsButton::InBack(0.3f, MainMenuModsButton::kHideOvershoot), 0) << "pulls back first";
}

}  // namespace
