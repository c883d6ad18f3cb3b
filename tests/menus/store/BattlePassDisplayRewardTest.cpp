// The battle pass's reward preview: which preview a bundle shows, where its cameras fly, that
// the saved equipment stays as it was, and that the rider preview draws a real picture.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "engine/particles/TrailRenderer.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "garage/SledEquipment.h"
#include "menus/store/BattlePassDisplayReward.h"
#include "menus/widgets/RewardsWidget.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "engine/ui/Animator.h"
#include "menuscene/MenuSledGraphics.h"
#include "menuscene/TrailPreview.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

using Display = BattlePassDisplayReward::Display;

// Fixture that builds one preview panel under a 1280x720 root, over fresh user data kept in a
// temporary directory. The tests feed it bundles through Init, then step engine frames, because
// composing a sled or rider and flying a camera take place over later frames. The panel reads the
// saved equipment that SetUp fills in, so the expected tiers and colours come from there.
class BattlePassDisplayRewardTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    // The old path is read before it is replaced, so TearDown can put it back. The switch comes
    // before FreshUserData so that the new user data belongs to the temporary directory.
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshUserData();
    RegisterRagdollTemplates(Data() / "Player");
    auto& e = PlayerData().equipment.data;
    // The current sled is tier 3, so a decal preview is later looked up at bikes.at(3) of the
    // preview copy. Tiers 1 to 10 each get a basic sled, which keeps lookups by tier from missing.
    e.bikeTier = e.storedEquippedBikeTier = 3;
    for (int tier = 1; tier <= 10; ++tier) e.bikes[tier] = BikeTools::CreateBasic(tier);
    e.rider = RiderTools::CreateBasic();
    // A saved colour for the helmet gives the preview test something to recognise: the previewed
    // helmet must take its decal from the reward but keep this colour.
    e.rider.riderGearColor0[static_cast<int32_t>(RiderGearType::Helmet)] = "pumped_blue";
    root_ = engine::CreateUIObject("Screen");
    engine::AsRect(root_->transform())->SetSizeDelta({1280, 720});
    panel_ = BattlePassDisplayReward::Build(root_->transform());
    // The generator is created only when its resource is present. Tests that need a dressed rider
    // assert that the panel has one; the others run without it.
    if (engine::Resources::Has("SkinGenerator"))
      panel_->skinGenerator = SkinGenerator::Create(&root_->transform(), 256, 256);
  }
  void TearDown() override {
    // The screen goes first and a frame is stepped while the temporary path and the graphics of
    // the base fixture still stand. The resources are cleared last, after the base fixture has
    // finished with them.
    engine::Destroy(root_.Get());
    engine::Engine::StepFrame();
    engine::Application::SetPersistentDataPath(saved_);
    ComposeFixture::TearDown();
    engine::Resources::Clear();
  }
  // Makes a reward with one of each named item and the given currencies. The item order is kept,
  // which matters to the case where a decal is listed ahead of gear and the gear must still win.
  static Reward Bundle(std::vector<std::string> items, int soft = 0, int hard = 0) {
    Reward r;
    for (auto& id : items) r.itemRewards.push_back({id, 1});
    r.soft = soft;
    r.hard = hard;
    return r;
  }
  // Renders one whole frame. Stepping the engine is followed by this call before a picture is read
  // back, or the texture would not hold the scene yet.
  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }

  engine::Handle<engine::GameObject> root_;
  // Owned by the object tree under root_, so it dangles once TearDown has destroyed that root.
  BattlePassDisplayReward* panel_ = nullptr;
  std::string saved_;
  // Lives until the fixture object itself is destroyed, which is after TearDown has moved the data
  // path away from it.
  testkit::TempDir dir_;
};

