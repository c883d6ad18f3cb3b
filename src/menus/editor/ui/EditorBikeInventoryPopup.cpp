/*
 * Builds and opens a popup that hosts the garage's inventory tab, and passes the popup's entering
 * and leaving on to that tab. The loader hands OpenPopup the address of BuildTemplate, which lays
 * out the tab and a close button. BeforeEnter enters the tab after the base popup, and BeforeLeave
 * goes the other way round, so the tab is left before the base.
 */
#include "menus/editor/ui/EditorBikeInventoryPopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menuscene/MenuBackground.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace LevelEditor {

// Gives null when the created popup is not of this type, as the dynamic_cast fails.
EditorBikeInventoryPopup* EditorBikeInventoryPopup::Make(const PopupTemplate& templ, bool animateTransition) {
  return dynamic_cast<EditorBikeInventoryPopup*>(
      CreateNamed(UIResources::ShortTypeName<EditorBikeInventoryPopup>(), templ, animateTransition));
}

engine::Handle<engine::GameObject> EditorBikeInventoryPopup::BuildTemplate() {
  namespace L = PopupLayout;
  auto parts = L::Animated<EditorBikeInventoryPopup>("EditorBikeInventoryPopup", {});
  // The tab is laid out for the whole screen, as in the garage.
  engine::RectTransform* page = parts.panel;
  page->Stretch();
  parts.popup->bikeTab = InventoryBikeTab::Build(*page);
  const engine::Handle<EditorBikeInventoryPopup> self(parts.popup);
  engine::Button* close =
      L::Button(*page, {.name = "CloseInventoryButton", .anchor = {1, 1}, .position = {-160, -60}, .size = {260, 90}},
                LocalizationManager::GetTranslation("General/OK"));
  // The listener holds a handle instead of the raw pointer, so a click that arrives once the popup
  // is gone finds null and does nothing.
  close->onClick.AddListener([self] {
    if (EditorBikeInventoryPopup* p = self.Get()) p->OnClickClose();
  });
  return parts.root;
}

void EditorBikeInventoryPopup::BeforeEnter() {
  Popup<>::BeforeEnter();
  if (bikeTab) bikeTab->OnEnter();
}

void EditorBikeInventoryPopup::BeforeLeave() {
  // The tab shows the sled in the menu background; the editor's menus do not.
  if (MenuBackground* background = MenuBackground::current()) background->ShowBike(false);
  if (bikeTab) bikeTab->OnLeave();
  Popup<>::BeforeLeave();
}

// The back button only logs, so the popup stays open until the close button calls OnClickClose.
void EditorBikeInventoryPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

PopupTemplate LevelEditorMenuLoader::editorBikeInventoryPopupTemplate() {
  return &EditorBikeInventoryPopup::BuildTemplate;
}

EditorBikeInventoryPopup* LevelEditorMenuLoader::OpenEditorBikeInventoryPopup(bool immediate) {
  return OpenPopup<EditorBikeInventoryPopup>(editorBikeInventoryPopupTemplate(), immediate);
}

}  // namespace LevelEditor
