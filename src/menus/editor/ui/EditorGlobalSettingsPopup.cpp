/*
 * Builds and opens a popup with a title and a close button, which holds on to the draft and level
 * it is given. The caller opens it through the loader and then calls Init; the popup shares
 * ownership of both objects until it is destroyed or Init runs again. Nothing here reads or
 * changes them.
 */
#include "menus/editor/ui/EditorGlobalSettingsPopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelData.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace LevelEditor {

// Null when the popup that comes back from CreateNamed is of another type.
EditorGlobalSettingsPopup* EditorGlobalSettingsPopup::Make(const PopupTemplate& templ, bool animateTransition) {
  return dynamic_cast<EditorGlobalSettingsPopup*>(
      CreateNamed(UIResources::ShortTypeName<EditorGlobalSettingsPopup>(), templ, animateTransition));
}

engine::Handle<engine::GameObject> EditorGlobalSettingsPopup::BuildTemplate() {
  namespace L = PopupLayout;
  auto parts = L::Animated<EditorGlobalSettingsPopup>("EditorGlobalSettingsPopup", {900, 500});
  L::Title(*parts.panel, -70, {800, 90}, {.fontSize = 48, .bold = true, .text = "Settings"});
  const engine::Handle<EditorGlobalSettingsPopup> self(parts.popup);
  engine::Button* close =
      L::Button(*parts.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {400, 110}},
                LocalizationManager::GetTranslation("General/OK"));
  // Works through a handle, so a click after the popup has gone is ignored.
  close->onClick.AddListener([self] {
    if (EditorGlobalSettingsPopup* p = self.Get()) p->OnClickClose();
  });
  return parts.root;
}

// Either pointer may be null, as both are only stored.
void EditorGlobalSettingsPopup::Init(std::shared_ptr<DraftMeta> draft, std::shared_ptr<LevelData> level) {
  meta = std::move(draft);
  levelData = std::move(level);
}

void EditorGlobalSettingsPopup::OnClickBackButton() {
  engine::Log::Warning("No behaviour associated with back button");
}

PopupTemplate LevelEditorMenuLoader::editorGlobalSettingsPopupTemplate() {
  return &EditorGlobalSettingsPopup::BuildTemplate;
}

EditorGlobalSettingsPopup* LevelEditorMenuLoader::OpenEditorGlobalSettingsPopup(bool immediate) {
  return OpenPopup<EditorGlobalSettingsPopup>(editorGlobalSettingsPopupTemplate(), immediate);
}

}  // namespace LevelEditor