// One panel runs through the cases in turn, so each case also checks that the display of the case
// before it was put away.
TEST_F(BattlePassDisplayRewardTest, TheBundleChoosesThePreview) {
  LocalizationManager::SetTerm("pumped_blue_loc_key", "Pumped Blue");
  struct Case {
    const char* name;
    Reward bundle;
    Display display;
    bool riderObject, bikeObject, trail, widget, label3d;
  } cases[] = {
      {"gear", Bundle({"frostpeak_helmet_decal"}, 100), Display::Rider, true, false, false, false, true},
      {"decal", Bundle({"aurvik_hood_t3_decal"}), Display::Bike, false, true, false, false, true},
      {"gear before decal", Bundle({"aurvik_hood_t3_decal", "frostpeak_helmet_decal"}), Display::Rider, true, false,
       false, false, true},
      {"trail", Bundle({"gold_dust_trail"}), Display::Trail, false, false, true, false, true},
      {"colour", Bundle({"pumped_blue"}), Display::Widget, false, false, false, true, false},
      {"currencies", Bundle({}, 500, 10), Display::Widget, false, false, false, true, false},
  };
  for (Case& c : cases) {
    panel_->Init(c.bundle, 2);
    EXPECT_EQ(panel_->display(), c.display) << c.name;
    if (c.display == Display::Rider) {
      EXPECT_TRUE(panel_->riderDisplayObject->activeSelf()) << c.name;
    }
    // The rider's object is required to be off here because the gear case just before the decal
    // case had switched it on.
    if (c.display == Display::Bike) {
      EXPECT_TRUE(panel_->bikeDisplayObject->activeSelf()) << c.name;
      EXPECT_TRUE(panel_->bikeDisplay->activeSelf()) << c.name;
      EXPECT_FALSE(panel_->riderDisplayObject->activeSelf()) << c.name;
    }
    EXPECT_EQ(panel_->trailDisplay->activeSelf(), c.trail) << c.name;
    EXPECT_EQ(panel_->rewardsWidget->gameObject().activeSelf(), c.widget) << c.name;
    EXPECT_EQ(panel_->preview3DLabel->activeSelf(), c.label3d) << c.name;
    EXPECT_FALSE(panel_->titleText->text().empty()) << c.name;
    engine::Engine::StepFrame();
  }
  // A colour's name is the title; currencies alone keep the widget's native sizes.
  panel_->Init(Bundle({"pumped_blue"}), 2);
  EXPECT_EQ(panel_->titleText->text(), "Pumped Blue");
  // An item picture is fitted by the widget, while a bundle of currencies uses the pictures' own
  // sizes. The flag has to be set again on each Init, as the next bundle shows by flipping it.
  EXPECT_FALSE(panel_->rewardsWidget->useNativeSizeForImages);
  panel_->Init(Bundle({}, 500), 2);
  EXPECT_TRUE(panel_->rewardsWidget->useNativeSizeForImages);
  EXPECT_TRUE(panel_->rewardsWidget->isBattlePassReward);
  // The gear's extra currencies show beside it.
  panel_->Init(Bundle({"frostpeak_helmet_decal"}, 100), 2);
  EXPECT_FALSE(panel_->extraCurrencyRewardsLabel->text().empty());
  panel_->Init(Bundle({"frostpeak_helmet_decal"}), 2);
  // The same panel showed 100 soft currency a moment ago, so this fails if Init writes the label
  // only when there is something to add.
  EXPECT_TRUE(panel_->extraCurrencyRewardsLabel->text().empty());
}

TEST_F(BattlePassDisplayRewardTest, TheTierLabelAndButtons) {
  LocalizationManager::SetTerm(BattlePassDisplayReward::kUnlockTierTerm, "Unlock {[0]}");
  // Clears the progress left by other tests, so that the next tier counts as 0 and the range below
  // starts there.
  BattlePassRewardTiers::ResetTierInfo();
  panel_->Init(Bundle({}, 5), 0);
  EXPECT_FALSE(panel_->tierLabelBackground->gameObject().activeSelf()) << "tier 0 has no label";
  panel_->Init(Bundle({}, 5), 4);
  EXPECT_TRUE(panel_->tierLabelBackground->gameObject().activeSelf());
  // The shown tier is stored as parameter "0", which fills the {[0]} placeholder of the term. With
  // next tier 0 and shown tier 4 the label is built as a range, 0-4.
  EXPECT_EQ(panel_->tierNrText.parameters().at("0"), "4");
  // The next tier (0 without progress) below the shown one: a range.
  EXPECT_EQ(panel_->tierLabel->text(), "Unlock 0-4");

  // The claim, buy and claimed buttons replace one another. The calls run in sequence on one
  // panel, so each step checks that the button of the step before is gone; the notification mark
  // belongs to the claim button and leaves with it.
  panel_->SetClaimButton();
  EXPECT_TRUE(panel_->claimButton->gameObject().activeSelf());
  EXPECT_TRUE(panel_->notificationSymbol->activeSelf());
  panel_->SetBuyButton("10");
  EXPECT_FALSE(panel_->claimButton->gameObject().activeSelf());
  EXPECT_FALSE(panel_->notificationSymbol->activeSelf());
  EXPECT_EQ(panel_->buyButtonLabel->text(), "10");
  panel_->SetClaimedButton();
  EXPECT_TRUE(panel_->claimedButton->gameObject().activeSelf());
  EXPECT_FALSE(panel_->buyButton->gameObject().activeSelf());
}

