// The display item widget: currencies show no equip button and the claim texts, a sled part
// shows it and equips on its own tier's sled unless a rarer part is fitted there, an unknown
// part key leaves the widget alone, staggered animations add up their delays.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "menus/widgets/DisplayItemWidget.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "ui/widgets/UITweening.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

// Drives a DisplayItemWidget built under a bare row object, against the shipped garage content and
// fresh user data kept in a temporary folder. The tests call one of the Init methods and then read
// the button, the texts and the reward the widget passes on through showReward. Pressing equip is
// checked in the player's equipment data, not just on the widget. SetUp loads the content before
// the user data and its equipment, and TearDown puts the process-wide state back.
class DisplayItemWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    savedPath_ = engine::Application::PersistentDataPath();
    // The data path belongs to the whole process. It is moved to the temporary folder before the
    // user data is made fresh, and the old value is kept so that TearDown can restore it.
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    glimra::testkit::FreshUserData();
    PlayerData().equipment.data.OnLoad();
    // Each term translates to its own key in brackets, so an expected text such as
    // "[General/Button/Claim]" shows which key the widget chose, whatever the language.
    for (const char* term : {DisplayItemWidget::kEquipTerm, DisplayItemWidget::kEquippedTerm,
                             DisplayItemWidget::kClaimTerm, DisplayItemWidget::kClaimedTerm})
      LocalizationManager::SetTerm(term, std::string("[") + term + "]");
    root_ = engine::CreateUIObject("Row");
    widget_ = DisplayItemWidget::Build(root_->transform());
    // The hook keeps the last reward the widget hands to its inner display, so a test can read the
    // amount without drawing a preview.
    widget_->showReward = [this](const Reward& r) { shown_ = r; };
  }
  // A tier-2 engine of that rarity from the shipped catalogue.
  static BikePart* Engine(BikePartRarity rarity) {
    // The first match in catalogue order wins. Without a part of that rarity the result is null,
    // so callers must assert it before use.
    for (BikePart* p : BikeUpgrades().GetAllBikePartsOfTypeForTier(BikePartType::Engine, 2))
      if (p->rarity == rarity) return p;
    return nullptr;
  }
  void TearDown() override {
    LocalizationManager::Reset();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  bool ButtonShown() const { return widget_->equipButton->gameObject().activeSelf(); }

  testkit::TempDir dir_{"displayitem"};
  std::string savedPath_;
  engine::Handle<engine::GameObject> root_;
  DisplayItemWidget* widget_ = nullptr;
  Reward shown_;
};

TEST_F(DisplayItemWidgetTest, TheShineBehindTheItemIsALightNotABox) {
  const auto* light = widget_->shineRays->GetComponent<engine::Image>();
  ASSERT_NE(light, nullptr);
  ASSERT_NE(light->sprite, nullptr) << "an untextured shine draws a square";
  EXPECT_NE(light->sprite->texture, nullptr);
}

TEST_F(DisplayItemWidgetTest, CurrenciesCannotBeEquipped) {
  widget_->InitSoftCurrency(500);
  EXPECT_FALSE(ButtonShown());
  EXPECT_EQ(widget_->equipButtonText->text(), "[General/Button/Claim]");
  EXPECT_EQ(widget_->equippedText->text(), "[General/Button/Claimed]");
  EXPECT_EQ(shown_.soft, 500) << "the inner widget shows the amount";
  widget_->InitHardCurrency(20);
  EXPECT_FALSE(ButtonShown());
  widget_->InitExperience(40);
  EXPECT_FALSE(ButtonShown());
}

TEST_F(DisplayItemWidgetTest, ASledPartEquipsOnItsTiersSledUnlessARarerOneIsFitted) {
  BikePart* rare = Engine(BikePartRarity::Rare);
  BikePart* epic = Engine(BikePartRarity::Epic);
  ASSERT_TRUE(rare && epic);
  auto& equipment = PlayerData().equipment.data;
  // The viewed sled is tier 1 while the part is tier 2. Equipping on the viewed sled by mistake
  // would therefore fail the checks after the press.
  ASSERT_EQ(equipment.bikeTier, 1) << "another tier is being viewed";
  widget_->InitOther(rare->id);
  EXPECT_TRUE(ButtonShown());
  EXPECT_EQ(widget_->equipButtonText->text(), "[General/Button/Equip]");
  int clicked = 0;
  widget_->onClickEquipAction = [&] { ++clicked; };
  widget_->OnClickEquip();
  EXPECT_FALSE(ButtonShown()) << "gone after one press";
  EXPECT_EQ(clicked, 1);
  // The slot is read from the tier 2 sled by the part type's number, and the viewed tier must
  // still be 1 afterwards.
  EXPECT_EQ(*equipment.GetBike(2).PartId(static_cast<int32_t>(BikePartType::Engine)), rare->id);
  EXPECT_EQ(equipment.bikeTier, 1);

  // The epic engine is fitted directly, without the widget, so that the next press tries to put a
  // rare part over it. The slot must keep the epic id.
  BikeTools::TryEquipBikePart(equipment.GetBike(2), *epic);
  widget_->InitOther(rare->id);
  widget_->OnClickEquip();
  EXPECT_EQ(*equipment.GetBike(2).PartId(static_cast<int32_t>(BikePartType::Engine)), epic->id)
      << "a lower rarity does not replace the fitted part";
}

