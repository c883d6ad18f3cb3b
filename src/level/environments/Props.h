#pragma once
// The shipped props: the prop registry (the data resource "TrackPropList") and one template per
// prop, both made from data/Props/props.json (see data/Props/README.md), and the spawner through
// which a level makes its placements from the prop list its commons brought.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/GameObject.h"

class Level;
class TrackProp;
class TrackPropList;
struct TrackPropData;

namespace LevelProps {

// The registry file in the content folder.
std::string RegistryPath();

// Reads the registry file, registers every prop's template under its "Template" path and the
// list as the data resource "TrackPropList". A missing or refused file is logged as an error and
// leaves an empty list: levels then build without props. Safe to call again.
void RegisterAll();

// The registered list (empty before RegisterAll).
std::shared_ptr<const TrackPropList> Registry();

// One prop's template from its registry entry: a TrackProp with the entry's outline and boost
// flag, and one mesh of its look. Throws std::runtime_error for an entry it refuses.
engine::Handle<engine::GameObject> MakeTemplate(const nlohmann::json& entry);

// The LevelServices prop spawner: placements are spawned from the level's own prop list.
std::function<TrackProp*(Level&, const TrackPropData&)> Spawner();
// Sets just that entry (tests and tools that build levels without start-up).
void InstallSpawner();

}  // namespace LevelProps