// The tier label has a row of its own: under the picture and the item's name, above the buttons.
TEST_F(BattlePassDisplayRewardTest, TheTierLabelClearsThePicturesTheItemNameAndTheButtons) {
  // Corners 0 and 2 are the opposite ones, lowest and highest, so they are enough to span the
  // rectangle in world space, where elements with different parents can be compared.
  auto box = [](const engine::Component& c) {
    engine::Vector3 w[4];
    engine::AsRect(c.transform())->GetWorldCorners(w);
    return engine::Rect::MinMax(w[0].x, w[0].y, w[2].x, w[2].y);
  };
  // No bundle is shown first: the rectangles are those that Build laid out, so this guards the
  // fixed layout and not one reward's state.
  const engine::Rect tier = box(*panel_->tierLabel);
  const struct {
    const char* name;
    const engine::Component* other;
  } others[] = {{"the item name", panel_->rewardsWidget->itemNameText},
                {"the rider picture", panel_->riderImage},
                {"the sled picture", panel_->bikeImage},
                {"the trail picture", panel_->trailImage},
                {"the buy button", panel_->buyButton},
                {"the claim button", panel_->claimButton}};
  for (const auto& o : others) EXPECT_FALSE(tier.Overlaps(box(*o.other))) << o.name;
}

TEST_F(BattlePassDisplayRewardTest, CamerasFlyToTheRewardedPiece) {
  for (RiderGearType t : kBasicRiderGearTypes) EXPECT_NE(panel_->RiderCameraTarget(t), nullptr) << static_cast<int>(t);
  // A full set and a monosuit have no single piece to fly to. The null target is a valid answer
  // that ChangeCameraZoom must accept by leaving the camera where it is, as checked further down.
  EXPECT_EQ(panel_->RiderCameraTarget(RiderGearType::Set), nullptr);
  EXPECT_EQ(panel_->RiderCameraTarget(RiderGearType::Monosuit), nullptr);
  // The set folds shared targets together, so a size of 7 means seven different places to look at.
  // The null check then makes sure that a missing target is not counted as one of the seven.
  std::set<engine::Transform*> distinct;
  for (BikePartType t : kAllBikePartTypes) distinct.insert(panel_->BikeCameraTarget(t));
  EXPECT_EQ(distinct.size(), 7u);
  EXPECT_EQ(distinct.count(nullptr), 0u);

  struct Case {
    const char* name;
    std::function<void()> zoom;
    engine::Camera* camera;
    engine::Transform* target;
  } cases[] = {
      {"gloves", [this] { panel_->ChangeCameraZoom(RiderGearType::Gloves); }, panel_->riderRenderCamera,
       panel_->riderCameraGlovesTransform},
      {"jersey", [this] { panel_->ChangeCameraZoom(RiderGearType::Jersey); }, panel_->riderRenderCamera,
       panel_->riderCameraTorsoTransform},
      {"skis", [this] { panel_->ChangeCameraZoomBike(BikePartType::Skis); }, panel_->bikeRenderCamera,
       panel_->bikeCameraSkisTransform},
  };
  for (Case& c : cases) {
    c.zoom();
    // Two samples pin down the flight: after 10 frames the camera must still be more than 0.01
    // away, and after 40 it must have arrived. A jump straight to the target would fail the first
    // check, a flight that is too slow the second.
    engine::Engine::StepFrames(10);
    EXPECT_GT((c.camera->transform().position() - c.target->position()).magnitude(), 0.01f) << c.name << ": mid-way";
    engine::Engine::StepFrames(30);
    // The position is compared in world space but the rotation in local space, so the camera has
    // to take over the target's local rotation.
    EXPECT_LT((c.camera->transform().position() - c.target->position()).magnitude(), 1e-3f) << c.name;
    EXPECT_LT(engine::Quaternion::Angle(c.camera->transform().localRotation(), c.target->localRotation()), 0.1f)
        << c.name;
  }
  // A set has no target: the camera stays.
  const engine::Vector3 before = panel_->riderRenderCamera->transform().position();
  // Runs after the jersey flight has ended, so any movement seen in the next 30 frames could come
  // only from this call.
  panel_->ChangeCameraZoom(RiderGearType::Set);
  engine::Engine::StepFrames(30);
  EXPECT_EQ(panel_->riderRenderCamera->transform().position(), before);

  // Through Init: the flight starts a second after the preview, and the rider shows its gloves.
  panel_->Init(Bundle({"frostpeak_gloves_decal"}), 9);
  EXPECT_FALSE(panel_->riderAnimator->GetBool(BattlePassDisplayReward::kShowGloves));
  // The first 60 frames cover the one-second wait and the other 40 the flight, the same span that
  // the direct zooms above were given to arrive.
  engine::Engine::StepFrames(60 + 40);
  EXPECT_TRUE(panel_->riderAnimator->GetBool(BattlePassDisplayReward::kShowGloves));
  EXPECT_LT(
      (panel_->riderRenderCamera->transform().position() - panel_->riderCameraGlovesTransform->position()).magnitude(),
      1e-3f);
}

