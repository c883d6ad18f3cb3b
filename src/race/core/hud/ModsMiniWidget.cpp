/*
 * Shows the three equipped mods as tinted icons behind one large button that leads out of the
 * race. Build creates the graphics, wires the click and calls Refresh, which redraws the slots and
 * locks the button until EnableButton(true). A click starts the exit and leaves a callback that
 * opens the garage once the exit has completed.
 */
#include "race/core/hud/ModsMiniWidget.h"

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "race/RaceServices.h"
#include "race/core/GameMode.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/widgets/WidgetArt.h"

// Always ends with the button off, so a caller that refreshes after loading must enable it again.
void ModsMiniWidget::Refresh() {
  AppyIcon(ModItems().GetEquippedMod(ModSlot::Track), trackIcon, trackFrame);
  AppyIcon(ModItems().GetEquippedMod(ModSlot::Frame), frameIcon, frameFrame);
  AppyIcon(ModItems().GetEquippedMod(ModSlot::Skis), skisIcon, skisFrame);
  EnableButton(false);
}

// An empty slot, a mod without an icon name and a name the atlas cannot resolve all end in the
// fallback icon and grey tints. Null images are skipped, so this can run before Build has filled
// the fields.
void ModsMiniWidget::AppyIcon(const std::shared_ptr<ModItem>& mod, engine::Image* icon, engine::Image* frame) {
  engine::SpriteRef sprite;
  if (mod && !mod->iconName.empty() && widgets::Icons()) sprite = widgets::Icons()->GetSprite(mod->iconName);
  // Must be decided before the fallback sprite is loaded, or a greyed slot would look like a
  // fitted one.
  const bool fallback = !sprite;
  if (fallback && widgets::Icons()) sprite = widgets::Icons()->GetSprite(kFallbackIcon);
  if (icon) {
    icon->sprite = sprite;
    icon->color = fallback ? kEmptyIconTint : engine::Color::white();
  }
  if (frame) frame->color = fallback ? kEmptyFrameTint : engine::Color::white();
}

void ModsMiniWidget::EnableButton(bool enabled) {
  if (button) button->SetInteractable(enabled);
  if (tapToEdit) tapToEdit->SetActive(enabled);
}

void ModsMiniWidget::OnClick() {
  const auto& ui = UIServices::Get();
  // A missing topBar query counts as a hidden bar, so the bar is switched on in that case too.
  if ((!ui.topBar || !ui.topBar()) && ui.setTopBarActive) ui.setTopBarActive(true);
  GameMode* mode = GameMode::current();
  if (!mode) return;
  // Set before ExitToMenu so it is in place whenever the exit completes. It captures nothing, so
  // it does not depend on this widget still existing.
  mode->onExitToMenuCompleted = [] {
    if (const auto& open = RaceServices::Get().openModsGarageFromRace) open();
  };
  mode->ExitToMenu();
  if (LoadingScreen* screen = LoadingScreen::weakInstance())
    screen->AddOnFadeInComplete([] {
      if (const auto& play = UIServices::Get().playSound) play("UI_interaction_general");
    });
}

ModsMiniWidget* ModsMiniWidget::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "ModsMiniWidget", .stretch = widgets::Insets{}});
  // This panel spans the widget and receives the taps, so the icons need no buttons of their own.
  engine::Image* back = widgets::Panel(*root, {.color = {0, 0, 0, 0.35f}, .raycastTarget = true});
  auto* widget = root->gameObject().AddComponent<ModsMiniWidget>();
  widget->button = root->gameObject().AddComponent<engine::Button>();
  widget->button->targetGraphic = back;
  ModsMiniWidget* w = widget;
  widget->button->onClick.AddListener([w] { w->OnClick(); });
  // Holds the addresses of the widget's pointers, so the loop below can fill the fields. The order
  // must match names.
  const std::pair<engine::Image**, engine::Image**> slots[] = {{&widget->trackIcon, &widget->trackFrame},
                                                               {&widget->frameIcon, &widget->frameFrame},
                                                               {&widget->skisIcon, &widget->skisFrame}};
  const char* names[] = {"Track", "Frame", "Skis"};
  // The boxes sit at x = -110, 0 and 110, leaving 20 between their 90-wide frames.
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* box = widgets::Box(*root, {.name = std::string(names[i]) + "Slot",
                                                      .anchor = {0.5f, 0.6f},
                                                      .position = {-110.0f + 110.0f * static_cast<float>(i), 0},
                                                      .size = {90, 90}});
    *slots[i].second = widgets::Panel(*box, {.sprite = "garage_part_button"});
    *slots[i].first = widgets::Icon(*widgets::Box(*box, {.name = "Icon", .size = {70, 70}}), kFallbackIcon);
  }
  engine::RectTransform* hint =
      widgets::Box(*root, {.name = "TapToEdit", .anchor = {0.5f, 0}, .position = {0, 16}, .size = {340, 30}});
  widgets::Label(*hint, {.fontSize = 22, .term = "HUD/ModsMiniWidget/TapToEdit"});
  widget->tapToEdit = &hint->gameObject();
  // Runs after tapToEdit is set, so the hint starts hidden along with the locked button.
  widget->Refresh();
  return widget;
}
