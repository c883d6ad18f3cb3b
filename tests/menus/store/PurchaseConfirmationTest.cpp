// The purchase confirmations over the shipped garage content, their pictures in a content folder
// of the test's own: the reward kinds, the button and hint table, the reveal once every picture
// landed, closing at once when one fails, and the back key that never closes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/render/RenderTexture.h"
#include "menus/garage/GarageFixture.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/widgets/RewardsWidget.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using General = StorePurchaseConfirmationGeneral;
using Type = General::RewardType;

// Nine names, one more than the eight that still count as single decals. RewardOf indexes this
// list directly, so it can be asked for nine at most.
const std::vector<std::string> kDecals = {
    "vantrel_pro_bar_t1_decal",  "vantrel_pro_seat_t1_decal",  "vantrel_pro_ecu_t1_decal",
    "vantrel_pro_skis_t1_decal", "vantrel_pro_track_t1_decal", "vantrel_pro_hood_t1_decal",
    "cyber_bar_t1_decal",        "cyber_seat_t1_decal",        "cyber_ecu_t1_decal"};

// The helmet is added after the decals, so a reward that counts as gear does so by what it holds
// and not by its first item.
Reward RewardOf(size_t decals, bool gear) {
  Reward r;
  for (size_t i = 0; i < decals; ++i) r.AddItem(kDecals[i], 1);
  if (gear) r.AddItem("velmora_helmet_decal", 1);
  return r;
}

// Runs on the garage fixture but points the content path to a temporary folder, so the pictures a
// confirmation can find are the ones written by Picture. A test makes a picture missing simply by
// not writing it.
class PurchaseConfirmationTest : public garagetest::GarageFixture {
 protected:
  PurchaseConfirmationTest() : GarageFixture("confirmation") {}
  void SetUp() override {
    GarageFixture::SetUp();
    savedContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(content_.path().string());
    // One picture for each built-in reference, plus one for an offer named Pictured Offer, whose
    // key is the folder name followed by the offer's name.
    for (const char* key :
         {purchaseconfirmation::kBackground, purchaseconfirmation::kShine, purchaseconfirmation::kRemoveAds,
          purchaseconfirmation::kSeasonPass, purchaseconfirmation::kXpBoost, "Purchase Confirmation/Pictured Offer"})
      Picture(key);
    // Done before any test calls Open on one of the confirmations.
    RegisterStorePurchaseConfirmations();
    // The sink holds this fixture, so TearDown takes it away first, before logs_ can go out of
    // scope.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs_.emplace_back(line); });
  }
  // The popups are destroyed and one frame is run while the content path still points to the
  // test's folder; the path and the garage state are put back after that.
  void TearDown() override {
    engine::Log::SetSink(nullptr);
    Popup<>::DestroyAll();
    engine::Engine::StepFrame();
    engine::Application::SetContentPath(savedContent_);
    GarageFixture::TearDown();
  }
  // Among the downloadable assets, or (drawn) in the content's UI folder.
  void Picture(const std::string& key, bool drawn = false) const {
    // A key may hold folders of its own: Store/drawn_only, when drawn, ends up as
    // UI/Store/drawn_only.png, which is why the parent folders are created next.
    const fs::path file = content_.path() / (drawn ? "UI" : "Bundles") / (key + ".png");
    fs::create_directories(file.parent_path());
    const std::vector<engine::Color32> px(4 * 4, engine::Color32{255, 255, 255, 255});
    // A failed assertion here leaves this helper only; the calling test is marked as failed but
    // goes on.
    ASSERT_TRUE(engine::WritePNG(file.string(), 4, 4, px.data()));
  }
  static StoreOffer OfferNamed(const std::string& name) {
    StoreOffer o;
    o.offerName = name;
    // The bold tags are there so that the offer test can check that the title has been stripped of
    // markup.
    o.nameLocKey = "<b>" + name + "</b>";
    return o;
  }
  // Pictures land over several frames; the default of ten leaves room for the loads and for the
  // reveal or the close that follows.
  static void Frames(int n = 10) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  testkit::TempDir content_{"confirmation-content"};
  std::string savedContent_;
  std::vector<std::string> logs_;
};

