// The rider's garage: the decal list's brand groups and their order, the pieces a paired outfit
// leaves uncovered, the decal choice's click lock and replay, the category change's set removal
// and clicks, and the garage menu's offer (listing, prices, buttons, what cannot be bought,
// buying) with its dropping of previews on every page change and close.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikePart.h"
#include "userdata/sections/Deliveries.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/GarageStoreManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/garage/GarageFixture.h"
#include "menus/garage/GarageMenu.h"
#include "menus/garage/InventoryRiderLists.h"
#include "menus/garage/InventoryRiderTab.h"
#include "menus/offers/GarageWatchAdPopup.h"
#include "menus/store/CurrencyButton.h"
#include "menuscene/MenuBackground.h"
#include "platform/analytics/AnalyticsSink.h"
#include "race/presentation/compose/MeshSets.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopup.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/MultiToggle.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;
using Rider = Equipment::Rider;
using ZarnothUtils::TimeSpan;
// The rider's maps are keyed by the numeric gear type, so each access by slot needs this cast.
constexpr int32_t kHelmet = static_cast<int32_t>(RiderGearType::Helmet);
constexpr int32_t kJersey = static_cast<int32_t>(RiderGearType::Jersey);
constexpr const char* kAlt = "aurvik_helmet_alt_decal";  // the one plain helmet: 600 soft

// Gives each test a saved rider in unbranded pieces, a wallet holding exactly those pieces, one
// bike and 5000 soft, and a menu background with the preview rider. The helpers return references,
// so a test can change either rider directly.
class RiderInventoryTest : public garagetest::GarageSceneFixture {
 protected:
  RiderInventoryTest() : GarageSceneFixture("riderinventory") {}
  void SetUp() override {
    GarageSceneFixture::SetUp();
    GarageMenu::RegisterTemplate();
    GarageWatchAdPopup::RegisterTemplate();
    DeliveryPopup::RegisterTemplate();
    auto& equipment = PlayerData().equipment;
    // Wears and owns one piece per basic type, for example unbranded1_helmet_decal in the helmet
    // slot. These ids are what the tests expect again whenever a preview is dropped or a reset
    // takes place.
    for (RiderGearType t : kBasicRiderGearTypes) {
      const std::string id = std::string("unbranded1_") + Lower(RiderGearTypeHelpers::Name(t)) + "_decal";
      equipment.data.rider.riderGearDecal[static_cast<int32_t>(t)] = id;
      Own(id);
    }
    Own(BikeUpgrades().BikeId(1));
    // The purchase tests count from this balance: after the 600 soft helmet 4400 are left.
    Wallet().EarnSoft(5000, std::string("test"));
    PlayerData().deliveries.isLoaded = true;
    PlayerData().didLoadAll = true;
    // Preview() reads the current MenuBackground without a check, so one must exist before a test
    // body runs.
    LoadMenuBackground();
  }
  void TearDown() override {
    // Exists only if a test called Root(); it goes before the base class takes down the rest of
    // the scene.
    if (root_) engine::Destroy(root_);
    GarageSceneFixture::TearDown();
  }
  static std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // The method hides the class of the same name inside the fixture, hence the leading colons on
  // the type.
  static ::Wallet& Wallet() { return PlayerData().wallet(); }
  static void Own(const std::string& id) { Wallet().EarnItems(id, 1, std::string("test")); }
  static Rider& Saved() { return PlayerData().equipment.data.rider; }
  // The rider that is shown, not the one that is saved. Writing here is how the tests try
  // something on without clicking.
  static Rider& Preview() { return MenuBackground::current()->visualEquipment->rider; }
  static const RiderGearDecal* Decal(const std::string& id) { return RiderGears().GetRiderGearDecal(id); }
  // The garage as its opener prepares it: Init, entered by the rider button.
  GarageMenu* OpenGarage() {
    // May give null, so callers check the result with ASSERT_TRUE before they use it.
    GarageMenu* menu = GarageMenu::Create();
    if (!menu) return nullptr;
    menu->Init(std::nullopt, false)->EnterGarageToRider();
    Menu<GarageMenu>::OpenImmediate(menu);
    // Three steps of a sixtieth of a second. The delivery test counts them in its timing, so
    // another number here moves its limits.
    engine::Engine::StepFrames(3);
    return menu;
  }
  // Made on first use, for the tests that build a scroller without opening the whole menu.
  engine::Transform& Root() {
    if (!root_) root_ = engine::CreateUIObject("Root");
    return root_->transform();
  }

  engine::Handle<engine::GameObject> root_;
};

// Turns each group into one string with its ids joined by a plus sign, so both the grouping and
// the order inside a group can be compared. A group of a1, a3 and m1 reads "a1+a3+m1".
std::vector<std::string> Brands(const std::vector<RiderGearGroup>& groups) {
  std::vector<std::string> out;
  for (const RiderGearGroup& g : groups) {
    std::string ids;
    for (const RiderGearDecal* d : g) ids += (ids.empty() ? "" : "+") + d->id;
    out.push_back(ids);
  }
  return out;
}

