#pragma once
// The skill school's race as start-up wires it: the mode's template "GameModes/DrillyardMode"
// (its roadside sign and marking tile on the "Glimra/TrackMarking" shader, the sign data of
// <content>/Drillyard/SignData.json, the pictures of <content>/Drillyard as texture resources), the
// teacher popup and the end-of-race menu behind RaceServices, the track markings' stay reports
// to the racing HUD's sign.
#include <filesystem>

namespace glimra::app {

// The marking tile's template name the skills' markingTile may give.
inline constexpr const char* kDrillyardMarkingTile = "Drillyard/MarkingTile";

void RegisterSkillSchoolMode(const std::filesystem::path& contentDir);
void RegisterSkillSchoolRaceScreens();
void WireSkillSchoolRace();

}  // namespace glimra::app
