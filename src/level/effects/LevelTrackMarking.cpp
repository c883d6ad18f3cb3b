/*
 * Lays chains of marking tiles over stretches of the track and greys them according to the rider's
 * input. BuildTrackMarkings copies the template, sets type and sense, links later tiles to the
 * first and bends each tile to the track heights. At run time a tile passes its zone events to the
 * actions of the first tile, which holds the rider's trigger and the exit count and sets the grey
 * value through its children. Pictures load asynchronously, and the tile that asked for them keeps
 * the handles until it is destroyed.
 */
#include "level/effects/LevelTrackMarking.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/LevelServices.h"
#include "level/TrackData.h"
#include "level/builder/Level.h"
#include "level/builder/Prefab.h"

using engine::Color;
using engine::Vector3;

namespace {
// Halves to even (the default rounding mode).
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// ---------------------------------------------------------------- life cycle

void LevelTrackMarking::Awake() {
  LevelTrack::Awake();
  if (!collider) collider = GetComponent<engine::MeshCollider>();
  if (collider) collider->isTrigger = true;
  if (!GetComponent<engine::TriggerZoneEvents>()) gameObject().AddComponent<engine::TriggerZoneEvents>();
  // Runs on enter and on each stay event, so the colour follows the rider's input while he is
  // inside and not just at the moment he enters.
  OnZoneEnterAction = [this](engine::Collider& c) {
    UpdateRiderTrigger(c);
    if (riderTrigger()) UpdateColor();
  };
  // Zones are left one by one, so the rider is forgotten after as many exits as the chain has
  // tiles: with two children the first two exits keep him and the third clears him.
  OnZoneExitAction = [this] {
    exitCounter += 1;
    if (exitCounter >= static_cast<int32_t>(children.size()) + 1) {
      playerTrigger = nullptr;
      // Each pass through the chain counts its own exits; left standing, the count would
      // make every exit of a later pass forget the rider who is still inside.
      exitCounter = 0;
    }
  };
  // SetType looks its pictures up here, so a tile must have been through Awake before it is given
  // a type, or it gets none.
  markingTextures = {{MarkingType::green, greenTextures},
                     {MarkingType::LeanBack, leanBackTextures},
                     {MarkingType::LeanForward, leanForwardTextures},
                     {MarkingType::Brake, brakeTextures},
                     {MarkingType::Whip, whipTextures},
                     {MarkingType::Scrub, scrubTextures},
                     {MarkingType::Wheelie, wheelieTextures}};
}

void LevelTrackMarking::OnDestroy() {
  for (auto& load : loads_) load.Unload();
  loads_.clear();
}

// ---------------------------------------------------------------- type, sense, colour

void LevelTrackMarking::SetType(MarkingType type) {
  markingType = type;
  const auto pictures = markingTextures.find(type);
  const auto offset = markingOffsets.find(type);
  for (LevelTrackLayer* layer : trackLayers) {
    if (!layer) continue;
    const engine::MaterialRef shared = layer->renderer ? layer->renderer->sharedMaterial() : nullptr;
    // A layer without "_Lit" is skipped entirely: it gets neither the pictures nor the offset
    // below.
    if (!shared || !shared->HasProperty("_Lit")) continue;
    if (pictures != markingTextures.end()) {
      for (const auto& [key, property] :
           {std::pair{pictures->second.Item1, "_Lit"}, std::pair{pictures->second.Item2, "_Unlit"}}) {
        if (key.empty()) continue;
        auto load = LevelEffectTexture::Load(key);
        // Recorded before the active check, so OnDestroy unloads the texture even when no routine
        // was started to apply it.
        loads_.push_back(load);
        if (isActiveAndEnabled()) StartRoutine(SetWhenLoaded(layer, load, property));
      }
    }
    // The offset is added to the present position, so a second call with the same type would move
    // the layer again; BuildTrackMarkings calls this once for each copy.
    if (offset != markingOffsets.end())
      layer->transform().SetLocalPosition(layer->transform().localPosition() + offset->second);
  }
}

// The load and the property name are taken by value because the routine outlives the call that
// starts it; the lambda then refers to the copy held by the routine itself.
engine::Routine LevelTrackMarking::SetWhenLoaded(LevelTrackLayer* layer, LevelEffectTexture load,
                                                 std::string property) {
  auto loaded = [&load] { return load.IsLoaded(); };
  co_await engine::WaitUntil{loaded};
  // The layer may have been destroyed during the wait, so it is checked through a handle only now,
  // after resuming.
  engine::Handle<LevelTrackLayer> h(layer);
  auto texture = load.GetTexture();
  if (!h || !texture || !h->renderer) co_return;  // a failed load has been logged
  h->renderer->material()->SetTexture(property, texture);
}

void LevelTrackMarking::SetSense(SenseType sense) {
  senseType = sense;
  UpdateColor();
}

// Linked tiles return at once, because the first tile decides for the chain. A sense of None gives
// 0 without looking at the rider; Brake gives 0 while he brakes and 1 otherwise.
void LevelTrackMarking::UpdateColor() {
  if (HasParent()) return;
  const float value = senseType == SenseType::None ? noGrayColor : (IsDoingCorrectSense() ? noGrayColor : grayColor);
  SetGrayness(value);
}

void LevelTrackMarking::SetGrayness(float value) {
  for (LevelTrackLayer* layer : trackLayers) {
    if (!layer || !layer->renderer) continue;
    const engine::MaterialRef shared = layer->renderer->sharedMaterial();
    if (shared && shared->HasProperty("_gray")) layer->renderer->material()->SetFloat("_gray", value);
  }
  // Reaches the linked tiles directly, without their UpdateColor, which would return because they
  // have a parent.
  for (LevelTrackMarking* child : children) {
    engine::Handle<LevelTrackMarking> c(child);
    if (c) c->SetGrayness(value);
  }
}

// Keeps the rider's trigger and clears only the count, so exits made before a restart do not add
// to those after it.
void LevelTrackMarking::Reset() {
  UpdateColor();
  exitCounter = 0;
}

// Sets both directions of the link: the child's parent pointer sends events to the first tile, and
// the parent's child list carries the grey value and the number of exits to expect.
void LevelTrackMarking::SetLinkedParent(LevelTrackMarking* parent) {
  if (!parent) return;
  linkedParent = parent;
  parent->AddChild(this);
}

void LevelTrackMarking::AddChild(LevelTrackMarking* child) {
  if (!child) return;
  // The material of this tile's first layer goes to every layer of the child that has a renderer.
  if (!trackLayers.empty() && trackLayers[0] && trackLayers[0]->renderer)
    child->SetShader(trackLayers[0]->renderer->sharedMaterial());
  children.push_back(child);
}

void LevelTrackMarking::SetShader(const engine::MaterialRef& material) {
  for (LevelTrackLayer* layer : trackLayers)
    if (layer && layer->renderer) layer->renderer->SetSharedMaterial(material);
}

// No rider, or a trigger without input, counts as wrong, so UpdateColor greys a chain that asks
// for something. Lean back is read from leanLeft and lean forward from leanRight.
bool LevelTrackMarking::IsDoingCorrectSense() const {
  const PlayerTrackMarkerTrigger* trigger = riderTrigger();
  if (!trigger) return false;
  const auto input = trigger->GetPlayerInput();
  if (!input) return false;  // a trigger not yet set up for a player gives no input
  switch (senseType) {
    case SenseType::LeanBack:
      return input->leanLeft;
    case SenseType::LeanForward:
      return input->leanRight;
    case SenseType::Brake:
      return input->brake;
    case SenseType::None:
      break;
  }
  return true;
}

void LevelTrackMarking::UpdateRiderTrigger(engine::Collider& c) {
  // The first rider found is kept until the exit count clears him or his trigger is destroyed; a
  // second one entering meanwhile is ignored.
  if (riderTrigger()) return;
  playerTrigger = c.GetComponent<PlayerTrackMarkerTrigger>();
}

// ---------------------------------------------------------------- trigger events

void LevelTrackMarking::OnZoneEnter(engine::Collider& other) {
  if (!other.GetComponent<PlayerTrackMarkerTrigger>()) return;
  if (auto& enter = chain().OnZoneEnterAction) enter(other);
}

void LevelTrackMarking::OnZoneStay(engine::Collider& other) {
  if (!other.GetComponent<PlayerTrackMarkerTrigger>()) return;
  // Reports this tile's own type, while the colour is handled by the first tile of the chain.
  if (const auto& onStayInMarker = LevelServices::Get().onStayInMarker) onStayInMarker(markingType);
  if (auto& enter = chain().OnZoneEnterAction) enter(other);
}

void LevelTrackMarking::OnZoneExit(engine::Collider& other) {
  if (!other.GetComponent<PlayerTrackMarkerTrigger>()) return;
  if (auto& exit = chain().OnZoneExitAction) exit();
}

// ---------------------------------------------------------------- building

void LevelTrackMarking::AdjustMarkingTrackTile(
    const std::vector<std::vector<Vector3>>& verticesByLayer, const std::vector<float>& minZBoundsByLayer,
    const std::vector<float>& maxZBoundsByLayer, std::vector<std::vector<Vector3>>& newVerticesByLayer,
    const std::vector<std::vector<Color>>& vertexColorsByLayer, const std::vector<float>& backgroundElevations,
    const std::vector<float>& trackElevations, float collisionTileX, float colliderStepSizeX,
    std::vector<Vector3>& colliderVertices, std::vector<int>& colliderIndices) {
  // The bounds and the new vertices are indexed like verticesByLayer, so they need at least as
  // many entries; only the colours may be shorter, and a layer without them passes null.
  for (size_t l = 0; l < trackLayers.size() && l < verticesByLayer.size(); ++l) {
    LevelTrackLayer* layer = trackLayers[l];
    if (!layer || layer->meshes.empty() || !layer->meshFilter) continue;
    BendLayer(*layer, 0, verticesByLayer[l], minZBoundsByLayer[l], maxZBoundsByLayer[l], trackElevations,
              backgroundElevations, newVerticesByLayer[l],
              l < vertexColorsByLayer.size() ? &vertexColorsByLayer[l] : nullptr);
  }
  // The collision mesh takes its width across the track from the first layer's z bounds, or zero
  // when there are no layers.
  const float zmin = minZBoundsByLayer.empty() ? 0.0f : minZBoundsByLayer[0];
  const float zmax = maxZBoundsByLayer.empty() ? 0.0f : maxZBoundsByLayer[0];
  BuildCollisionMesh(trackElevations, colliderVertices, colliderIndices, colliderStepSizeX, collisionTileX, zmin, zmax);
}

std::vector<LevelTrackMarking*> LevelTrackMarkings::BuildMarkings(Level& level, const LevelTrackMarking& markingTile,
                                                                  const std::vector<TrackMarkingInfo>& infos,
                                                                  engine::Transform* parent) {
  std::vector<LevelTrackMarking*> all;
  for (const TrackMarkingInfo& info : infos) {
    auto chain = BuildTrackMarkings(level, markingTile, info.start, info.end, info.appearance, info.sense, parent);
    all.insert(all.end(), chain.begin(), chain.end());
  }
  return all;
}

std::vector<LevelTrackMarking*> LevelTrackMarkings::BuildTrackMarkings(Level& level, const LevelTrackMarking& tmpl,
                                                                       float startPosition, float endPosition,
                                                                       LevelTrackMarking::MarkingType type,
                                                                       LevelTrackMarking::SenseType sense,
                                                                       engine::Transform* parent) {
  const TrackData& track = *level.levelData->trackData;
  // Positions count from the start line, but track x begins a start extent earlier: with an extent
  // of 20, a start of 30 becomes x = 50.
  const float a = track.startExtentLength() + startPosition;
  const float b = track.startExtentLength() + endPosition;
  const float w = 2 * tmpl.trackBounds.extents.x;
  if (w < 0.1f) throw std::runtime_error("Track bounds are too small");

  const size_t layerCount = tmpl.trackLayers.size();
  std::vector<std::vector<Vector3>> vertices(layerCount), newVertices(layerCount);
  std::vector<std::vector<Color>> colors(layerCount);
  std::vector<float> minZ(layerCount, 0), maxZ(layerCount, 0);
  // The template's vertices are read once and serve as the unbent source for each tile. A layer
  // without a mesh keeps empty arrays and zero bounds.
  for (size_t l = 0; l < layerCount; ++l) {
    const LevelTrackLayer* layer = tmpl.trackLayers[l];
    if (!layer || layer->meshes.empty() || !layer->meshes[0]) continue;
    const engine::Mesh& mesh = *layer->meshes[0];
    vertices[l] = mesh.vertices();
    newVertices[l].assign(vertices[l].size(), Vector3());
    colors[l].assign(vertices[l].size(), Color::clear());
    minZ[l] = mesh.bounds().min().z;
    maxZ[l] = mesh.bounds().max().z;
  }

  // The cached heights lie 0.2 apart, so x times 5 is the index: x = 50 starts at sample 250.
  int t = RoundHalfEven(a * 5);
  // Rounded up so that the last tile covers the rest: 24 units with tiles of 10 need 3 tiles. An
  // end at or before the start gives no tiles and an empty result.
  const int count = static_cast<int>(std::ceil((b - a) / w));
  // Sample intervals per tile, 50 for a width of 10; the arrays below hold one more, since both
  // ends of the tile are sampled.
  const int u = RoundHalfEven(w / 0.2f);
  std::vector<LevelTrackMarking*> made;
  if (count < 1) return made;
  std::vector<TrackMaterialProportions> mix(static_cast<size_t>(u + 1));
  std::vector<float> background(static_cast<size_t>(u + 1)), heights(static_cast<size_t>(u + 1));
  const auto& cached = track.cachedHeights;
  const int last = static_cast<int>(cached.size()) - 1;
  const Vector3 tmplLocal = tmpl.transform().localPosition();

  LevelTrackMarking* first = nullptr;
  for (int r = 0; r < count; ++r) {
    auto copy = Prefab::Instantiate(tmpl.gameObject(), parent);
    if (!copy) break;
    copy->SetActive(true);
    auto* tile = copy->GetComponent<LevelTrackMarking>();
    if (!tile) {
      engine::Destroy(copy);
      break;
    }
    // Type and sense come before the link, since UpdateColor does nothing on a tile that already
    // has a parent.
    tile->SetType(type);
    tile->SetSense(sense);
    if (!first)
      first = tile;
    else
      tile->SetLinkedParent(first);
    copy->name = "MarkingTile";
    const float x0 = a + w * static_cast<float>(r);
    copy->transform().SetLocalPosition({x0, tmplLocal.y, tmplLocal.z});
    level.trackInstances.push_back(copy.Get());
    level.trackMarkers.push_back(tile);
    made.push_back(tile);

    for (int i = 0; i <= u; ++i) {
      const auto si = static_cast<size_t>(i);
      const float x = x0 + static_cast<float>(i) * 0.2f + 0.1f;
      mix[si] = track.GetMaterialProportions(x);
      background[si] = track.GetBackgroundElevation(x) + 0.01f;
      // Indices beyond the cache take its nearest end value, and an empty cache gives a flat 0.
      // The added 0.01 lifts the marking just above the track.
      heights[si] = last < 0 ? 0.01f : cached[static_cast<size_t>(std::clamp(t + i, 0, last))] + 0.01f;
    }
    // The first layer shows only the part of the tile before the stretch's end.
    if (!colors.empty()) {
      auto& c0 = colors[0];
      const int n = static_cast<int>(c0.size());
      for (int k = 0; k < n; ++k) {
        const float step = w / static_cast<float>(n);
        // Vertices are taken to run from the far end of the tile back to its start. With w = 10, n
        // = 4 and the stretch ending 5 into the tile, vertices 0 to 3 count as lying at 11.25,
        // 8.75, 6.25 and 3.75, so only the last stays white.
        const bool beyond = x0 + step * static_cast<float>(n - k) + 0.5f * step > b;
        c0[static_cast<size_t>(k)] = beyond ? Color::clear() : Color::white();
      }
    }
    // The trigger zone stops at the end of the stretch, although the tile's mesh keeps its full
    // width: for 24 units in tiles of 10, the third zone is 4 long.
    const float c = std::min(w, b - x0);
    const int steps = RoundHalfEven(c / 0.4f);
    // Sized for four vertices per cross-section and 18 indices per step: a length of 4 gives 10
    // steps, 44 vertices and 180 indices.
    std::vector<Vector3> colliderVertices(static_cast<size_t>(4 * (steps + 1)));
    std::vector<int> colliderIndices(static_cast<size_t>(18 * steps));
    tile->AdjustMarkingTrackTile(vertices, minZ, maxZ, newVertices, colors, background, heights, c, 0.4f,
                                 colliderVertices, colliderIndices);
    // Moves on by the intervals, not the sample count, so the next tile's first height is this
    // tile's last and the two meet without a step.
    t += u;
  }
  return made;
}