// The edges are 8 decals, still single decals, and 9, a bundle. Gear wins over any number of
// decals, and a reward with neither falls through to the bundle type.
TEST_F(PurchaseConfirmationTest, RewardTypeCountsGearFirstThenUpToEightDecals) {
  struct Case {
    size_t decals;
    bool gear;
    Type type;
  } cases[] = {{3, false, Type::BikeDecals},      {8, false, Type::BikeDecals}, {9, false, Type::BikeDecalBundle},
               {0, false, Type::BikeDecalBundle}, {9, true, Type::RiderGear},   {0, true, Type::RiderGear}};
  for (const Case& c : cases)
    EXPECT_EQ(General::GetRewardType(RewardOf(c.decals, c.gear)), c.type) << c.decals << " decals, gear " << c.gear;
}

TEST_F(PurchaseConfirmationTest, TheOfferVariantSwitchesButtonsAndHintsAndRevealsOnceAllThreeLanded) {
  // Single decals and gear can be equipped from the popup and a bundle sends the player to the
  // garage instead. The hint points to customization for gear and to the garage for both decal
  // kinds, and the equip text follows the type.
  struct Case {
    size_t decals;
    bool gear;
    bool garage, equip, findGarage, findCustomization, equipDecals, equipGear;
  } cases[] = {{3, false, false, true, true, false, true, false},
               {9, false, true, false, true, false, false, false},
               {2, true, false, true, false, true, false, true}};
  for (const Case& c : cases) {
    General* p = General::Open();
    ASSERT_TRUE(p);
    p->InitializeOffer(RewardOf(c.decals, c.gear), OfferNamed("Pictured Offer"));
    // Checked before any frame has run: the content stays hidden until the pictures are in.
    EXPECT_FALSE(p->backgroundFade->activeSelf());
    EXPECT_EQ(p->garageButton->activeSelf(), c.garage) << c.decals;
    EXPECT_EQ(p->equipButton->activeSelf(), c.equip) << c.decals;
    EXPECT_EQ(p->findItemsInGarageLabel->activeSelf(), c.findGarage) << c.decals;
    EXPECT_EQ(p->findItemsInCustomizationLabel->activeSelf(), c.findCustomization) << c.decals;
    EXPECT_EQ(p->EquipBikeDecalLabel->activeSelf(), c.equipDecals) << c.decals;
    EXPECT_EQ(p->EquipdRiderGearLabel->activeSelf(), c.equipGear) << c.decals;
    EXPECT_EQ(p->titleLabel->text().find('<'), std::string::npos) << p->titleLabel->text();
    Frames();
    EXPECT_TRUE(p->revealed());
    EXPECT_TRUE(p->backgroundFade->activeSelf());
    EXPECT_TRUE(p->offerImage->gameObject().activeSelf());
    EXPECT_EQ(StorePurchaseConfirmationStatusLine(), "confirmation General revealed yes");
    // Closed and stepped before the next case, so that one confirmation is open at a time and the
    // status line speaks of the right one.
    p->CloseImmediate();
    Frames(2);
  }
}

TEST_F(PurchaseConfirmationTest, ColoursShowTheRewardIconsAndTheGarageWithoutAnOfferPicture) {
  General* p = General::Open();
  ASSERT_TRUE(p);
  Reward colours;
  colours.AddItem("pumped_blue", 1);
  // No file exists for this offer's name, and the popup is still revealed below, so the colour
  // variant does not wait for an offer picture.
  p->InitializeColor(colours, OfferNamed("No Picture Offer"));
  EXPECT_TRUE(p->rewardsWidget->gameObject().activeSelf());
  EXPECT_FALSE(p->offerImage->gameObject().activeSelf());
  EXPECT_TRUE(p->garageButton->activeSelf());
  EXPECT_TRUE(p->findItemsInGarageLabel->activeSelf());
  EXPECT_FALSE(p->equipButton->activeSelf());
  Frames();
  EXPECT_TRUE(p->revealed());
}

