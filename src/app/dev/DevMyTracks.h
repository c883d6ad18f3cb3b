#pragma once
// The track library's developer start (`--dev-menu MyTracksMenu [--dev-tab NAME]`): the menu
// opens through LevelEditorMenuLoader::OpenMyTracksMenu, as the game opens it; with a tab, that
// tab's toggle is switched on as a tap does and the tab bar shows. "T print tracks" prints
// "tracks TAB rows N refreshing yes|no banner none|notracks|noconnection", then "track I NAME
// CREATOR" per shown row; "T print trackinfo" the track information popup's line ("trackinfo ID
// NAME laps L gold T silver T bronze T builder NAME delete shown|hidden moderator shown|hidden");
// "T print devrace" the developer race's ("devrace riders N started yes|no result none|PLACE TEXT
// panel hidden|PLACENAME", the last the race HUD's result panel). While the editor top bar's
// profile shows its tracks page, "T print tracks" prints "tracks Profile rows N ..." and its rows.
#include <optional>
#include <string>
#include <vector>

namespace DevMyTracks {

// The tab to switch to once the menu has opened; empty keeps the menu's own choice.
void SetTab(std::string toggleName);
// Opens the menu; the reason when it can't be made or the tab is unknown.
std::optional<std::string> Open();
std::vector<std::string> StatusLines();
std::string TrackInfoLine();
std::string DevRaceLine();

}  // namespace DevMyTracks