// Makes a decal that is not entered in the gear manager. Groups hold raw pointers, so the caller
// must keep the returned pointer alive as long as a group uses it.
std::shared_ptr<RiderGearDecal> Made(const std::string& id, const std::string& brand, RiderGearType type,
                                     const std::string& set, bool monosuit = false) {
  auto d = std::make_shared<RiderGearDecal>();
  d->id = id;
  d->brand = brand;
  d->type = type;
  d->decalSetName = set;
  d->isMonosuit = monosuit;
  return d;
}

// ---------------------------------------------------------------- groups

TEST_F(RiderInventoryTest, GroupsComeNewThenTheDefaultBrandThenOwnedThenTheRest) {
  // Shipped ids (their ownership is the wallet's) on hand-made plain helmets.
  const std::vector<std::shared_ptr<RiderGearDecal>> all{
      Made("cyber_helmet_decal", "cyber", RiderGearType::Helmet, "a"),
      Made("frostpeak_helmet_decal", "frostpeak", RiderGearType::Helmet, "b"),
      Made("unbranded1_helmet_decal", "unbranded1", RiderGearType::Helmet, "c"),
      Made("zephyra_helmet_decal", "zephyra", RiderGearType::Helmet, "d")};
  Own("frostpeak_helmet_decal");  // owned and never looked at: new
  Own("zephyra_helmet_decal");
  // Owned and already looked at, so zephyra is no longer new and falls behind the default brand.
  // Cyber is not owned and comes last.
  PlayerData().equipment.data.AddItemToLookedAtList("zephyra_helmet_decal");
  PlayerData().equipment.data.AddItemToLookedAtList("unbranded1_helmet_decal");
  EXPECT_EQ(Brands(BuildRiderGearGroups(all, RiderGearType::Helmet, false, false)),
            (std::vector<std::string>{"frostpeak_helmet_decal", "unbranded1_helmet_decal", "zephyra_helmet_decal",
                                      "cyber_helmet_decal"}));

  // The keys: a new default-brand decal counts as new first.
  PlayerData().equipment.data.lookedAtItems.clear();
  // Ownership goes by id and the default brand by the brand field. The third row pairs an unowned
  // id with the default brand and still gets -2, while the same id under its own brand gets 1.
  const struct {
    const char* id;
    const char* brand;
    int key;
  } keys[] = {{"unbranded1_helmet_decal", "unbranded1", -3},
              {"frostpeak_helmet_decal", "frostpeak", -3},
              {"cyber_helmet_decal", "unbranded1", -2},
              {"cyber_helmet_decal", "cyber", 1}};
  for (const auto& k : keys) {
    auto d = Made(k.id, k.brand, RiderGearType::Helmet, "s");
    EXPECT_EQ(RiderGearGroupKey({d.get()}), k.key) << k.id << " " << k.brand;
  }
}

