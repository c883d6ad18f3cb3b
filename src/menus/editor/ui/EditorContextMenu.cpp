/*
 * Builds the editor's side menu and routes its entries to the running Editor, to popups or to a
 * restart. Create lays out the panel hidden, and SetShowing keeps the panel, the showing_ flag and
 * multi-touch in step. The handlers for the settings popups close the menu first, then look up the
 * editor and hand its draft to the popup they open; without an editor they stop after closing.
 */
#include "menus/editor/ui/EditorContextMenu.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/editor/Editor.h"
#include "menus/editor/ui/EditorGlobalSettingsPopup.h"
#include "menus/editor/ui/EditorGravitySettingsPopup.h"
#include "menus/editor/ui/EditorLevelOptionsPopup.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

EditorContextMenu* EditorContextMenu::Create(HUDEditor& hud) {
  engine::RectTransform* root =
      widgets::Box(hud.transform(), {.name = "EditorContextMenu", .stretch = widgets::Insets{}});
  // The component sits on the full-screen root, which stays active; only the panel below it is
  // switched on and off.
  auto* menu = root->gameObject().AddComponent<EditorContextMenu>();
  menu->hud = &hud;
  engine::RectTransform* panel = widgets::Box(
      *root, {.name = "AnimationNode", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-20, -240}, .size = {360, 460}});
  widgets::Panel(*panel, {.color = {0.08f, 0.1f, 0.14f, 0.92f}, .raycastTarget = true, .plain = true});
  menu->animationNode = panel;
  const struct {
    const char* name;
    const char* text;
    void (EditorContextMenu::*click)();
  } entries[] = {
      {"OptionsButton", "Options", &EditorContextMenu::OnClickOptions},
      {"PublishButton", "Publish", &EditorContextMenu::OnClickPublish},
      {"GlobalSettingsButton", "Settings", &EditorContextMenu::OnClickGlobalSettings},
      {"GravitySettingsButton", "Gravity", &EditorContextMenu::OnClickGravitySettings},
      {"NewButton", "New", &EditorContextMenu::OnClickNew},
      {"DeselectButton", "Close", &EditorContextMenu::OnClickDeselect},
  };
  const engine::Handle<EditorContextMenu> self(menu);
  float y = -20;
  for (const auto& e : entries) {
    engine::Button* b = widgets::Button(
        *panel,
        {.box = {.name = e.name, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, y}, .size = {320, 62}},
         .panel = {.raycastTarget = true, .fallbackColor = engine::Color(0.2f, 0.24f, 0.32f, 1)},
         .label = {.fontSize = 28, .bold = true, .text = e.text}});
    // The member pointer is copied into the listener because e refers to the local entries array,
    // which ends with this call.
    b->onClick.AddListener([self, click = e.click] {
      if (EditorContextMenu* m = self.Get()) (m->*click)();
    });
    // 62 high plus a gap of 10: the six buttons run from -20 to -380, and the last ends at -442,
    // inside the 460 of the panel.
    y -= 72;
  }
  // Hidden directly and not through SetShowing, so building the menu leaves the multi-touch
  // setting alone; showing_ already starts false.
  panel->gameObject().SetActive(false);
  return menu;
}

void EditorContextMenu::SetShowing(bool show) {
  showing_ = show;
  if (animationNode) animationNode->gameObject().SetActive(show);
  engine::Input::SetMultiTouchEnabled(!show);
}

void EditorContextMenu::OnClickPublish() {
  Editor* editor = Editor::instance();
  if (!editor || !editor->draftMeta) return;
  // A refused draft leaves the menu open behind the alert, since SetShowing(false) runs only after
  // this check.
  if (!editor->draftMeta->canBePublished()) {
    AlertPopup::Show(DialogType::Ok, cantPublishTitle, cantPublishText, std::nullopt);
    return;
  }
  SetShowing(false);
  editor->Publish();
}

void EditorContextMenu::OnClickOptions() {
  SetShowing(false);
  Editor* editor = Editor::instance();
  if (!editor) return;
  if (EditorLevelOptionsPopup* popup = LevelEditorMenuLoader::OpenEditorLevelOptionsPopup(false))
    popup->Init(editor->draftMeta, editor->context().levelData);
}

void EditorContextMenu::OnClickGlobalSettings() {
  SetShowing(false);
  Editor* editor = Editor::instance();
  if (!editor) return;
  if (EditorGlobalSettingsPopup* popup = LevelEditorMenuLoader::OpenEditorGlobalSettingsPopup(false))
    popup->Init(editor->draftMeta, editor->context().levelData);
}

void EditorContextMenu::OnClickGravitySettings() {
  SetShowing(false);
  Editor* editor = Editor::instance();
  if (!editor) return;
  if (EditorGravitySettingsPopup* popup = LevelEditorMenuLoader::OpenEditorGravitySettingsPopup(false))
    popup->Init(editor->draftMeta);
}

void EditorContextMenu::OnClickNew() { Editor::Restart(); }

}  // namespace LevelEditor
