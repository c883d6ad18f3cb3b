/*
 * Supplies the end-of-race screen's shared widget descriptions and resolves two texts as they are
 * asked for: a button's translated label and the battle pass item id.
 */
#include "menus/endrace/EndRaceView.h"

#include <utility>

#include "foundation/localization/LocalizationManager.h"
#include "userdata/UserDataServices.h"

namespace EndRaceView {

widgets::PanelDef Tint(engine::Color color) { return {.sprite = nullptr, .color = color, .raycastTarget = true}; }

widgets::ButtonDef TermButton(widgets::BoxDef box, const std::string& term) {
  return {.box = std::move(box),
          .panel = Tint({0.25f, 0.6f, 1.0f, 1.0f}),
          .label = {.fontSize = 40, .text = LocalizationManager::GetTranslation(term)},
          .labelInsets = widgets::Insets{}};
}

std::string BattlePassXpName() {
  // The name comes from a callable that may be unset, hence the test before the call.
  const auto& name = UserDataServices::Get().battlePassExperienceName;
  return name ? name() : std::string();
}

}  // namespace EndRaceView