TEST_F(RiderInventoryTest, EachCategoryListsItsOwnDecalsAndTheSetListHoldsOnePerDecalSet) {
  const std::vector<std::shared_ptr<RiderGearDecal>> all{
      Made("a1", "aurvik", RiderGearType::Helmet, "s1"),  Made("a2", "aurvik", RiderGearType::Goggles, "s1"),
      Made("a3", "aurvik", RiderGearType::Jersey, "s2"),  Made("m1", "aurvik", RiderGearType::Jersey, "m", true),
      Made("z1", "zephyra", RiderGearType::Helmet, "s3"),
  };
  // The set case walks through the list like this: a1 opens the aurvik group with set s1, a2 is
  // also s1 and needs a second group, a3 and m1 bring new sets and join the first, and z1 starts
  // another brand. The gear type passed is Jersey, but helmets and goggles are grouped too, so the
  // type does not filter a set list.
  const struct {
    const char* name;
    RiderGearType type;
    bool set, monosuit;
    std::vector<std::string> groups;
  } cases[] = {
      {"helmets by brand", RiderGearType::Helmet, false, false, {"a1", "z1"}},
      {"jerseys without the monosuit", RiderGearType::Jersey, false, false, {"a3"}},
      {"monosuits only", RiderGearType::Monosuit, false, true, {"m1"}},
      {"set: a brand's first group unless it holds the decal's set",
       RiderGearType::Jersey,
       true,
       false,
       {"a1+a3+m1", "a2", "z1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Brands(BuildRiderGearGroups(all, c.type, c.set, c.monosuit)), c.groups) << c.name;
  // The shipped helmets: every one but the alternative Aurvik belongs to a set.
  EXPECT_EQ(Brands(BuildRiderGearGroups(RiderGears().allRiderGearDecalsList, RiderGearType::Helmet, false, false)),
            (std::vector<std::string>{kAlt}));
}

// ---------------------------------------------------------------- uncovered pieces

TEST_F(RiderInventoryTest, APairedOutfitReplacedInPartLeavesItsOtherPiecesToReset) {
  MeshPairHandler pairs;
  // Two groups under one set name. Replacing the jersey concerns only the group that holds it, so
  // Gloves and Boots do not appear in the expected reset.
  pairs.AddGearPair("zephyra_monosuits", {{{{RiderGearType::Jersey, RiderGearType::Pants, RiderGearType::Monosuit}},
                                           {{RiderGearType::Gloves, RiderGearType::Boots}}}});
  const RiderGearTypes suit{RiderGearType::Jersey, RiderGearType::Pants, RiderGearType::Monosuit};
  const struct {
    const char* name;
    const char* jersey;  // worn on the rider
    const char* decal;
    // The group that the new decal covers by itself; nullopt for a single piece.
    std::optional<RiderGearTypes> pairs;
    // No value and an empty list are different answers. A helmet touches no group of the suit and
    // gives no value, while a suit over a jersey gives an empty list, because the new outfit
    // covers its own group.
    std::optional<RiderGearTypes> reset;
  } cases[] = {
      {"a plain jersey over the suit", "zephyra_monosuit_decal", "aurvik_jersey_decal", std::nullopt,
       RiderGearTypes{RiderGearType::Pants, RiderGearType::Monosuit}},
      {"a helmet over the suit", "zephyra_monosuit_decal", "cyber_helmet_decal", std::nullopt, std::nullopt},
      {"the suit over a plain jersey", "aurvik_jersey_decal", "zephyra_monosuit_decal", suit, RiderGearTypes{}},
      {"a suit over the same suit", "zephyra_monosuit_decal", "zephyra_monosuit_decal", suit, RiderGearTypes{}},
      {"an unknown worn id", "other_device_jersey", "aurvik_jersey_decal", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Rider rider;
    // The suit sits in the jersey slot, so this slot alone decides which outfit is worn.
    rider.riderGearDecal[kJersey] = c.jersey;
    rider.riderGearDecal[static_cast<int32_t>(RiderGearType::Pants)] = "unbranded1_pants_decal";
    // The decal is dereferenced unchecked, so the table may use only ids from the shipped
    // catalogue; the unknown id appears as the worn one.
    EXPECT_EQ(FindRiderUnequipList(rider, *Decal(c.decal), c.pairs, RiderGears(), &pairs), c.reset) << c.name;
  }
}

TEST_F(RiderInventoryTest, PuttingAPlainJerseyOverTheSuitPreviewsTheUnbrandedPantsOnly) {
  MenuBackground::current()->ResetEquipment();
  Own("zephyra_monosuit_decal");
  Saved().riderGearDecal[kJersey] = "zephyra_monosuit_decal";
  // Copies the suit just written to the saved rider into the preview, so that the jersey is tried
  // on over a suit.
  MenuBackground::current()->ResetEquipment();
  // Differs from the saved pants on purpose. With unbranded pants already in the preview, the
  // check below would pass even if no reset took place.
  Preview().riderGearDecal[static_cast<int32_t>(RiderGearType::Pants)] = "aurvik_pants_decal";
  auto* list = InventoryRiderGearDecalScroller::Build(Root());
  auto pairs = std::make_shared<MeshPairHandler>();
  // Gives the list a pairing made here, so the result does not depend on the loaded mesh sets.
  pairs->AddGearPair("zephyra_monosuits", {{{{RiderGearType::Jersey, RiderGearType::Pants}}}});
  list->meshPairHandler = pairs;
  list->ShowRiderGear(RiderGearType::Jersey, false, false);
  // Set after ShowRiderGear, which fills the list itself; row 0 is now sure to be the plain
  // jersey.
  list->riderGearDecals = {{Decal("aurvik_jersey_decal")}};
  list->selectedItemIndex = 0;
  list->SelectItem(0, 0);
  EXPECT_EQ(Preview().riderGearDecal[kJersey], "aurvik_jersey_decal");
  EXPECT_EQ(Preview().riderGearDecal[static_cast<int32_t>(RiderGearType::Pants)], "unbranded1_pants_decal");
  EXPECT_EQ(Saved().riderGearDecal[kJersey], "zephyra_monosuit_decal") << "an unowned jersey is only tried on";
  EXPECT_EQ(Saved().riderGearDecal[static_cast<int32_t>(RiderGearType::Pants)], "unbranded1_pants_decal");
  EXPECT_TRUE(MenuBackground::current()->willResetRider);
}

TEST_F(RiderInventoryTest, WithTheSetFlagADecalDressesEveryPieceOfItsSetCommittingOnlyOwnedOnes) {
  // The unowned round has to run first, because the pieces owned in the second stay in the wallet.
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "not owned");
    if (owned)
      for (RiderGearType t : kBasicRiderGearTypes)
        Own(std::string("cyber_") + Lower(RiderGearTypeHelpers::Name(t)) + "_decal");
    MenuBackground::current()->ResetEquipment();
    // The unowned round leaves this flag set, so it is cleared to let the owned round show that it
    // stays false.
    MenuBackground::current()->willResetRider = false;
    auto* list = InventoryRiderGearDecalScroller::Build(Root());
    list->shouldApplyFullSet = true;
    // Only the helmet is listed. The other pieces can reach the riders only through the helmet's
    // set.
    list->riderGearDecals = {{Decal("cyber_helmet_decal")}};
    list->selectedItemIndex = 0;
    list->SelectItem(0, 0);
    for (RiderGearType t : kBasicRiderGearTypes) {
      const std::string cyber = std::string("cyber_") + Lower(RiderGearTypeHelpers::Name(t)) + "_decal";
      // In the unowned round the preview helmet is cyber_helmet_decal while the saved one stays
      // unbranded1_helmet_decal; in the owned round both are the cyber piece.
      const auto slot = static_cast<int32_t>(t);
      EXPECT_EQ(Preview().riderGearDecal[slot], cyber);
      EXPECT_EQ(Saved().riderGearDecal[slot],
                owned ? cyber : std::string("unbranded1_") + Lower(RiderGearTypeHelpers::Name(t)) + "_decal");
    }
    // The preview has to be reset later only if it shows something that was not committed.
    EXPECT_EQ(MenuBackground::current()->willResetRider, !owned);
  }
}

TEST_F(RiderInventoryTest, TheSubBrandPanelShowsUnlessAGroupHasOneDecalWithoutAPicture) {
  auto* list = InventoryRiderGearDecalScroller::Build(Root());
  auto* subBrands = InventoryRiderGearSubBrandScroller::Build(Root());
  // The scroller's own object serves as its panel, so activeSelf tells whether the panel is shown.
  subBrands->panel = engine::Handle<engine::GameObject>(&subBrands->gameObject());
  list->scrollerSubBrand = subBrands;
  auto plain = Made("cyber_helmet_decal", "cyber", RiderGearType::Helmet, "s");
  // A texture name that finds no picture. A lone decal without a picture hides the panel, but two
  // such decals still show it, since there is something to choose between.
  plain->subBrandTexture = "no_such_picture";
  const struct {
    const char* name;
    RiderGearGroup group;
    bool shown;
    int items;
  } cases[] = {{"one decal with a picture", {Decal(kAlt)}, true, 1},
               {"one decal without", {plain.get()}, false, 0},
               {"two decals without", {plain.get(), plain.get()}, true, 2}};
  for (const auto& c : cases) {
    // Emptied so that the count of the hidden case is not left over from the case before it.
    subBrands->riderGearDecals.clear();
    list->riderGearDecals = {c.group};
    list->ShowColoursOrSubBrands(0);
    EXPECT_EQ(subBrands->gameObject().activeSelf(), c.shown) << c.name;
    EXPECT_EQ(subBrands->numItems(), c.items) << c.name;
  }
}

// ---------------------------------------------------------------- the click lock

TEST_F(RiderInventoryTest, ASecondGroupClickInTheLockTakesEffectWhenTheLockEnds) {
  MenuBackground::current()->ResetEquipment();
  auto* list = InventoryRiderGearDecalScroller::Build(Root());
  // The second group needs two decals: replaying with sub-index 0 gives the frostpeak helmet, with
  // sub-index 1 it would give the alternative Aurvik one.
  list->riderGearDecals = {{Decal("cyber_helmet_decal")}, {Decal("frostpeak_helmet_decal"), Decal(kAlt)}};
  list->selectedGearType = RiderGearType::Helmet;
  // Sets the selected row before the click handler, so both agree on the row as they would after a
  // real press.
  auto click = [list](int row) {
    list->selectedItemIndex = row;
    list->OnClickItem(row);
  };
  click(0);
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "cyber_helmet_decal") << "the first takes effect at once";
  engine::Engine::StepFrames(6);  // 0.1 s
  list->selectedItemIndex = 1;
  list->SelectItem(1, 1);  // a sub-brand press in the lock: replayed with the group's first
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "cyber_helmet_decal");
  // In all 28 frames have passed here and 31 after the next step, which is 0.467 s and 0.517 s, so
  // the lock ends between the two.
  engine::Engine::StepFrames(22);  // 0.467 s after the first
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "cyber_helmet_decal") << "still locked";
  engine::Engine::StepFrames(3);
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "frostpeak_helmet_decal") << "replayed with sub-index 0";
  // The pair of -1 means that no press is waiting; one left here would be replayed again.
  EXPECT_EQ(list->lastPressedItem, (std::pair<int, int>{-1, -1}));
}

