#pragma once
// The compiled settings table from data/Remote: RemoteSettings.csv (group, property, key, type,
// default text, reader; one row per key in registration order) and the two-column tables the
// JSON-object settings take their compiled value from (named after the property:
// AgeRegulationActs.csv for "ageRegulationActs").
#include <string>

namespace glimra::settings {

// The text of RemoteSettingsTable.inc for the folder; throws std::runtime_error naming the file
// and line of the first fault.
std::string GenerateTable(const std::string& remoteDir);

}  // namespace glimra::settings