TEST_F(BattlePassDisplayRewardTest, PreviewsLeaveTheSavedEquipmentAlone) {
  // A reference to the live data, while the next line keeps a serialised snapshot. Comparing the
  // two at the end catches a change to any serialised field, not just to the decals.
  const auto& saved = PlayerData().equipment.data;
  const std::string before = ZarnothUtils::Json(saved).dump();
  ASSERT_TRUE(MenuSledGraphics::Available());
  panel_->Init(Bundle({"aurvik_hood_t3_decal"}), 6);
  // The sled is composed over several frames, so the test waits until there are triangles, giving
  // up after 300 steps, before it looks at the preview's equipment.
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return panel_->bikeGraphics->triangles() > 0; }, 300));
  // The copy wears the decal on the current sled's hood, which is highlighted.
  const Equipment::Bike& copy = panel_->previewEquipment().bikes.at(saved.bikeTier);
  // The decal override is keyed by the part's own id and not by its type, so the hood fitted to
  // the copy has to be found first.
  const BikePart* hood = BikeTools::GetPart(copy, BikePartType::Hood);
  ASSERT_NE(hood, nullptr);
  EXPECT_EQ(copy.overrideBikePartDecal.at(hood->id), "aurvik_hood_t3_decal");
  panel_->Init(Bundle({"frostpeak_helmet_decal"}), 3);
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return panel_->riderDisplay->activeSelf(); }, 300));
  // The rider wears the decal in the saved rider's colours for that gear type.
  const auto& rider = panel_->previewEquipment().rider;
  EXPECT_EQ(rider.riderGearDecal.at(static_cast<int32_t>(RiderGearType::Helmet)), "frostpeak_helmet_decal");
  EXPECT_EQ(rider.riderGearColor0.at(static_cast<int32_t>(RiderGearType::Helmet)), "pumped_blue");
  EXPECT_EQ(ZarnothUtils::Json(saved).dump(), before);
  // Every fourth preview unloads unused assets.
  EXPECT_EQ(panel_->unloads(), 0);
  // These are the third and fourth previews of this test. After two the count was still 0; the
  // fourth unloads once and sets the counter back to 0.
  panel_->Init(Bundle({"frostpeak_gloves_decal"}), 9);
  panel_->Init(Bundle({"aurvik_hood_t3_decal"}), 6);
  EXPECT_EQ(panel_->unloads(), 1);
  EXPECT_EQ(panel_->updateBikeGraphicCounter, 0);
}