TEST_F(DisplayItemWidgetTest, AnUnknownPartKeyLeavesTheWidgetAlone) {
  // A known reward of 5 soft goes in first. After the failed lookup equipReward must still hold
  // those 5 and no item, which shows that it was neither cleared nor partly overwritten.
  widget_->InitSoftCurrency(5);
  widget_->InitBikePart("no_such_part");
  ASSERT_TRUE(widget_->equipReward);
  EXPECT_EQ(widget_->equipReward->soft, 5);
  EXPECT_TRUE(widget_->equipReward->itemRewards.empty());
}

TEST_F(DisplayItemWidgetTest, CanEquipOnlyWhatTheGarageKnows) {
  BikePart* part = Engine(BikePartRarity::Rare);
  ASSERT_TRUE(part);
  // Makes a reward with one of each id and no currency. It is wrapped in an optional because
  // CanEquip also takes a missing reward.
  auto items = [](std::vector<std::string> ids) {
    Reward r;
    for (auto& id : ids) r.itemRewards.emplace_back(id, 1);
    return std::optional<Reward>(r);
  };
  std::optional<Reward> withSoft = items({part->id});
  withSoft->soft = 1;
  std::optional<Reward> withXp = items({part->id});
  withXp->xp = 10;
  EXPECT_FALSE(DisplayItemWidget::CanEquip(std::nullopt));
  EXPECT_FALSE(DisplayItemWidget::CanEquip(items({})));
  EXPECT_FALSE(DisplayItemWidget::CanEquip(withSoft));
  EXPECT_TRUE(DisplayItemWidget::CanEquip(withXp)) << "experience does not matter";
  EXPECT_TRUE(DisplayItemWidget::CanEquip(items({part->id})))
      << part->id << " is a " << static_cast<int>(StoreManager::GetItemType(part->id));
  // One unknown id is enough to refuse the whole reward, even beside a part that could be equipped
  // alone.
  EXPECT_FALSE(DisplayItemWidget::CanEquip(items({part->id, "no_such_item"})));
}

TEST_F(DisplayItemWidgetTest, APictureFitsItsFrameLessThePaddingsKeepingItsShape) {
  // A square frame makes the padding and the picture's shape the only things that decide which
  // side limits the size.
  engine::AsRect(*root_)->SetSizeDelta({300, 300});
  struct Case {
    int width, height;
    float padWidth, padHeight;
    engine::Vector2 want;
  };
  // The picture is scaled by the smaller of the two ratios. 200x100 with 50 off the width has
  // 250x300 to fill, so the scale is min(1.25, 3) and gives 250x125. 100x200 without padding takes
  // min(3, 1.5) and gives 150x300. 100x100 with 100 off the height takes min(3, 2) and gives
  // 200x200.
  for (const Case& c :
       {Case{200, 100, 50, 0, {250, 125}}, Case{100, 200, 0, 0, {150, 300}}, Case{100, 100, 0, 100, {200, 200}}}) {
    widget_->InitImage(std::make_shared<engine::Texture2D>(c.width, c.height), "Sled", c.padWidth, c.padHeight, "");
    const engine::Rect r = engine::AsRect(widget_->image->transform())->rect();
    EXPECT_EQ((engine::Vector2{r.width, r.height}), c.want) << c.width << "x" << c.height;
    EXPECT_TRUE(widget_->image->gameObject().activeSelf());
    // A picture and the reward preview exclude each other, so InitImage has to hide the preview as
    // it shows the image.
    EXPECT_FALSE(widget_->rewardsWidget->activeSelf());
  }
}

TEST_F(DisplayItemWidgetTest, StaggeredAnimationsAddUpTheirDelays) {
  auto* tween = root_->AddComponent<UITweeningSeq>();
  tween->sequenceDelay = 0.2f;
  widget_->tweenAnimation = tween;
  // Each call adds its delay to what the sequence already has: 0.2 + 3 x 0.1 = 0.5. The tolerance
  // covers float rounding in the repeated sums.
  for (int i = 0; i < 3; ++i) widget_->PlayAnimation(0.1f);
  EXPECT_NEAR(tween->sequenceDelay, 0.5f, 1e-5);
}

}  // namespace