// ---------------------------------------------------------------- the tab

TEST_F(RiderInventoryTest, EveryCategoryChangeTakesAWornSetOffAndSendsItsClick) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  InventoryRiderTab* tab = menu->riderTab;
  // Switched on after the garage is open, so the events collected below come from the category
  // changes.
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  // The tab opens on the full set, so the first helmet row is a real change, the second repeats it
  // without force and the third repeats it with force.
  const struct {
    RiderGearType type;
    bool force, changes;
  } changes[] = {{RiderGearType::Helmet, false, true},
                 {RiderGearType::Helmet, false, false},
                 {RiderGearType::Helmet, true, true},
                 {RiderGearType::Set, false, true},
                 {RiderGearType::Monosuit, false, true}};
  for (const auto& c : changes) {
    SCOPED_TRACE(RiderGearTypeHelpers::Name(c.type));
    // Stores the unbranded pieces as the mixed look, then marks a set as worn, which gives each
    // row a set to take off.
    Saved().StashRiderGearMixed();
    Saved().isUsingGearSet = true;
    tab->ChangeCategory(c.type, c.force, c.type == RiderGearType::Set, false, c.type == RiderGearType::Monosuit);
    EXPECT_EQ(Saved().isUsingGearSet, !c.changes) << "a change takes the set off, forced or not";
    EXPECT_EQ(Saved().riderGearDecal[kHelmet], "unbranded1_helmet_decal") << "the mixed look is back";
    // The unforced repeat leaves the flag on; clearing it lets the next row stash from the same
    // state.
    Saved().isUsingGearSet = false;
  }
  // Turned off again before the file is read, as both switches are shared with later tests.
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  std::vector<std::string> buttons;
  std::ifstream in(platform::AnalyticsSink::FilePath());
  // The file holds one JSON object per line. Other events and the clicks of other screens are
  // passed over.
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "on_click" && j["params"]["screen"] == "gear") buttons.push_back(j["params"]["button"]);
  }
  // Five changes send four clicks, and the Set category is sent as "full".
  EXPECT_EQ(buttons, (std::vector<std::string>{"helmet", "helmet", "full", "monosuit"}))
      << "an unforced repeat sends nothing, a forced one does";
  EXPECT_EQ(InventoryRiderTab::StatusLine(), "riderinv category Monosuit groups 2");
}

