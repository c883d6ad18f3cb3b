#pragma once
// The readable source form of a built-in track (data/Levels/src/<id>.json): meta fields and the
// control points of one lap with handles and materials. See data/Levels/src/README.md.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "level/LevelData.h"

class TrackPropList;

namespace LevelSource {
// Throws std::runtime_error with the reason for a source it refuses. Props are named by their
// registry's displayName, so a source with props needs the registry.
std::shared_ptr<LevelData> FromJson(const nlohmann::json& source, const TrackPropList* props = nullptr);
std::shared_ptr<LevelData> FromFile(const std::string& path, const TrackPropList* props = nullptr);
}  // namespace LevelSource
