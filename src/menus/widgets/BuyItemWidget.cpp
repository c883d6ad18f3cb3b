/*
 * Fills one row of the buy popup with either a gear item or a colour, and fades its picture in. A
 * gear picture comes from the icon cache at once when it is there, otherwise from a promise that
 * may finish after the row is gone. A colour needs no loading, since the row tints a white disc
 * that Make drew for it. Make must run first, as it creates the labels, groups and disc that both
 * Init forms fill.
 */
#include "menus/widgets/BuyItemWidget.h"

#include "core/GameObject.h"
#include "core/tween/Ease.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "ui/widgets/WidgetArt.h"

namespace {

void FadeIn(engine::CanvasGroup* group, float seconds) {
  if (!group) return;
  // The tween outlives this call, so it holds a handle and does nothing once the group is
  // destroyed.
  engine::Handle<engine::CanvasGroup> target(group);
  const float from = group->alpha;
  // Stops an earlier fade on the same group, so two tweens never write its alpha in turn. The new
  // fade continues from the present alpha: from 0.4, an eased progress of 0.5 gives 0.7.
  engine::Tweens::Kill(group);
  engine::Tween::Create(seconds,
                        [target, from](float p) {
                          if (engine::CanvasGroup* g = target.Get()) g->alpha = from + (1.0f - from) * p;
                        })
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(group);
}

// A white disc the colours tint, drawn once per row.
engine::TextureRef Circle() {
  constexpr int kSize = 64;
  auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, false);
  texture->name = "buyItemCircle";
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Distances are measured from pixel centres to the middle at 32. Pixel (0, 32) gives 992.25
      // + 0.25 = 992.5, within 1024, and is white; the corner (0, 0) gives 1984.5 and stays clear.
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f, dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      const bool inside = dx * dx + dy * dy <= (kSize / 2.0f) * (kSize / 2.0f);
      texture->SetPixel(x, y, inside ? engine::Color::white() : engine::Color::clear());
    }
  texture->Apply();
  return texture;
}

}  // namespace

void BuyItemWidget::Init(const RiderGearDecal& decal) {
  if (nameLabel) nameLabel->SetText(decal.localizedName());
  if (ownedMark) ownedMark->SetActive(decal.isOwned());
  // The glow is hidden first, so it appears only together with a picture.
  if (glowGroup) glowGroup->alpha = 0;
  if (iconCache && iconCache->cached)
    if (engine::TextureRef icon = iconCache->cached(decal)) {
      // A cached picture is shown at full strength immediately, without a fade or a promise.
      if (picture) picture->texture = icon;
      if (pictureGroup) pictureGroup->alpha = 1;
      if (glowGroup) glowGroup->alpha = 1;
      return;
    }
  if (!iconCache || !iconCache->render) return;
  engine::Handle<BuyItemWidget> self(this);
  iconCache->render(decal, kIconSize, kIconSize).Then([self](engine::TextureRef texture) {
    BuyItemWidget* row = self.Get();
    // The row, or its picture alone, may be destroyed while the icon is being drawn. A null
    // texture also ends here and leaves the groups' alpha untouched.
    if (!row || !row->picture || row->picture->IsDestroyed() || !texture) return;
    engine::Color c = row->picture->color;
    // Only the picture's own alpha is made opaque, keeping its tint; the visible fade is done by
    // the group's alpha.
    c.a = 1;
    row->picture->color = c;
    row->picture->texture = texture;
    FadeIn(row->pictureGroup, kGearFadeSeconds);
    FadeIn(row->glowGroup, kGearFadeSeconds);
  });
}

void BuyItemWidget::Init(const ItemColor& colour) {
  if (ownedMark) ownedMark->SetActive(colour.isOwned());
  if (nameLabel) nameLabel->SetText(LocalizationManager::GetTranslation(colour.localizationKey));
  if (!picture) return;
  // The disc is white, so multiplying it by the item's colour shows exactly that colour.
  picture->texture = circleTexture;
  picture->color = colour.color;
  FadeIn(pictureGroup, kColorFadeSeconds);
}

BuyItemWidget* BuyItemWidget::Make(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "BuyItemWidget", .size = {240, 300}});
  auto* row = root->gameObject().AddComponent<BuyItemWidget>();
  engine::RectTransform* glow = widgets::Box(*root, {.name = "Glow", .position = {0, 30}, .size = {230, 230}});
  widgets::Panel(*glow, {.sprite = "glow"});
  row->glowGroup = glow->gameObject().AddComponent<engine::CanvasGroup>();
  // Glow and picture start at alpha zero, which is where the first FadeIn picks up.
  row->glowGroup->alpha = 0;
  engine::RectTransform* picture = widgets::Box(*root, {.name = "Picture", .position = {0, 30}, .size = {185, 185}});
  row->picture = picture->gameObject().AddComponent<engine::RawImage>();
  row->pictureGroup = picture->gameObject().AddComponent<engine::CanvasGroup>();
  row->pictureGroup->alpha = 0;
  row->nameLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Name", .anchor = {0.5f, 0}, .position = {0, 30}, .size = {230, 50}}),
      {.fontSize = 24, .bold = true});
  engine::RectTransform* owned =
      widgets::Box(*root, {.name = "Owned", .anchor = {1, 1}, .position = {-26, -26}, .size = {44, 44}});
  widgets::Panel(*owned, {.sprite = "goal_checkmark"});
  row->ownedMark = &owned->gameObject();
  row->circleTexture = Circle();
  return row;
}
