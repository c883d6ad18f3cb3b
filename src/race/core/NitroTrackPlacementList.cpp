/*
 * Reads the nitro placements of the tracks from JSON, finds the one for a given track and builds
 * the pickup object itself. RegisterResources ties these together: it registers a loader that
 * calls Load when the list is asked for, and a factory that makes pickups. Load throws on bad
 * content, while the registered loader turns that into a log line and a null list, so users of the
 * resource must be ready for null.
 */
#include "race/core/NitroTrackPlacementList.h"

#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "level/effects/NitroPickup.h"

// A linear search in file order, so the first of two entries with the same name wins. The pointer
// leads into nitroPlacementList and is good only until that vector changes or dies.
const NitroPlacement* NitroTrackPlacementList::GetNitroPlacementInTrack(std::string_view trackName) const {
  for (const NitroPlacement& p : nitroPlacementList)
    if (p.trackName == trackName) return &p;
  return nullptr;
}

NitroTrackPlacementList NitroTrackPlacementList::Load(const std::filesystem::path& file) {
  // Read outside the try block, so errors from the reader pass through unchanged; only JSON access
  // errors below are rewrapped.
  const nlohmann::json j = ZarnothUtils::ReadContentJson(file);
  NitroTrackPlacementList list;
  try {
    // Every field is required: one missing key or wrong type throws and fails the whole load, not
    // just its entry.
    for (const auto& p : j.at("nitroPlacementList")) {
      NitroPlacement placement;
      placement.trackName = p.at("trackName").get<std::string>();
      for (const auto& n : p.at("nitroPackages")) {
        NitroPackage package;
        package.nitroPickupPosition = {n.at("nitroPickupPosition").at("x").get<float>(),
                                       n.at("nitroPickupPosition").at("y").get<float>()};
        package.refill = n.at("refill").get<float>();
        placement.nitroPackages.push_back(package);
      }
      list.nitroPlacementList.push_back(std::move(placement));
    }
  } catch (const nlohmann::json::exception& e) {
    throw ZarnothUtils::FormatError(file.string() + ": " + e.what());
  }
  return list;
}

namespace {

// A glowing diamond, seen from the side, over a trigger deep enough to reach every start lane.
engine::Handle<engine::GameObject> MakePickup() {
  // Material and mesh are built on the first call and then shared by all pickups, so changing
  // either changes every pickup.
  static const engine::MaterialRef glow = [] {
    // The shaders are registered before the material asks for one by name.
    engine::RenderSystem::RegisterBuiltinShaders();
    auto m = std::make_shared<engine::Material>("Glimra/UnlitTransparent");
    m->name = "Nitro pickup";
    return m;
  }();
  static const engine::MeshRef diamond = [] {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Nitro pickup";
    const engine::Color edge{0.23f, 0.66f, 1.0f, 0.9f}, core{0.85f, 0.95f, 1.0f, 1.0f};
    mesh->SetVertices({{0, 0, 0}, {0, 1.4f, 0}, {0.9f, 0, 0}, {0, -1.4f, 0}, {-0.9f, 0, 0}});
    mesh->SetColors({core, edge, edge, edge, edge});
    // A fan of four triangles around vertex 0, the bright centre; the last one closes the ring
    // from vertex 4 back to vertex 1.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1});
    mesh->RecalculateBounds();
    return mesh;
  }();
  auto go = engine::GameObject::Create("NitroPickup");
  go->AddComponent<engine::MeshFilter>()->sharedMesh = diamond;
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(glow);
  auto* trigger = go->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  // The pickup stands in front of the track; the box reaches back through the sleds' lanes.
  trigger->Set({0, 0, 14}, {2.5f, 3.5f, 30});
  go->AddComponent<NitroPickup>();
  return go;
}

}  // namespace

void NitroTrackPlacementList::RegisterResources(const std::filesystem::path& contentDir) {
  const std::filesystem::path file = contentDir / "Race" / "NitroTrackPlacementList.json";
  // The path is captured by value because the loader runs after this function has returned.
  engine::Resources::RegisterData<NitroTrackPlacementList>(
      "Debug/NitroTrackPlacementList", [file]() -> std::shared_ptr<NitroTrackPlacementList> {
        try {
          return std::make_shared<NitroTrackPlacementList>(Load(file));
        } catch (const std::exception& e) {
          engine::Log::Error(e.what());
          return nullptr;
        }
      });
  engine::Resources::Register("Debug/NitroPickup", MakePickup);
}
