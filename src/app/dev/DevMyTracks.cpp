#include "app/dev/DevMyTracks.h"

#include "core/Log.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"

namespace DevMyTracks {

namespace {
std::string gTab;
}

void SetTab(std::string toggleName) { gTab = std::move(toggleName); }

std::optional<std::string> Open() {
  const std::string tab = gTab;
  LevelEditor::MyTracksMenu* menu = LevelEditor::LevelEditorMenuLoader::OpenMyTracksMenu([tab] {
    if (tab.empty()) return;
    LevelEditor::MyTracksMenu* m = LevelEditor::MyTracksMenu::current();
    if (!m || !m->SwitchToTab(tab)) engine::Log::Error("--dev-tab: no tab \"" + tab + "\"");
  });
  if (!menu) return std::string("the menu \"MyTracksMenu\" could not be made");
  return std::nullopt;
}

std::vector<std::string> StatusLines() {
  const LevelEditor::MyTracksMenu* menu = LevelEditor::MyTracksMenu::current();
  if (!menu) return {"tracks none"};
  return menu->StatusLines();
}

}  // namespace DevMyTracks
