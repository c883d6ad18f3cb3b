// The offer preview over the shipped garage content and the menu scene: the pages an offer's
// items make, paging round, the sled's slides, the rider camera's first move, the release of
// graphics every fourth rebuild and the preview equipment put back on closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Transform.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "menus/garage/ColorPickerButton.h"
#include "menus/garage/GarageFixture.h"
#include "menus/store/DecalPreviewPopup.h"
#include "menuscene/MenuBackground.h"
#include "progression/economy/CSVRewardManager.h"
#include "shared/FreshProgression.h"
#include "userdata/StoreOffer.h"

namespace {

using Kind = StoreManager::ItemType;
using Equipment = ZarnNet::Glimra::UserData::Equipment;

// Six ids out of the 24 in vantrel_pro_line. BuildPages turns them into one page for the set, and
// that page carries all 24 decals rather than these six.
const std::vector<std::string> kVantrelTier1 = {"vantrel_pro_bar_t1_decal",   "vantrel_pro_seat_t1_decal",
                                                "vantrel_pro_ecu_t1_decal",   "vantrel_pro_skis_t1_decal",
                                                "vantrel_pro_track_t1_decal", "vantrel_pro_hood_t1_decal"};
// The whole of velmora_team. These ids give one rider gear page with six pieces, and one of them
// alone still opens the page of the full set.
const std::vector<std::string> kVelmoraSet = {"velmora_helmet_decal", "velmora_goggles_decal", "velmora_gloves_decal",
                                              "velmora_jersey_decal", "velmora_pants_decal",   "velmora_boots_decal"};

// The first list comes by value, so the shared constants passed in stay unchanged. The order is
// kept and duplicates are not removed.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Reads the loaded bike content, so call it from a test body, after SetUp, and not to initialise a
// constant at namespace scope.
std::vector<std::string> SetIds(const std::string& set) {
  std::vector<std::string> ids;
  for (const auto& d : BikeUpgrades().decalBySet[set]) ids.push_back(d->id);
  return ids;
}

// Opens the popup against the real menu scene. The offer lives in the fixture, and Init also
// receives the scene's own preview equipment, which is why the tests can read what the popup
// dresses through MenuBackground::current().
class DecalPreviewPopupTest : public garagetest::GarageFixture {
 protected:
  DecalPreviewPopupTest() : GarageFixture("decalpreview") {}
  // The order matters: the base fixture comes first, the template is registered before a test
  // opens the popup, and the scene is loaded last because Open dereferences
  // MenuBackground::current().
  void SetUp() override {
    GarageFixture::SetUp();
    glimra::testkit::FreshProgression();
    DecalPreviewPopup::RegisterTemplate();
    // The load finishes in a callback, so frames are stepped until the flag turns true, for 600
    // frames at most. A scene that does not arrive fails here instead of as a null scene inside a
    // test.
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&done] { return done; }, 600));
  }
  // Takes things down in the reverse order. Popups go before the scene, since Init handed them a
  // reference to the scene's equipment, and the base fixture goes last.
  void TearDown() override {
    Popup<>::DestroyAll();
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    glimra::testkit::FreshProgression();
    GarageFixture::TearDown();
  }
  // An offer whose reward holds the ids.
  static StoreOffer OfferOf(const std::vector<std::string>& ids) {
    // The items reach the offer through a reward table in CSV form. For the ids a and b the text
    // after the header is "rwd_preview_test,a,1" and then ",b,1".
    std::string table = "Reward Key,Item,Amount\n";
    // The key on the first row; the rows under it continue the same reward.
    for (size_t i = 0; i < ids.size(); ++i) table += (i == 0 ? "rwd_preview_test," : ",") + ids[i] + ",1\n";
    const std::vector<uint8_t> bytes(table.begin(), table.end());
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot stand
    // in a function that returns the offer.
    EXPECT_TRUE(CSVRewardManager::ReadTable(CSVRewardManager::generalFiles[0], bytes));
    StoreOffer offer;
    offer.offerName = "Preview Test";
    offer.nameLocKey = "PreviewTest/Title";
    // Must equal the key written on the table's first row, or the offer would not point at the
    // items just read.
    offer.rewardKey = "rwd_preview_test";
    offer.offerTemplate = "2.1";
    return offer;
  }
  // Keeps the offer in a member so that it outlives this call. A null popup is recorded as a
  // failure and returned, so callers assert on the pointer before using it.
  DecalPreviewPopup* Open(const std::vector<std::string>& ids) {
    offer_ = OfferOf(ids);
    DecalPreviewPopup* popup = DecalPreviewPopup::Open();
    EXPECT_TRUE(popup);
    if (popup) popup->Init(offer_, *MenuBackground::current()->visualEquipment, nullptr);
    return popup;
  }
  // Turns seconds into frames at 60 a second. The cast drops the fraction and the extra frame
  // makes up for it: 0.5 s gives 30 + 1 = 31 frames, and 0 s still steps one.
  static void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) engine::Engine::StepFrame();
  }
  StoreOffer offer_;
};