TEST_F(RiderInventoryTest, EnteringWhileASetIsWornShowsTheMixedLookAndKeepsTheSet) {
  Saved().StashRiderGearMixed();  // the unbranded pieces
  // The set look is stashed by hand with other ids than the mixed look, so a mix-up of the two
  // stashes would show up in the checks.
  Saved().riderGearSetDecalStashed.clear();
  for (RiderGearType t : kBasicRiderGearTypes)
    Saved().riderGearSetDecalStashed[static_cast<int32_t>(t)] =
        std::string("hellracer1_") + Lower(RiderGearTypeHelpers::Name(t)) + "_decal";
  Saved().isUsingGearSet = true;
  ASSERT_TRUE(OpenGarage());
  EXPECT_FALSE(Saved().isUsingGearSet);
  EXPECT_EQ(Saved().riderGearDecal[kHelmet], "unbranded1_helmet_decal");
  EXPECT_EQ(Saved().riderGearSetDecalStashed[kHelmet], "hellracer1_helmet_decal") << "the set look is kept";
}

TEST_F(RiderInventoryTest, TheToggleOfACategoryListsItsDecalsAndColoursOfItsPiece) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  InventoryRiderTab* tab = menu->riderTab;
  EXPECT_EQ(tab->currentGearType, RiderGearType::Set) << "the tab opens on the full set";
  // Monosuit and Set have no colour slot of their own and use the jersey's colours. Set comes
  // third, after other categories were shown, so its toggle really changes the category. Boots
  // give an empty list, not an error.
  const struct {
    MultiToggle* toggle;
    RiderGearType shown, colours;
    int groups;
  } cases[] = {{tab->helmetToggle, RiderGearType::Helmet, RiderGearType::Helmet, 1},
               {tab->monosuitToggle, RiderGearType::Monosuit, RiderGearType::Jersey, 2},
               {tab->setToggle, RiderGearType::Set, RiderGearType::Jersey, 3},
               {tab->bootsToggle, RiderGearType::Boots, RiderGearType::Boots, 0}};
  for (const auto& c : cases) {
    // Works through the toggle rather than ChangeCategory, so the link between each toggle and its
    // category is tested too.
    c.toggle->SetIsOn(true);
    EXPECT_EQ(tab->currentGearType, c.shown);
    EXPECT_EQ(tab->scrollerColor0->selectedGear, c.colours);
    EXPECT_EQ(tab->scrollerColor1->selectedGear, c.colours);
    EXPECT_EQ(tab->scrollerDecal->numItems(), c.groups) << RiderGearTypeHelpers::Name(c.shown);
  }
}

TEST_F(RiderInventoryTest, AnUnownedColourWithTheSetFlagIsTriedOnAllSixPiecesOnly) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  InventoryRiderGearColorScroller* colours = menu->riderTab->scrollerColor0;
  menu->riderTab->setToggle->SetIsOn(true);
  // A copy, since Saved() returns a reference that would change along with the rider.
  const Rider before = Saved();
  int fire = -1;
  // Searches by id, because the position of a colour in the list depends on the content.
  for (int i = 0; i < colours->numItems(); ++i)
    if (colours->GetColor(i)->id == "fire_red") fire = i;
  ASSERT_GE(fire, 0);
  colours->OnClickItem(fire);
  for (RiderGearType t : kBasicRiderGearTypes)
    EXPECT_EQ(Preview().riderGearColor0[static_cast<int32_t>(t)], "fire_red") << RiderGearTypeHelpers::Name(t);
  EXPECT_EQ(Saved().riderGearColor0, before.riderGearColor0);
  // One colour on six pieces is listed and priced once: 250 soft or 10 hard.
  EXPECT_EQ(GarageMenu::StatusLine(), "offer items fire_red soft 250 hard 10 buttons softhard");
}

// ---------------------------------------------------------------- the offer

