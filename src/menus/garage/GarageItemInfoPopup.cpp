/*
 * Builds the explanation popup in code and registers the builder, with the text passed to Init
 * once the popup is open and the OK button leading to OnClickOk.
 */
#include "menus/garage/GarageItemInfoPopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

engine::Handle<engine::GameObject> BuildItemInfo() {
  namespace L = PopupLayout;
  auto built = L::Unanimated<GarageItemInfoPopup>("GarageItemInfoPopup", {900, 520});
  GarageItemInfoPopup* popup = built.popup;
  engine::RectTransform* panel = built.panel;
  // With centred pivots this box spans 170 to 470 above the panel's bottom edge and the button 35
  // to 145, so a taller text box has only 25 units before it overlaps the button.
  popup->infoLabel = widgets::Label(*widgets::Box(*panel, {.name = "Info", .position = {0, 60}, .size = {800, 300}}),
                                    {.fontSize = 34});
  GarageItemInfoPopup* p = popup;
  L::Button(*panel, {.name = "OkButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 110}},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([p] { p->OnClickOk(); });
  return built.root;
}

}  // namespace

void GarageItemInfoPopup::Init(const std::string& text) {
  if (infoLabel) infoLabel->SetText(text);
}

// The base handler is not called, so a back press leaves the popup open.
void GarageItemInfoPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void GarageItemInfoPopup::RegisterTemplate() { UIResources::RegisterPopup<GarageItemInfoPopup>(&BuildItemInfo); }