TEST_F(DecalPreviewPopupTest, PagesFollowTheSetSizesAndTheCatalogues) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    std::vector<Kind> kinds;
    std::vector<std::string> pageIds;
  };
  const std::string loose = "mesh1_tier1_vantrel_focus_bar_decal";
  // Kinds and page ids run in parallel, one entry for each expected page. The second row shows
  // that pages need not follow the order of the ids: vantrel_pro_line is passed first, yet
  // cyber_neon comes out first. The last row expects no pages at all.
  const std::vector<Case> cases = {
      {"six decals of a set of 24 and a trail",
       Join(kVantrelTier1, {"cyber_trail"}),
       {Kind::SledDecal, Kind::Trails},
       {"vantrel_pro_line", "cyber_trail"}},
      {"two whole sets of 24",
       Join(SetIds("vantrel_pro_line"), SetIds("cyber_neon")),
       {Kind::SledDecal, Kind::SledDecal},
       {"cyber_neon", "vantrel_pro_line"}},
      {"a decal in no set is a set of one", {loose}, {Kind::SledDecal}, {loose}},
      {"a whole gear set", kVelmoraSet, {Kind::RiderGear}, {"velmora_team"}},
      {"one gear piece of a set", {"velmora_helmet_decal"}, {Kind::RiderGear}, {"velmora_team"}},
      {"the default trail, currencies and unknown ids", {"default_trail", "soft_currency", "no_such_item"}, {}, {}},
  };
  // Whole lists are compared, so a missing, extra or swapped page fails as well as a wrong one.
  for (const Case& c : cases) {
    const std::vector<DecalPreviewItem> pages = DecalPreviewPopup::BuildPages(c.ids);
    std::vector<Kind> kinds;
    std::vector<std::string> ids;
    for (const DecalPreviewItem& p : pages) {
      kinds.push_back(p.itemType);
      ids.push_back(p.itemId);
    }
    EXPECT_EQ(kinds, c.kinds) << c.name;
    EXPECT_EQ(ids, c.pageIds) << c.name;
  }
  // A page dresses its whole set.
  EXPECT_EQ(DecalPreviewPopup::BuildPages(kVantrelTier1).front().bikeDecalsInSet.size(), 24u);
  EXPECT_EQ(DecalPreviewPopup::BuildPages(kVelmoraSet).front().riderDecalsInSet.size(), 6u);
}

TEST_F(DecalPreviewPopupTest, GearOutsideAnySetGetsAPageEach) {
  // The shipped gear all belongs to sets: three pieces made loose for the test.
  std::vector<std::string> ids;
  for (const char* id : {"velmora_helmet_decal", "velmora_gloves_decal", "velmora_boots_decal"}) {
    // Clearing the set name is what separates the pieces. With the name in place, six pieces of
    // this set share a single page, as the test above shows.
    RiderGears().allRiderGearDecalsDict.at(id)->decalSetName.clear();
    ids.push_back(id);
  }
  const std::vector<DecalPreviewItem> pages = DecalPreviewPopup::BuildPages(ids);
  // Fatal, because the loop below indexes three pages. The size check inside the loop protects
  // front() in the same way.
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].itemType, Kind::RiderGear);
    ASSERT_EQ(pages[i].riderDecalsInSet.size(), 1u);
    EXPECT_EQ(pages[i].riderDecalsInSet.front()->id, pages[i].itemId);
  }
}