TEST_F(RiderInventoryTest, TheOfferListsPricesAndSortsWhatThePreviewRiderHoldsUnowned) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  // The helmet that cannot be bought still shows its price, but no buttons. An unknown id is left
  // out completely and adds nothing to the price. The last field lists the ids that an advert can
  // unlock.
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> decals;
    std::vector<std::string> owned;
    std::string line;
    std::vector<std::string> advert;
  } cases[] = {
      {"nothing tried on", {}, {}, "offer items none soft 0 hard 0 buttons none", {}},
      {"an owned helmet", {{kHelmet, kAlt}}, {kAlt}, "offer items none soft 0 hard 0 buttons none", {}},
      {"one helmet",
       {{kHelmet, kAlt}},
       {},
       "offer items aurvik_helmet_alt_decal soft 600 hard 25 buttons softhard",
       {}},
      {"an advert helmet is priced and buyable",
       {{kHelmet, "hellracer1_helmet_decal"}},
       {},
       "offer items hellracer1_helmet_decal soft 1500 hard 60 buttons softhard",
       {"hellracer1_helmet_decal"}},
      {"a team helmet cannot be bought",
       {{kHelmet, "velmora_helmet_decal"}},
       {},
       "offer items velmora_helmet_decal soft 300 hard 10 buttons none",
       {}},
      {"an unknown id is not listed",
       {{kHelmet, "other_device_helmet"}},
       {},
       "offer items none soft 0 hard 0 buttons none",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case tried on, otherwise its items would be added to this offer.
    GarageMenu::ResetNonOwnedPreviews();
    for (const std::string& id : c.owned) Own(id);
    for (const auto& [type, id] : c.decals) Preview().riderGearDecal[type] = id;
    menu->UpdateOfferToBuyUnownedParts();
    EXPECT_EQ(GarageMenu::StatusLine(), c.line);
    EXPECT_EQ(menu->equippedItemsRewardedAd, c.advert);
    // Takes the item back out of the wallet, because the next case expects the same helmet to be
    // unowned.
    for (const std::string& id : c.owned) Wallet().SpendItems(id, 1);
  }
}

TEST_F(RiderInventoryTest, TheSingleOfferButtonStandsExactlyForAHardOnlyPrice) {
  // The choice rests on the two prices being equal, not on a soft amount of zero: 0 soft and 20
  // hard against 25 hard still gives two buttons. In the last row 10 hard for one item and a 600
  // soft helmet worth 25 hard make 35 when all is paid in hard currency.
  const struct {
    Price price, hardOnly;
    GarageMenu::Buttons buttons;
  } cases[] = {{{0, 25}, {0, 25}, GarageMenu::Buttons::Single},
               {{0, 0}, {0, 0}, GarageMenu::Buttons::Single},
               {{600, 0}, {0, 25}, GarageMenu::Buttons::SoftHard},
               {{0, 20}, {0, 25}, GarageMenu::Buttons::SoftHard},
               {{600, 10}, {0, 35}, GarageMenu::Buttons::SoftHard}};
  for (const auto& c : cases)
    EXPECT_EQ(GarageMenu::ButtonsFor(c.price, c.hardOnly), c.buttons) << c.price.soft << "/" << c.price.hard;
}

TEST_F(RiderInventoryTest, BuyingPaysCopiesTheRiderAndRefusesWhatCannotBeBoughtOrHasNoPrice) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  // Not for sale, with a buyable helmet beside it: nothing is bought.
  Preview().riderGearDecal[kHelmet] = kAlt;
  Preview().riderGearDecal[static_cast<int32_t>(RiderGearType::Goggles)] = "velmora_goggles_decal";
  menu->UpdateOfferToBuyUnownedParts();
  // One piece that is not for sale refuses the whole purchase, so the buyable helmet is not sold
  // alone and no currency is taken.
  EXPECT_FALSE(menu->Buy(menu->price));
  EXPECT_FALSE(Wallet().OwnsItem(kAlt));
  EXPECT_EQ(Wallet().softAmount(), 5000);
  // Unpriced: not given away.
  GarageMenu::ResetNonOwnedPreviews();
  Preview().riderGearDecal[kHelmet] = kAlt;
  // Kept to be put back, because the store outlives this block. Only EXPECT checks stand between,
  // so a failure cannot skip the line that restores it.
  auto pricing = GarageStore().riderBrandPricingPerTier;
  GarageStore().riderBrandPricingPerTier.clear();
  menu->UpdateOfferToBuyUnownedParts();
  // A decal without a price joins the pieces that cannot be bought, which is what keeps it from
  // being sold for 0.
  EXPECT_EQ(menu->equippedItemsThatCannotBeBought.size(), 1u);
  EXPECT_FALSE(menu->Buy(menu->hardCurrencyPrice));
  EXPECT_FALSE(Wallet().OwnsItem(kAlt));
  GarageStore().riderBrandPricingPerTier = pricing;
  // Priced and buyable: paid, owned, worn by the saved rider, nothing more offered.
  menu->UpdateOfferToBuyUnownedParts();
  ASSERT_TRUE(menu->Buy(menu->price));
  EXPECT_EQ(Wallet().softAmount(), 4400);
  EXPECT_TRUE(Wallet().OwnsItem(kAlt));
  // Buying also dresses the saved rider, so preview and saved agree and the new offer is empty.
  EXPECT_EQ(Saved().riderGearDecal[kHelmet], kAlt);
  EXPECT_EQ(GarageMenu::StatusLine(), "offer items none soft 0 hard 0 buttons none");
}

