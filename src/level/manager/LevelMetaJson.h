#pragma once
// The level meta's JSON record: the 24 keys in their order, dates as ISO round-trip texts.
#include <nlohmann/json_fwd.hpp>

#include "level/LevelMeta.h"

namespace LevelMetaJson {
nlohmann::ordered_json Write(const LevelMeta& meta);
// Missing keys keep their defaults; a value of the wrong kind throws. Both forms are read as
// they are: converting one into the other copies recursively.
LevelMeta Read(const nlohmann::json& j);
LevelMeta Read(const nlohmann::ordered_json& j);
}  // namespace LevelMetaJson