// Two pages are the smallest case for wrapping: left from page 0 lands on page 1, and right from
// page 1 lands back on page 0.
TEST_F(DecalPreviewPopupTest, PagingWrapsBothWaysAndTheSledSlidesOutThenIn) {
  DecalPreviewPopup* p = Open(Join(kVantrelTier1, {"cyber_trail"}));
  ASSERT_TRUE(p);
  EXPECT_EQ(DecalPreviewPopup::StatusLine(), "preview pages 2 kinds SledDecal,Trails current 0 dots shown zoom hidden");
  EXPECT_TRUE(p->arrowLeft->activeSelf());
  // On opening the sled leaves towards the right, then comes in from the left to the centre.
  engine::Engine::StepFrame();
  EXPECT_GT(p->sledTransform->localPosition().x, 0);
  // Waits for both slides plus 0.3 s of margin, so the position is read at rest and not during the
  // movement.
  Step(DecalPreviewPopup::kSlideOutSeconds + DecalPreviewPopup::kSlideInSeconds + 0.3f);
  EXPECT_NEAR(p->sledTransform->localPosition().x, p->animationCenter->localPosition().x, 1e-3);

  // The page change is immediate: the index and the shown objects are checked with no frame
  // stepped after the click.
  p->OnClickChangeSkinLeft();
  EXPECT_EQ(p->currentIndex, 1);
  EXPECT_TRUE(p->trailDisplayObject->activeSelf());
  EXPECT_FALSE(p->sledDisplayObject->activeSelf());
  EXPECT_FALSE(p->colorPickerTextObject->activeSelf());
  p->OnClickChangeSkinRight();
  EXPECT_EQ(p->currentIndex, 0);
  EXPECT_TRUE(p->sledDisplayObject->activeSelf());
  EXPECT_TRUE(p->primaryColorPicker->gameObject().activeSelf());
  EXPECT_FALSE(p->secondaryColorPicker->gameObject().activeSelf());
}

TEST_F(DecalPreviewPopupTest, OnePageHidesTheDotsAndArrows) {
  DecalPreviewPopup* p = Open({"mesh1_tier1_vantrel_focus_bar_decal"});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->numberOfItems(), 1);
  EXPECT_FALSE(p->arrowLeft->activeSelf());
  EXPECT_FALSE(p->arrowRight->activeSelf());
  EXPECT_EQ(DecalPreviewPopup::StatusLine(), "preview pages 1 kinds SledDecal current 0 dots hidden zoom hidden");
}

// The zoom has two stages, a delay after opening and then a camera move. The flag is checked as
// false right after opening, and the camera's place is compared once both stages and a 0.2 s
// margin have passed.
TEST_F(DecalPreviewPopupTest, ARiderSetShowsTheZoomAndZoomsOutASecondAfterOpening) {
  DecalPreviewPopup* p = Open(kVelmoraSet);
  ASSERT_TRUE(p);
  EXPECT_EQ(DecalPreviewPopup::StatusLine(), "preview pages 1 kinds RiderGear current 0 dots hidden zoom shown");
  EXPECT_FALSE(p->isCameraZoomedOut);
  Step(DecalPreviewPopup::kFirstZoomDelaySeconds + DecalPreviewPopup::kCameraSeconds + 0.2f);
  EXPECT_TRUE(p->isCameraZoomedOut);
  const engine::Vector3 at = p->riderRenderCamera->transform().position();
  const engine::Vector3 to = p->riderCameraZoomedOutTransform->position();
  EXPECT_NEAR(at.x, to.x, 1e-3);
  EXPECT_NEAR(at.z, to.z, 1e-3);
}

// The counterpart of the full set: after the same delay the camera goes to the helmet's own
// transform, and isCameraZoomedOut stays false.
TEST_F(DecalPreviewPopupTest, ASinglePieceHidesTheZoomAndFliesToThePiece) {
  // A piece of a set would show its set: this one is made loose.
  RiderGears().allRiderGearDecalsDict.at("velmora_helmet_decal")->decalSetName.clear();
  DecalPreviewPopup* p = Open({"velmora_helmet_decal"});
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->riderZoomButton->activeSelf());
  EXPECT_TRUE(p->hasOnlyOneRiderGear);
  Step(DecalPreviewPopup::kFirstZoomDelaySeconds + DecalPreviewPopup::kCameraSeconds + 0.2f);
  const engine::Vector3 at = p->riderRenderCamera->transform().position();
  const engine::Vector3 to = p->riderCameraHelmetTransform->position();
  EXPECT_NEAR(at.y, to.y, 1e-3);
  EXPECT_FALSE(p->isCameraZoomedOut);
}