// Every piece of the confetti starts at where (within a frame or two of flight); none is left
// two seconds later.
void ExpectConfettiAt(GarageMenu* menu, const engine::Vector3& where) {
  ASSERT_FALSE(menu->particles.empty());
  for (engine::ParticleSystem* p : menu->particles) {
    EXPECT_EQ(p->particleCount(), kCelebrationPieces);
    for (const engine::Particle& piece : p->particles()) {
      const engine::Vector3 at = p->WorldPosition(piece);
      // The 40 units allow for the short flight since the burst.
      EXPECT_NEAR(at.x, where.x, 40);
      EXPECT_NEAR(at.y, where.y, 40);
    }
  }
  engine::Engine::StepFrames(2 * 60);
  for (engine::ParticleSystem* p : menu->particles) EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(RiderInventoryTest, APurchaseThrowsTheConfettiFromTheButtonPressedAndARefusedOneThrowsNone) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  Wallet().EarnHard(50, std::string("test"));  // two 25-hard helmets, not a third
  const struct {
    const char* name;
    engine::Button* button;
    bool bought;
  } cases[] = {{"soft", menu->softButton, true},
               {"hard", menu->hardButton, true},
               {"single offer", menu->singleOfferButton, true},
               {"hard, short of currency", menu->hardButton, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GarageMenu::ResetNonOwnedPreviews();
    // The cases buy the same helmet each time, so it is given back, and the saved rider's helmet
    // is put back as well, because buying dressed him in it.
    if (Wallet().OwnsItem(kAlt)) Wallet().SpendItems(kAlt, 1);
    Saved().riderGearDecal[kHelmet] = "unbranded1_helmet_decal";
    Preview().riderGearDecal[kHelmet] = kAlt;
    menu->UpdateOfferToBuyUnownedParts();
    // One step before the press shows that offering the helmet alone throws nothing.
    engine::Engine::StepFrames(1);
    for (engine::ParticleSystem* p : menu->particles) ASSERT_EQ(p->particleCount(), 0);
    // Invoked directly, so the single-offer button can be tested although this helmet's offer
    // shows the soft and hard pair.
    c.button->onClick.Invoke();
    engine::Engine::StepFrames(1);
    EXPECT_EQ(Wallet().OwnsItem(kAlt), c.bought);
    if (!c.bought) {
      for (engine::ParticleSystem* p : menu->particles) EXPECT_EQ(p->particleCount(), 0);
      // Nothing was thrown, so there is no position to check.
      continue;
    }
    EXPECT_EQ(menu->particlesParent->position(), c.button->transform().position());
    ExpectConfettiAt(menu, c.button->transform().position());
  }
}

TEST_F(RiderInventoryTest, AnAdvertUnlockThrowsTheConfettiFromTheSingleOfferButton) {
  // Puts the old hook back when the test ends, also when an ASSERT leaves it early. The
  // replacement refers to a local of this test and must not outlive it.
  struct Restore {
    decltype(UIServices{}.showRewardedAdFromPoolNoAdConsumed) saved =
        UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
    ~Restore() {
      UIServices::Edit([this](auto& ui) { ui.showRewardedAdFromPoolNoAdConsumed = saved; });
    }
  } restore;
  // Each advert started adds one entry, which the test then settles by hand as skipped or watched.
  std::vector<Tessolt::Deferred<>> adverts;
  UIServices::Edit([&adverts](auto& ui) {
    ui.showRewardedAdFromPoolNoAdConsumed = [&adverts](const std::string&) {
      adverts.emplace_back();
      return adverts.back().Promise();
    };
  });
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  Preview().riderGearDecal[kHelmet] = "hellracer1_helmet_decal";
  menu->UpdateOfferToBuyUnownedParts();
  ASSERT_EQ(menu->equippedItemsRewardedAd, std::vector<std::string>{"hellracer1_helmet_decal"});
  menu->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 1u);
  // A skipped advert is a rejected promise. The offer must survive it, as the next click has to
  // start a second advert.
  adverts.back().Reject(Tessolt::Value(std::string("skipped")));
  engine::Engine::StepFrames(2);
  for (engine::ParticleSystem* p : menu->particles) EXPECT_EQ(p->particleCount(), 0) << "a skipped advert";
  menu->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 2u);
  adverts.back().Resolve();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(Wallet().OwnsItem("hellracer1_helmet_decal"));
  ExpectConfettiAt(menu, menu->buyDecalsSingleOfferButton->transform().position());
}

TEST_F(RiderInventoryTest, UnknownPreviewIdsAreSkippedWhenOwnedPreviewsAreCopied) {
  // The one id below that is both known and owned, so only it may reach the saved rider.
  Own("fire_red");
  Preview().riderGearDecal[kHelmet] = "other_device_helmet";
  Preview().riderGearColor0[kHelmet] = "other_device_colour";
  Preview().riderGearColor1[kHelmet] = "fire_red";
  GarageMenu::EquipAllOwnedFromVisualRider();
  EXPECT_EQ(Saved().riderGearDecal[kHelmet], "unbranded1_helmet_decal");
  // Asks for the count first, because indexing a missing slot would add an empty entry.
  EXPECT_EQ(Saved().riderGearColor0.count(kHelmet) ? Saved().riderGearColor0[kHelmet] : "", "");
  EXPECT_EQ(Saved().riderGearColor1[kHelmet], "fire_red") << "the known owned one is still copied";
}