TEST_F(BattlePassDisplayRewardTest, TheGearPreviewDrawsARealPicture) {
  ASSERT_TRUE(MenuSledGraphics::Available());
  ASSERT_NE(panel_->skinGenerator, nullptr) << "the rider is dressed by the skin generator";
  panel_->Init(Bundle({"frostpeak_helmet_decal"}), 3);
  // Init returns before the rider is dressed. Showing the display at once would put an undressed
  // rider on screen, so it stays off until the skin is ready.
  EXPECT_FALSE(panel_->riderDisplay->activeSelf()) << "the first rider shows once dressed";
  ASSERT_TRUE(engine::Engine::StepUntil([this] { return panel_->riderDisplay->activeSelf(); }, 300));
  ASSERT_NE(panel_->RiderPicture(), nullptr);
  EXPECT_EQ(panel_->RiderPicture()->name, "riderPreviewTexture (Temp)");
  EXPECT_EQ(panel_->riderRenderCamera->targetTexture, panel_->RiderPicture());
  Draw();
  const engine::TextureRef photo = panel_->RiderPicture()->ToTexture2D();
  ASSERT_NE(photo, nullptr);
  // The corner pixel stands for the background, which relies on the rider being framed clear of
  // that corner.
  const engine::Color32 background = photo->GetPixel32(0, 0);
  int differing = 0;
  // Samples every fourth pixel both ways, so one hit stands for a block of 16. More than 200 hits
  // means roughly 3200 differing pixels, far beyond a few stray ones.
  for (int y = 0; y < photo->height(); y += 4)
    for (int x = 0; x < photo->width(); x += 4) {
      const engine::Color32 p = photo->GetPixel32(x, y);
      if (p.r != background.r || p.g != background.g || p.b != background.b) ++differing;
    }
  EXPECT_GT(differing, 200) << "the rider covers part of the picture";
  // A hidden panel draws nothing; shown again, its picture's camera draws again.
  panel_->gameObject().SetActive(false);
  // The camera follows the panel's active state in both directions, so a closed panel does not
  // keep rendering into its texture.
  EXPECT_FALSE(panel_->riderRenderCamera->enabled());
  panel_->gameObject().SetActive(true);
  EXPECT_TRUE(panel_->riderRenderCamera->enabled());
  // Another reward's preview turns the rider's camera off.
  panel_->Init(Bundle({}, 50), 1);
  EXPECT_FALSE(panel_->riderRenderCamera->enabled());
}

TEST_F(BattlePassDisplayRewardTest, TheTrailPreviewComposesThenShowsTheTintedTrail) {
  auto& saved = PlayerData().equipment.data;
  // Set before the snapshot is taken, so the colour counts as part of the saved state that the
  // preview must leave unchanged.
  saved.currentBike().equippedTrailColorId = "pumped_blue";
  const ItemColor* blue = ItemColors().GetItemColor("pumped_blue");
  ASSERT_NE(blue, nullptr);
  const std::string before = ZarnothUtils::Json(saved).dump();
  TrailPreview* preview = panel_->trailPreview;
  panel_->Init(Bundle({"gold_dust_trail"}), 12);
  EXPECT_TRUE(preview->loadingSpinner->activeSelf()) << "the spinner turns while the sled composes";
  EXPECT_EQ(preview->shownTrailId(), "");
  // Waits for the first composition; the trail is attached and the spinner hidden only when that
  // is finished, which is why the trail id was still empty right after Init.
  ASSERT_TRUE(engine::Engine::StepUntil([preview] { return preview->composedCount() == 1; }, 300));
  EXPECT_FALSE(preview->loadingSpinner->activeSelf());
  EXPECT_EQ(preview->shownTrailId(), "gold_dust_trail");
  ASSERT_NE(preview->trailEmissionHandler, nullptr);
  EXPECT_EQ(preview->currentTrailEffect->transform().parent(), preview->trailHolder);
  EXPECT_TRUE(preview->trailRenderCamera->enabled());
  // The tint applies only to trails that allow custom colours, so the colour check is skipped for
  // a trail that keeps its own.
  if (preview->trailEmissionHandler->customizableColors) {
    const engine::Color head = preview->trailEmissionHandler->trailRenderers.front()->startColor();
    EXPECT_NEAR(head.b, blue->color.b, 1e-3f) << "tinted with the sled's trail colour";
  }
  // The attachment turns at `speed` degrees a second.
  const engine::Quaternion turned = preview->trailAttachmentParent->localRotation();
  // Sixty frames make one second, so the angle turned equals the speed. The angle between two
  // rotations is at most 180 degrees, so this comparison holds for speeds up to that.
  engine::Engine::StepFrames(60);
  EXPECT_NEAR(engine::Quaternion::Angle(turned, preview->trailAttachmentParent->localRotation()), preview->speed, 0.2f);

  // The default trail's ribbon fades in its middle; another trail replaces the effect.
  engine::Handle<engine::GameObject> old = preview->currentTrailEffect;
  preview->UpdateTrail(Effects().effectHandler->defaultTrailId);
  // The handle turns false once its object is destroyed, which proves the old effect was removed
  // and not just hidden under the new one.
  EXPECT_FALSE(old);
  const auto& keys = preview->trailEmissionHandler->trailRenderers.front()->colorGradient.alphaKeys;
  ASSERT_GE(keys.size(), 2u);
  EXPECT_FLOAT_EQ(keys[1].alpha, TrailPreview::kDefaultTrailMiddleAlpha);
  preview->DisableTrail();
  // The handler belongs to the effect, so the preview must drop its pointer together with the
  // trail.
  EXPECT_EQ(preview->trailEmissionHandler, nullptr);
  EXPECT_EQ(ZarnothUtils::Json(saved).dump(), before);
}

