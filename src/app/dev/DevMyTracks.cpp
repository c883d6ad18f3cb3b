/*
 * Opens the track library menu and describes it, its track popup and a developer race as text
 * lines for the harness. SetTab stores a name that the next Open reads, so it has to come first.
 * The line functions change nothing and answer with a "none" line when their menu, popup or race
 * mode is absent.
 */
#include "app/dev/DevMyTracks.h"

#include "core/Log.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/mytracks/TrackInfoPopup.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "race/modes/GlimraDevMode.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"

namespace DevMyTracks {

namespace {
std::string gTab;
}

void SetTab(std::string toggleName) { gTab = std::move(toggleName); }

std::optional<std::string> Open() {
  // The callback holds its own copy, so a later SetTab can't change the tab of an opening already
  // under way.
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

std::string TrackInfoLine() {
  const LevelEditor::TrackInfoPopup* popup = LevelEditor::TrackInfoPopup::current();
  return popup ? popup->StatusLine() : "trackinfo none";
}

std::string DevRaceLine() {
  const GlimraDevMode* mode = GlimraDevMode::GetInstanceIfItExists();
  if (!mode) return "devrace none";
  // Two riders waiting, with no result yet, give "devrace riders 2 started no result none panel
  // hidden". A mode without its game core also counts as not started.
  std::string line = "devrace riders " + std::to_string(mode->players.size()) + " started " +
                     (mode->gameCore && mode->gameCore->hasRaceStarted ? "yes" : "no") + " result ";
  line += mode->lastResult ? std::to_string(mode->lastResult->place) + " " + mode->lastResult->text : "none";
  HUD* hud = HUD::instance();
  const HUDGame* game = hud ? hud->game() : nullptr;
  return line + " panel " +
         (game && game->isShowingTemporaryResult() ? game->temporaryResult.placeLabel->text() : "hidden");
}

}  // namespace DevMyTracks