TEST_F(RiderInventoryTest, EveryPageChangeAndCloseDropsThePreviews) {
  GarageMenu* menu = OpenGarage();
  ASSERT_TRUE(menu);
  // Puts on the unowned alternative helmet, so a dropped preview shows as the unbranded one coming
  // back.
  auto tryOn = [] { Preview().riderGearDecal[kHelmet] = kAlt; };
  tryOn();
  menu->ChangePage(0);  // the same page: the previews go all the same
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "unbranded1_helmet_decal");
  tryOn();
  bool called = false;
  // With a callback set, closing is left to the opener: the menu marks itself as closing and drops
  // the previews but stays on the stack.
  menu->onClose = [&called] { called = true; };
  menu->OnClickClose();
  EXPECT_TRUE(called);
  EXPECT_TRUE(menu->isClosing);
  EXPECT_EQ(Preview().riderGearDecal[kHelmet], "unbranded1_helmet_decal");
  EXPECT_EQ(Menu<>::current(), menu) << "the callback closes instead of the menu";
}

TEST_F(RiderInventoryTest, AnArrivedPartIsAnnouncedAtTheNextSecondsCheck) {
  GarageMenu* menu = OpenGarage();  // the first check ran on the first step: nothing had arrived
  ASSERT_TRUE(menu);
  auto shown = [] { return !engine::FindObjectsOfType<DeliveryPopup>(false).empty(); };
  // Moves about half a second past the first check, so the part arrives between two checks.
  engine::Engine::StepFrames(30);
  const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Engine, 1, BikePartRarity::Rare);
  ASSERT_TRUE(part);
  // The delivery is created with ten seconds to go, then its arrival is moved to five seconds ago,
  // so it is due without waiting.
  PlayerData().deliveries.data.Deliver(part->id, TimeSpan::FromSeconds(10)).arrivalDate =
      ZarnothUtils::TimeUtil::serverTime() - TimeSpan::FromSeconds(5);
  ASSERT_TRUE(DeliveryPopup::hasPartsToDeliver());
  engine::Engine::StepFrames(20);  // 0.88 s after the first check
  EXPECT_FALSE(shown());
  engine::Engine::StepFrames(15);  // 1.13 s
  EXPECT_TRUE(shown());
}

TEST_F(RiderInventoryTest, EachAdvertPopupRowGrantsItsOwnIdOnceItsAdvertCompletes) {
  // The hook captures this test's locals: later suites in the same process get the old one back.
  struct Restore {
    decltype(UIServices{}.showRewardedAdFromPoolNoAdConsumed) saved =
        UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
    ~Restore() {
      UIServices::Edit([this](auto& ui) { ui.showRewardedAdFromPoolNoAdConsumed = saved; });
    }
  } restore;
  std::vector<Tessolt::Deferred<>> adverts;
  UIServices::Edit([&adverts](auto& ui) {
    ui.showRewardedAdFromPoolNoAdConsumed = [&adverts](const std::string& placement) {
      // Checks the placement for each advert the popup starts, not just the first.
      EXPECT_EQ(placement, "garage_gear_reward");
      adverts.emplace_back();
      return adverts.back().Promise();
    };
  });
  // Set when the popup's promise resolves, which happens on leaving and not when the last advert
  // has been watched.
  bool closed = false;
  GarageWatchAdPopup::Show({"hellracer1_helmet_decal", "hellracer1_boots_decal"}).Done([&closed] { closed = true; });
  engine::Engine::StepFrames(2);
  GarageWatchAdPopup* popup = nullptr;
  // Leaves the pointer null if no popup is open, which the check below catches.
  for (GarageWatchAdPopup* p : engine::FindObjectsOfType<GarageWatchAdPopup>(false)) popup = p;
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->rows.size(), 2u);
  GarageWatchAdItem* helmet = popup->rows[0];
  EXPECT_EQ(helmet->itemKey, "hellracer1_helmet_decal");
  helmet->OnClickWatchAd();
  helmet->OnClickWatchAd();  // while it plays: nothing
  ASSERT_EQ(adverts.size(), 1u);
  adverts.back().Reject(Tessolt::Value(std::string("skipped")));
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(Wallet().OwnsItem("hellracer1_helmet_decal")) << "a skipped advert grants nothing";
  // The rejected advert must have released the row, otherwise this click would be ignored like the
  // one during playback.
  helmet->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 2u);
  adverts.back().Resolve();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(Wallet().OwnsItem("hellracer1_helmet_decal"));
  EXPECT_FALSE(Wallet().OwnsItem("hellracer1_boots_decal")) << "one advert, one item";
  EXPECT_TRUE(helmet->completedIcon->activeSelf());
  // The advert pays for the item, so the balance from SetUp is untouched.
  EXPECT_EQ(Wallet().softAmount(), 5000);
  helmet->OnClickWatchAd();  // watched: nothing more
  EXPECT_EQ(adverts.size(), 2u);
  // The second row works independently of the first, which is already finished.
  popup->rows[1]->OnClickWatchAd();
  ASSERT_EQ(adverts.size(), 3u);
  adverts.back().Resolve();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(Wallet().OwnsItem("hellracer1_boots_decal"));
  EXPECT_FALSE(closed);
  popup->OnClickBack();
  // A repeated press must do no harm once the first has closed the popup.
  popup->OnClickBack();
  EXPECT_TRUE(closed);
}

}  // namespace