TEST_F(DecalPreviewPopupTest, EveryFourthRebuildReleasesGraphics) {
  // Makes three pages, two sleds and one rider set. Opening costs two rebuilds, the second sled is
  // the third and the rider page the fourth, which releases graphics and returns the counter to 0.
  DecalPreviewPopup* p = Open(Join(Join(SetIds("vantrel_pro_line"), SetIds("cyber_neon")), {"velmora_helmet_decal"}));
  ASSERT_TRUE(p);
  Step(0.5f);  // the first sled and the rider: two rebuilds
  EXPECT_EQ(p->releases(), 0);
  p->OnClickChangeSkinRight();  // the second sled page
  Step(0.5f);
  EXPECT_EQ(p->releases(), 0);
  p->OnClickChangeSkinRight();  // the rider page
  // No frame is stepped after the click, so the release has to happen inside the page change
  // itself.
  EXPECT_EQ(p->releases(), 1);
  EXPECT_EQ(p->updateBikeGraphicCounter, 0);
}

TEST_F(DecalPreviewPopupTest, ClosingPutsThePreviewBackAsSaved) {
  // A copy, not a reference, so it keeps the values from before the popup opened whatever happens
  // to the player's data later.
  const Equipment saved = PlayerData().equipment.data;
  DecalPreviewPopup* p = Open(Join(Join(kVantrelTier1, kVelmoraSet), {"cyber_trail"}));
  ASSERT_TRUE(p);
  Step(0.5f);
  // Three pages and three clicks make a full round, so each page has dressed the preview before
  // closing is tested.
  for (int i = 0; i < 3; ++i) {
    p->OnClickChangeSkinRight();
    Step(0.5f);
  }
  const Equipment& shown = *MenuBackground::current()->visualEquipment;
  // Proves that the preview really differs from the save at this point. Without it, the equality
  // after closing would also hold if nothing had been tried on.
  EXPECT_NE(shown.FindBike(shown.bikeTier)->overrideBikePartDecal,
            saved.FindBike(saved.bikeTier)->overrideBikePartDecal);
  p->OnClickBack();
  Step(0.5f);
  const Equipment& after = *MenuBackground::current()->visualEquipment;
  EXPECT_EQ(after.FindBike(after.bikeTier)->overrideBikePartDecal,
            saved.FindBike(saved.bikeTier)->overrideBikePartDecal);
  EXPECT_EQ(after.rider.riderGearDecal, saved.rider.riderGearDecal);
  // The saved equipment is checked apart from the preview: trying on must leave the player's data
  // alone too, not just restore the scene.
  EXPECT_EQ(PlayerData().equipment.data.FindBike(1)->overrideBikePartDecal, saved.FindBike(1)->overrideBikePartDecal);
  EXPECT_EQ(DecalPreviewPopup::StatusLine(), "preview none");
}

TEST_F(DecalPreviewPopupTest, ASledPickerStartsAtTheSavedColourAndTriesOnlyOnThePreview) {
  DecalPreviewPopup* p = Open(kVantrelTier1);
  ASSERT_TRUE(p);
  Step(0.5f);
  ColorPickerButton& picker = *p->primaryColorPicker;
  EXPECT_EQ(picker.itemType, ColorPickerButton::ItemType::Sled);
  EXPECT_TRUE(picker.isFullSet);
  const auto& colours = ItemColors().allColorsList;
  ASSERT_FALSE(colours.empty());
  const Equipment saved = PlayerData().equipment.data;
  // The flag true tries the colour on. The full set is coloured at once, so the loop expects an
  // override on each fitted part except the track: for the track count == 1 must be false, for the
  // others true.
  picker.UpdateColor(colours.front().get(), true);
  const Equipment::Bike& shown = MenuBackground::current()->visualEquipment->currentBike();
  for (const auto& [type, id] : shown.bikePartsIds) {
    const bool track = type == static_cast<int32_t>(BikePartType::Track);
    EXPECT_EQ(shown.overrideBikePartColor0.count(id) == 1, !track) << id;
  }
  // Confirming a sled colour saves nothing.
  picker.UpdateColor(colours.front().get(), false);
  EXPECT_EQ(PlayerData().equipment.data.currentBike().overrideBikePartColor0,
            saved.FindBike(saved.bikeTier)->overrideBikePartColor0);
}

}  // namespace