TEST_F(PurchaseConfirmationTest, AMissingPictureClosesAtOnce) {
  // The offer's own picture missing: unrevealed, the back key could never close it.
  General* p = General::Open();
  ASSERT_TRUE(p);
  // Background and shine exist and the offer's picture alone is missing, which is enough to close
  // the popup.
  p->InitializeOffer(RewardOf(3, false), OfferNamed("Unpictured Offer"));
  Frames();
  EXPECT_EQ(engine::FindObjectOfType<General>(), nullptr);
  // A background missing.
  auto* ads = StorePurchaseConfirmationRemoveAds::Open();
  ASSERT_TRUE(ads);
  // The reference is swapped before BeforeEnter is called by hand, since that call starts the
  // loading with whatever reference is set.
  ads->backgroundImageReference = "Store/no_such_picture";
  ads->BeforeEnter();
  Frames();
  EXPECT_EQ(engine::FindObjectOfType<StorePurchaseConfirmationRemoveAds>(), nullptr);
  EXPECT_EQ(StorePurchaseConfirmationStatusLine(), "confirmation none");
}

TEST_F(PurchaseConfirmationTest, APictureDrawnIntoTheContentsUiFolderIsFound) {
  // Written to the UI folder and not to Bundles, so finding it proves the second place is
  // searched.
  Picture("Store/drawn_only", true);
  auto* ads = StorePurchaseConfirmationRemoveAds::Open();
  ASSERT_TRUE(ads);
  Frames();
  ads->backgroundImageReference = "Store/drawn_only";
  ads->BeforeEnter();
  Frames();
  // An assertion rather than an expectation: had the popup closed, the lines below would read a
  // destroyed object.
  ASSERT_EQ(engine::FindObjectOfType<StorePurchaseConfirmationRemoveAds>(), ads);
  EXPECT_TRUE(ads->revealed());
  EXPECT_EQ(ads->backgroundImage->sprite->name, "Store/drawn_only");
}

TEST_F(PurchaseConfirmationTest, TheBackKeyLeavesEachOpenAndLogsTheWarning) {
  General* general = General::Open();
  ASSERT_TRUE(general);
  // The general confirmation gets its content through an Initialize call, while the other three
  // load theirs from Open alone.
  general->InitializeColor(RewardOf(1, false), OfferNamed("Any"));
  auto* ads = StorePurchaseConfirmationRemoveAds::Open();
  auto* pass = StorePurchaseConfirmationSeasonPass::Open();
  auto* boost = StorePurchaseConfirmationSeasonXpBoost::Open();
  ASSERT_TRUE(ads && pass && boost);
  Frames();
  EXPECT_TRUE(ads->revealed());
  EXPECT_TRUE(pass->revealed());
  EXPECT_TRUE(boost->revealed());
  // Lines logged while opening are dropped, so the count below covers the back presses alone.
  logs_.clear();
  for (Popup<>* p : std::vector<Popup<>*>{general, ads, pass, boost}) p->OnClickBackButton();
  Frames();
  EXPECT_TRUE(engine::FindObjectOfType<General>());
  EXPECT_TRUE(engine::FindObjectOfType<StorePurchaseConfirmationRemoveAds>());
  EXPECT_TRUE(engine::FindObjectOfType<StorePurchaseConfirmationSeasonPass>());
  EXPECT_TRUE(engine::FindObjectOfType<StorePurchaseConfirmationSeasonXpBoost>());
  int warnings = 0;
  // Each line holding the warning adds one, so four means one warning from each of the four
  // popups.
  for (const std::string& l : logs_) warnings += l.find(purchaseconfirmation::kBackWarning) != std::string::npos;
  EXPECT_EQ(warnings, 4);
}

}  // namespace
