#pragma once
// What the test and publish modes share: each is a race mode made dormant under the editor, and
// entering builds the draft as a level under the editor's object behind "Loading track...", with
// the error popup leading back to editing when it cannot be built.
#include <functional>
#include <memory>
#include <string>

#include "core/GameObject.h"
#include "foundation/promise/Promise.h"
#include "menus/editor/Editor.h"
#include "race/RaceObjects.h"
#include "race/core/GameMode.h"

class LevelData;

namespace LevelEditor {

namespace EditorDriveLevel {

// A mode registers itself as the race's when it is made; these only when they are entered.
template <class Mode>
Mode* CreateDormant(Editor& editor, const char* name) {
  GameMode* before = Race().currentMode;
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&editor.transform(), false);
  auto* mode = go->template AddComponent<Mode>();
  Race().currentMode = before;
  mode->Init(editor);
  return mode;
}

std::string ReasonText(const Tessolt::Value& reason);

// The copy of the draft a built level works on, its meta too: the tier the draft's, at least 1.
std::shared_ptr<LevelData> BuildCopy(const LevelData& levelData, const Editor& editor);

// The mode's earlier level gone before a new one is built.
void DropLevel(GameMode& mode);

// Loads the draft's environment under the editor and builds `data` in it for `mode`; `loaded` runs
// once the level is made, before its build, `built` once it is built and raced on. Rejects with
// the reason (at the next frame without a level manager, so the spinner never waits forever).
Tessolt::Promise<> LoadAndBuild(GameMode& mode, Editor& editor, const std::shared_ptr<LevelData>& data,
                                std::function<void()> loaded, std::function<void()> built);

// The spinner over `build`; then `onBuilt` while `entered` holds. A failure while entered sets
// `loadFailed`, logs "WHAT could not be built: REASON", closes the loading screen and shows the
// error popup, whose close goes back to editing while the mode is still the editor's. The flags
// are the mode's own, read only while it lives.
void AwaitBuild(GameMode& mode, IEditMode& asEditMode, Editor& editor, Tessolt::Promise<> build,
                const std::string& what, const bool& entered, bool& loadFailed, std::function<void()> onBuilt);

}  // namespace EditorDriveLevel

}  // namespace LevelEditor