TEST_F(BattlePassDisplayRewardTest, APanelWhoseRigsWentWithTheSceneStaysQuiet) {
  panel_->Init(Bundle({"frostpeak_helmet_decal"}), 3);
  // Two levels above the rider's display object sits the rig that also holds its camera. It is
  // destroyed immediately, while the flight started by Init is still waiting out its second.
  engine::Transform* rig = panel_->riderDisplayObject->transform().parent()->parent();
  engine::DestroyImmediate(&rig->gameObject());
  engine::Engine::StepFrames(90);  // the delayed flight finds no camera
  panel_->Init(Bundle({"aurvik_hood_t3_decal"}), 6);
  // Switching the panel off and on also switches its cameras, so this passes through the code that
  // must cope with their being gone.
  panel_->gameObject().SetActive(false);
  panel_->gameObject().SetActive(true);
  // The second bundle holds a decal and would normally give the Bike display. Still reading Rider
  // shows that Init stopped before it changed any state.
  EXPECT_EQ(panel_->display(), Display::Rider) << "nothing new was shown";
}

TEST(TrailPreviewGradient, OnlyExistingAlphaKeysAreRewritten) {
  using engine::GradientAlphaKey;
  // Keys are written as alpha, then time. Key 1 gets alpha 0.235 and keeps its time, key 3 becomes
  // 0 at time 0, and keys 0 and 2 stay. With four keys 0.9, 0.7, 0.4, 0.5 the alphas become 0.9,
  // 0.235, 0.4, 0; with fewer than two nothing changes.
  struct Case {
    std::vector<GradientAlphaKey> in, out;
  } cases[] = {
      {{}, {}},
      {{{0.9f, 0}}, {{0.9f, 0}}},
      {{{0.9f, 0}, {0.7f, 1}}, {{0.9f, 0}, {0.235f, 1}}},
      {{{0.9f, 0}, {0.7f, 0.5f}, {0.4f, 1}}, {{0.9f, 0}, {0.235f, 0.5f}, {0.4f, 1}}},
      {{{0.9f, 0}, {0.7f, 0.3f}, {0.4f, 0.6f}, {0.5f, 1}}, {{0.9f, 0}, {0.235f, 0.3f}, {0.4f, 0.6f}, {0, 0}}},
  };
  for (const Case& c : cases) {
    engine::Gradient g;
    g.colorKeys = {{engine::Color::white(), 0}, {engine::Color(1, 0, 0, 1), 1}};
    g.alphaKeys = c.in;
    const engine::Gradient out = TrailPreview::DefaultTrailGradient(g);
    // The size is asserted first because the loop indexes both lists; it also shows that missing
    // keys are not added.
    ASSERT_EQ(out.alphaKeys.size(), c.out.size());
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_FLOAT_EQ(out.alphaKeys[i].alpha, c.out[i].alpha) << c.in.size() << " keys, key " << i;
      EXPECT_FLOAT_EQ(out.alphaKeys[i].time, c.out[i].time) << c.in.size() << " keys, key " << i;
    }
    EXPECT_EQ(out.colorKeys.size(), 2u);
  }
}

}  // namespace
