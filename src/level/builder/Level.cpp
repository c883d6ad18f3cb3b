/*
 * Turns level data into a standing level and answers questions about it while it runs. Build
 * copies the data and starts BuildRoutine, which samples the track first, because lines,
 * background, track tiles, water and props all take their heights from those samples. Props come
 * last and feed propHeightData, which then raises the collision height map and serves the shadow,
 * material and respawn queries. The snow trace lives beside this as an array of floats mirrored
 * into a texture: the touch and append calls change both, and ApplyTrace uploads the result.
 */
#include "level/builder/Level.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "level/LevelObjects.h"
#include "level/LevelServices.h"
#include "level/builder/Batcher.h"
#include "level/builder/LapLine.h"
#include "level/builder/LevelCommons.h"
#include "level/builder/Prefab.h"
#include "level/builder/StartingLine.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/LevelEffects.h"
#include "level/effects/WeatherParticles.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {
// The lowest finite float, used as a mark for "no surface here" or "nothing hides this". Its
// negation is the starting value when a minimum is searched.
constexpr float kLowest = -3.4028235e38f;

// Uses the current rounding mode, which by default takes halves to the even neighbour: 2.5 gives 2
// and 3.5 gives 4.
float RoundHalfEven(float v) { return std::nearbyint(v); }

void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

void Level::Awake() {
  if (!effects) effects = GetComponent<LevelEffects>();
}

Batcher* Level::batcher() const { return GetComponent<Batcher>(); }

// ---------------------------------------------------------------- building

Tessolt::Promise<> Level::Build(const LevelData& newLevelData, bool buildPhysics, bool includeExtents) {
  Tessolt::Deferred<> deferred;
  gameObject().SetActive(true);
  levelData = std::make_shared<LevelData>(newLevelData);
  TrackData& track = *levelData->trackData;
  if (includeExtents) {
    track.AddExtents();
    // Caches read with the level that were sampled without these extents are dropped; those
    // sampled with them (the shipped ones) are kept, but the file's reader found their left
    // points on the track without extents.
    if (track.hasCache() && track.cachedHeightsStep > 0) {
      // The expected count is asked for after AddExtents, so it belongs to the lengthened track. A
      // cache with another count was sampled on a different length and cannot be indexed by
      // position any more.
      if (static_cast<int64_t>(track.cachedHeights.size()) != track.SampleCountFor(track.cachedHeightsStep))
        track.InvalidateCache();
      else
        track.RebuildCachedTrackPoints();
    }
  }
  // Cleared before the routine starts, since its first height map reads these heights and would
  // otherwise carry the props of the last build. BuildProps fills them again.
  propHeightData.Clear();
  track.GenerateTrackMaterialMap(2);
  // The level, the flag and the deferred are parameters and not captures. A coroutine keeps its
  // parameters in its own frame, while captures would die with this lambda when Build returns,
  // before the routine has finished.
  auto routine = [](Level* self, bool physics, Tessolt::Deferred<> d) -> engine::Routine {
    try {
      co_await self->BuildRoutine(physics);
    } catch (const std::exception& e) {
      // A failed build must not leave its caller waiting for ever.
      self->isBuilding = false;
      engine::Log::Error(std::string("Level build failed: ") + e.what());
      // The routine leaves right after rejecting, so the Resolve below is reached by successful
      // builds only.
      d.Reject(std::string(e.what()));
      co_return;
    }
    d.Resolve();
  };
  StartRoutine(routine(this, buildPhysics, deferred));
  return deferred.Promise();
}

// Runs the build in order, giving up the frame between the heavy steps. While isBuilding is set,
// UpdateEnabled does nothing. A SetEnabled call in that time still stores its value, which new
// tiles take on and the last step applies to the rest.
engine::Routine Level::BuildRoutine(bool buildPhysics) {
  // 1. Variation, settings, caches.
  const std::string variation = levelData->meta && levelData->meta->environmentVariation
                                    ? *levelData->meta->environmentVariation
                                    : std::string(LevelEffects::defaultVariation);
  // A variation the effects do not know falls back to the default one, so the current setting that
  // BakeRampTexture reads is a known one.
  if (effects)
    effects->SetCurrentVariation(effects->HasVariation(variation) ? variation : LevelEffects::defaultVariation);
  const auto& trackDetailsSetting = LevelServices::Get().trackDetails;
  // Without a setting callback the detail is the largest int, which BuildTrack clamps to the last
  // mesh of each layer.
  const int trackDetails = trackDetailsSetting ? trackDetailsSetting() : std::numeric_limits<int>::max();
  isBuilding = true;
  isBatched = false;
  TrackData& track = *levelData->trackData;
  // A track that comes with its caches (a level file's, sampled as this build samples, see
  // Build) brings its background profile too: rebuilding it from the same heights gives the
  // same samples and would be most of the build's work.
  const bool cacheRead = track.hasCache();
  if (!cacheRead) co_await track.BuildCacheRoutine(vertexSpacing);

  // 2. Water, background, slope; variation textures.
  track.BuildCachedWaterHeights();
  // The background profile is also rebuilt when its sample count differs from that of the heights,
  // even if the caches were read with the level.
  if (!cacheRead || track.cachedBackgroundHeights.size() != track.cachedHeights.size()) track.BuildBackgroundHeights();
  trackSlope = track.GenerateSlopeMap();
  if (effects) co_await effects->LoadVariationTextures(variation);

  // 3. Lighting ramp.
  rampTexture = BakeRampTexture();
  co_await engine::NextFrame{};

  // 4. Collision height map.
  if (buildPhysics) UpdateHeightMap(track);
  co_await engine::NextFrame{};

  // 5. Lines and background.
  const float baseOffset = BaseOffset();
  BuildLines();
  BuildLayers(*levelData, baseOffset);
  co_await engine::NextFrame{};

  // 6. Track, props, variation; done.
  BuildTrack(*levelData, trackDetails, rampTexture);
  BuildProps(*levelData);
  if (effects) effects->ApplyVariationTextures(*this);
  // Must be cleared before the next call, because UpdateEnabled returns at once while a build is
  // running.
  isBuilding = false;
  UpdateEnabled();
}

// Bakes the lighting ramp into a texture one pixel wide and 512 high, where row i holds the colour
// at i / 511, so both ends of the ramp are hit exactly. The texture is made once and refilled on
// later builds, so materials that hold it see the new colours.
engine::TextureRef Level::BakeRampTexture() {
  Color overlay = Color::white();
  bool overlayOn = false;
  const LevelEffects::Setting* setting = effects ? &effects->currentSetting() : nullptr;
  if (setting && setting->hasFog) {
    overlay = setting->trackFogColor();
    overlayOn = setting->fog.applyFogToTrack;
  }
  if (!rampTexture) {
    rampTexture = std::make_shared<engine::Texture2D>(1, 512, false);
    rampTexture->name = "rampTexture";
    rampTexture->SetWrapMode(engine::TextureWrapMode::Clamp);
  }
  // Overlay blend per channel: dark values are multiplied, light ones screened. A fog channel of
  // 0.5 changes nothing; one of 1 turns 0.25 into 0.5 and 0.75 into 1. The ramp's alpha is kept.
  auto overlayChannel = [](float a, float b) { return a < 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b); };
  for (int i = 0; i < 512; ++i) {
    const float t = std::clamp(static_cast<float>(i) / 511.0f, 0.0f, 1.0f);
    Color c = setting ? setting->lighting.ramp.Evaluate(t) : Color::white();
    if (overlayOn)
      c = Color(overlayChannel(c.r, overlay.r), overlayChannel(c.g, overlay.g), overlayChannel(c.b, overlay.b), c.a);
    rampTexture->SetPixel(0, i, c);
  }
  rampTexture->Apply();
  return rampTexture;
}

// Samples the ground every vertexSpacing, rounding up so that the last sample lies at or past the
// track's end: length 10 with spacing 4 gives four samples, at 0, 4, 8 and 12. A prop can raise a
// sample but not lower it. The routine's call sees the bare track; the one in BuildProps includes
// the props.
void Level::UpdateHeightMap(TrackData& track) {
  const auto n = static_cast<size_t>(std::ceil(track.totalTrackLength() / vertexSpacing)) + 1;
  std::vector<float> samples(n);
  for (size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) * vertexSpacing;
    const float g = track.GetCachedElevation(x);
    float h = g;
    float prop;
    if (propHeightData.CheckPropHeights(x, g, prop)) h = std::max(g, prop);
    samples[i] = h;
  }
  heightMap.SetHeightData(samples, 0, 0, 1);
  heightMap.scale = level::Vec2(0.461574f, 2.30787f);
}

// How far the background must shift to meet the track's lowest point. With a baseline of -2, a
// track down to -5 gives -3, while one that stays above the baseline gives 0 unless
// alwaysSnapToBaseline is set.
float Level::BaseOffset() const {
  const float lowest = levelData->trackData->lowestHeight;
  return (alwaysSnapToBaseline || lowest < baseLine) ? lowest - baseLine : 0.0f;
}

// Places the start and finish lines and makes one copy of the lap line for each lap. The copies of
// the last build are destroyed first; the template itself is kept and hidden for the next build.
void Level::BuildLines() {
  for (LapLine* l : lapLines)
    if (l) engine::Destroy(l->gameObject());
  lapLines.clear();
  const TrackData& track = *levelData->trackData;
  if (startingLine) {
    auto& t = startingLine->transform();
    const Vector3 p = t.localPosition();
    const float x = track.startExtentLength();
    t.SetLocalPosition({x, p.y + track.GetCachedElevation(x), p.z});
  }
  AddBillboardPlacer(track.startExtentLength());
  if (finishLine) {
    auto& t = finishLine->transform();
    const float x = levelData->finishLineWorldPosition();
    // Positioned before Init, which samples the ground under the line's world position.
    t.SetLocalPosition({x, track.GetCachedElevation(x), t.localPosition().z});
    finishLine->Init(*this);
  }
  if (lapLine) {
    for (int k = 0; k < track.laps; ++k) {
      const float x = levelData->GetNextLapLinePositionX(k - 1);
      auto copy = Prefab::Instantiate(lapLine->gameObject(), &transform());
      if (!copy) break;
      copy->name = fmt::format("Lap Line {0}", k);
      // The template is switched off once the copies are made, so on a rebuild they come from a
      // hidden object and are switched on here.
      copy->SetActive(true);
      auto& t = copy->transform();
      t.SetLocalPosition({x, track.GetCachedElevation(x), t.localPosition().z});
      auto* line = copy->GetComponent<LapLine>();
      if (line) {
        line->Init(*this);
        lapLines.push_back(line);
      }
    }
    lapLine->gameObject().SetActive(false);
  }
}

// Keeps at most one placer per level: the old one is destroyed before a new one is made, and the
// handle stays empty if the resource is not registered.
void Level::AddBillboardPlacer(float startX) {
  // Registered by the game; a level built without it (tools, tests) has no billboards.
  constexpr const char* kPlacer = "Ads/TrackBillboardPlacer";
  if (billboardPlacer_) engine::Destroy(billboardPlacer_.Get());
  billboardPlacer_ = {};
  if (!engine::Resources::Has(kPlacer)) return;
  billboardPlacer_ = engine::Resources::Instantiate(kPlacer, &transform());
  if (!billboardPlacer_) return;
  // At the start line, a little behind the track's far edge.
  constexpr float kBehindFarEdge = 2.0f;
  billboardPlacer_->transform().SetLocalPosition({startX, 0, 0});
  // The local position has set x and y. The depth is then replaced in world space, because that is
  // where the track tile's far edge is worked out.
  Vector3 at = billboardPlacer_->transform().position();
  if (trackTile) at.z = trackTile->transform().position().z + trackTile->trackBounds.max().z + kBehindFarEdge;
  billboardPlacer_->transform().SetPosition(at);
}

namespace {
// A background tile is laid as wide as its ground band (its bendable meshes), so neighbouring
// bands meet; props such as trees may reach past the band and would leave gaps between them.
float PlacementWidth(const LevelTile& tile) {
  bool any = false;
  engine::Bounds band;
  for (auto* r : tile.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->GetComponent<LevelBendableMesh>()) continue;
    // The first box is assigned and not added, since growing the default box would take that box
    // in as well.
    if (!any)
      band = r->bounds();
    else
      band.Encapsulate(r->bounds());
    any = true;
  }
  // Without any bendable mesh the whole tile's bounds give the width.
  return (any ? band : tile.bounds()).size().x;
}
}  // namespace

// Fills each layer with copies of its template tiles, from before the track's start to past its
// end, then adjusts them to the ground. One random source, seeded by the level, serves both the
// choice of sequences and Adjust, so the same level looks the same each time; an extra draw
// anywhere shifts all that follow.
void Level::BuildLayers(const LevelData& data, float baseOffset) {
  LevelRandom random(data.seed());
  const float fov = raceCamera && raceCamera->camera() ? raceCamera->camera()->fieldOfView : 60.0f;
  const float total = data.trackData->totalTrackLength();
  for (Layer& layer : layers) {
    float depth = 0.0f;
    for (auto& seq : layer.sequences) {
      for (LevelTile* tile : seq.tiles) {
        if (!tile) continue;
        // The farthest renderer of the layer's templates sets its depth. It is read before the
        // templates are hidden, and hidden children are searched too.
        for (auto* r : tile->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
          depth = std::max(depth, r->transform().position().z);
        tile->gameObject().SetActive(false);
      }
    }
    // The height a camera sees at that depth, used as the run-over at both ends. Depth 100 and a
    // view of 60 degrees give 2 * 100 * 0.577, about 115 units.
    const float reach = 2.0f * depth * std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    for (LevelTile* t : layer.tiles)
      if (t) engine::Destroy(t->gameObject());
    layer.tiles.clear();
    // A disabled layer leaves only here, after its templates have been hidden and its old tiles
    // destroyed.
    if (!layer.enabled) continue;

    float totalWeight = 0;
    for (auto& s : layer.sequences) totalWeight += s.weight;
    std::vector<TileSequence*> sequences;
    for (auto& s : layer.sequences) sequences.push_back(&s);
    float f = -reach;
    TileSequence* current = nullptr;
    size_t k = 0;
    int missingPicks = 0;
    while (f <= total + reach && !sequences.empty()) {
      if (!current || k >= current->tiles.size()) {
        // Weighted pick: with weights 1 and 3, a draw of 0.2 gives u = 0.8 and takes the first;
        // 0.6 gives 2.4, which less 1 is 1.4 and takes the second. Starting from the last sequence
        // covers rounding that leaves u just above every weight. A picked sequence is laid to its
        // end before the next draw.
        float u = totalWeight * random.NextFloat();
        current = sequences.back();
        for (TileSequence* s : sequences) {
          if (u <= s->weight) {
            current = s;
            break;
          }
          u -= s->weight;
        }
        k = 0;
        if (current->tiles.empty()) {
          engine::Log::Error(fmt::format("Sequence {0} is missing meshes", current->name));
          current = nullptr;
          // An empty sequence does not move f on, so without this limit a layer whose sequences
          // are all empty would loop for ever. A usable pick resets the count.
          if (++missingPicks >= 100) break;
          continue;
        }
      }
      missingPicks = 0;
      LevelTile* tmpl = current->tiles[k];
      engine::Transform* parent = tmpl->transform().parent();
      auto copy = Prefab::Instantiate(tmpl->gameObject(), parent);
      if (!copy) break;
      auto& t = copy->transform();
      const Vector3 lp = tmpl->transform().localPosition();
      t.SetLocalPosition({f, lp.y, lp.z});
      // Switched on while its width is measured, then set to the level's own state.
      copy->SetActive(true);
      auto* tile = copy->GetComponent<LevelTile>();
      const float width = tile ? PlacementWidth(*tile) : 0.0f;
      copy->SetActive(m_isEnabled);
      if (tile) layer.tiles.push_back(tile);
      // A tile without width would never move the placement on.
      f += std::max(width, 0.5f);
      ++k;
    }
    // Adjusting waits until the whole layer has been placed. The seam normals are handed from tile
    // to tile, so the tiles must be visited in the order they were laid.
    LevelTile::SeamNormals normals;
    for (LevelTile* tile : layer.tiles) {
      tile->gameObject().SetActive(true);
      tile->Adjust(random, *this, baseOffset, normals);
      tile->gameObject().SetActive(m_isEnabled);
    }
  }
  // Needs the adjusted meshes of all layers, as it compares their final world heights with the
  // camera's lines of sight.
  TrimHiddenBandBottoms(data);
}

namespace {
// The lowest height at (x, z) that a camera within reach (at most `height` above the track
// under it, at `cameraZ`, anywhere over the track) sees over the track's edge at `edgeZ`;
// kLowest when some camera's line of sight passes beside the track or over water (from the
// track's front at `nearZ` to that edge), where nothing hides it.
class TrackSight {
 public:
  TrackSight(const TrackData& track, float nearZ, float edgeZ, float cameraZ, float height)
      : track_(track),
        nearZ_(nearZ),
        edgeZ_(edgeZ),
        cameraZ_(cameraZ),
        height_(height),
        end_(track.totalTrackLength()) {
    // Two samples more than the length needs, so that the sample after the last whole step exists
    // when Water looks at both neighbours: length 10 gives 22 samples, up to 10.5.
    water_.resize(static_cast<size_t>(std::max(0.0f, end_) / kWaterStep) + 2);
    for (size_t i = 0; i < water_.size(); ++i)
      water_[i] = track.GetMaterial(static_cast<float>(i) * kWaterStep) == TrackMaterial::Water;
  }

  // Worked out on a grid of half units along x (rounded down, where the cut is made lower).
  float LowestSeen(float x, float z) {
    // An x of 7.8 has key 15 and is worked out at 7.5. The depth is compared exactly, so points
    // share a result only when their z is the same float.
    const auto key = std::pair<long, float>(std::lround(std::floor(x * 2.0f)), z);
    auto [it, fresh] = memo_.try_emplace(key, 0.0f);
    if (fresh) it->second = Work(static_cast<float>(key.first) * 0.5f, z);
    return it->second;
  }

 private:
  static constexpr float kWaterStep = 0.5f;
  // Between camera places a unit or two apart the lowest line moves by less than the margin.
  static constexpr float kCameraStep = 2.0f;
  bool Water(float x) const {
    // Turns away negative and NaN positions before the cast to an unsigned index.
    if (!(x >= 0.0f)) return false;
    const auto i = static_cast<size_t>(x / kWaterStep);
    // Both neighbours of the sample: a pool's edge between them counts.
    return (i < water_.size() && water_[i]) || (i + 1 < water_.size() && water_[i + 1]);
  }
  // Draws a line from each possible camera place over the track's far edge to depth z and keeps
  // the lowest. With the camera at z -10, the edge at 10 and the point at 50, k is 60 / 20 = 3; a
  // camera at height 20 over an edge at 5 then sees down to 20 + (5 - 20) * 3 = -25. It needs z
  // beyond the edge and the edge beyond the camera, which the caller checks.
  float Work(float x, float z) const {
    const float distance = z - cameraZ_;
    const float k = distance / (edgeZ_ - cameraZ_);  // how much farther than the edge the point is
    // Cameras that can have the point in view: even a wide view sees at most its distance aside.
    const float from = std::max(0.0f, x - distance), to = std::min(end_, x + distance);
    if (from > to) return kLowest;
    float lowest = -kLowest;
    // The last step is cut to land on the far limit: from 0 to 5 the cameras stand at 0, 2, 4 and
    // 5.
    for (float xc = from;; xc = std::min(xc + kCameraStep, to)) {
      // Where this line of sight crosses the edge's depth: from a camera at 0 to a point at 30
      // with k = 3, that is 10. Off either end of the track nothing blocks the view.
      const float edgeX = xc + (x - xc) / k;
      if (edgeX < 0.0f || edgeX > end_) return kLowest;
      // Water is drawn see-through: a line of sight over a pool hides nothing.
      const float nearX = xc + (x - xc) * (nearZ_ - cameraZ_) / distance;
      // Water is tested at the track's front, its middle and its far edge along the line.
      if (Water(nearX) || Water(0.5f * (nearX + edgeX)) || Water(edgeX)) return kLowest;
      const float cy = track_.GetCachedElevation(xc) + height_;
      lowest = std::min(lowest, cy + (track_.GetCachedElevation(edgeX) - cy) * k);
      if (xc >= to) break;
    }
    return lowest;
  }

  const TrackData& track_;
  float nearZ_, edgeZ_, cameraZ_, height_, end_;
  std::vector<bool> water_;
  std::map<std::pair<long, float>, float> memo_;
};
}  // namespace

Level::CameraSight Level::CameraSight::Of(const engine::Camera& cam) {
  return {cam.transform().position(), cam.transform().rotation(), cam.fieldOfView, cam.aspect(), cam.orthographic};
}

float Level::ViewHiddenBelow(const engine::Camera& cam) const { return ViewHiddenBelow(CameraSight::Of(cam)); }

// Returns the share of the view's height, from the bottom up, in which the track hides everything
// behind its far edge. Zero means that nothing can be counted as hidden, and the cases this method
// cannot judge return it: no track, an orthographic camera, a camera not in front of the track, a
// track end or water in reach.
float Level::ViewHiddenBelow(const CameraSight& cam) const {
  if (cam.orthographic || !trackTile || !levelData || !levelData->trackData) return 0.0f;
  const TrackData& track = *levelData->trackData;
  const float step = track.cachedHeightsStep;
  if (!(step > 0.0f)) return 0.0f;
  const float edgeZ = trackTile->transform().position().z + trackTile->trackBounds.max().z;
  const float nearZ = trackTile->transform().position().z + trackTile->trackBounds.min().z;
  const Vector3 c = cam.position;
  if (!(nearZ > c.z)) return 0.0f;
  const Vector3 up = cam.rotation * Vector3::up();
  const Vector3 forward = cam.rotation * Vector3::forward();
  const float tanV = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  // Every line of sight below the cut meets the far edge within this reach of the camera (a
  // generous bound, also for a pitched view).
  const float reach = (edgeZ - c.z) * tanV * cam.aspect * 1.5f + 2.0f;
  const float x0 = c.x - reach, x1 = c.x + reach;
  if (x0 < 0.0f || x1 > track.totalTrackLength()) return 0.0f;
  // The track's lowest top in reach (its heights are straight between samples); water is
  // drawn see-through, so a pool in reach hides nothing.
  float lowest = std::min(track.GetCachedElevation(x0), track.GetCachedElevation(x1));
  // The two ends were sampled above; this walks the cached sample positions between them, where a
  // straight-lined profile has its low points.
  for (float x = std::ceil(x0 / step) * step; x < x1; x += step) lowest = std::min(lowest, track.GetCachedElevation(x));
  // Runs half a unit past x1 and clamps, so x1 itself is tested too: from 0 to 1.2 it looks at 0,
  // 0.5, 1 and 1.2.
  for (float x = x0; x <= x1 + 0.5f; x += 0.5f)
    if (track.GetMaterial(std::min(x, x1)) == TrackMaterial::Water) return 0.0f;
  // The front face hangs 40 units under the top: the view's bottom must meet it above that.
  constexpr float kMargin = 0.5f, kFrontDepth = 40.0f;
  // Direction of the view's lowest line. From a camera at height 10, a slope of -1 meets a front
  // face 30 units away at -20. With the lowest top at 0 the limit is -35, so that view passes.
  const Vector3 bottom = forward - up * tanV;
  if (bottom.z > 0.0f && c.y + bottom.y * (nearZ - c.z) / bottom.z < lowest - kFrontDepth + 5.0f) return 0.0f;
  // A line of sight under the far edge's lowest point has met the track's top or its front.
  const Vector3 rel = Vector3(c.x, lowest - kMargin, edgeZ) - c;
  const float depth = Vector3::Dot(rel, forward);
  if (!(depth > 0.0f)) return 0.0f;
  // Projects the edge point to the range -1 at the bottom to 1 at the top: 5 below the axis at
  // depth 20 with tanV 0.5 gives -0.5, which the next line turns into 0.25.
  const float ndc = Vector3::Dot(rel, up) / depth / tanV;
  return std::clamp((ndc + 1.0f) * 0.5f, 0.0f, 1.0f);
}

// Raises the lower vertices of the background's ground meshes to just under the lowest line that a
// race camera can see over the track. Vertices move only upwards and only along their own column,
// so the visible outline stays as it is.
void Level::TrimHiddenBandBottoms(const LevelData& data) {
  if (!raceCamera || !trackTile || !data.trackData) return;
  const TrackData& track = *data.trackData;
  // The track's far edge, the back of its tiles' box (the tiles lie at the template's z): the
  // opaque top runs from the front face to it (over pools at the water's level), so a line of
  // sight below the track there has met the top or the front face.
  const float edgeZ = trackTile->transform().position().z + trackTile->trackBounds.max().z;
  const float nearZ = trackTile->transform().position().z + trackTile->trackBounds.min().z;
  const float cameraZ = raceCamera->maxZ;
  if (!(nearZ > cameraZ)) return;
  const float height = std::max(raceCamera->maxHeightAboveTrack, 0.0f);
  TrackSight sight(track, nearZ, edgeZ, cameraZ, height);
  // Below the lowest line seen, by this much: the cut is straight between columns of the band.
  constexpr float kMargin = 1.5f;
  constexpr float kColumnReach = 2.5f;
  for (Layer& layer : layers) {
    for (LevelTile* tile : layer.tiles) {
      if (!tile) continue;
      for (auto* bendable : tile->gameObject().GetComponentsInChildren<LevelBendableMesh>(true)) {
        auto* filter = bendable->meshFilter ? bendable->meshFilter : bendable->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Vector3 P = bendable->transform().position();
        const engine::MeshRef mesh = filter->sharedMesh;
        std::vector<Vector3> v = mesh->vertices();
        if (v.empty()) continue;
        // The top of each column (vertices of one x and z): a cut vertex slides up towards it.
        std::map<std::pair<long, long>, size_t> tops;
        // Rounds x and z to steps of epsilon, so vertices of one column match despite small float
        // differences.
        auto key = [](const Vector3& p) {
          return std::pair<long, long>(std::lround(p.x / LevelTile::epsilon), std::lround(p.z / LevelTile::epsilon));
        };
        for (size_t i = 0; i < v.size(); ++i) {
          auto [it, fresh] = tops.try_emplace(key(v[i]), i);
          if (!fresh && v[i].y > v[it->second].y) it->second = i;
        }
        std::vector<Color> colors = mesh->colors();
        std::vector<Vector3> normals = mesh->normals();
        std::vector<engine::Vector2> uv = mesh->uv(0);
        bool changed = false;
        for (size_t i = 0; i < v.size(); ++i) {
          // The lookup stays valid during the loop because a cut changes only y, which is not part
          // of the key. The top vertex is never moved, so each span is measured to a fixed point.
          const size_t top = tops[key(v[i])];
          if (top == i) continue;
          // Adds the position alone, so it holds for meshes that are neither rotated nor scaled.
          const Vector3 w = P + v[i];
          if (!(w.z > edgeZ)) continue;
          float cut = -kLowest;
          // Takes the lowest of three places, as the mesh edge to the next column must stay hidden
          // too. If any one of them has an open view, the vertex is left alone.
          for (float dx : {-kColumnReach, 0.0f, kColumnReach}) cut = std::min(cut, sight.LowestSeen(w.x + dx, w.z));
          if (cut == kLowest) continue;
          cut -= kMargin;
          const float span = v[top].y - v[i].y;
          if (!(w.y < cut) || !(span > 0)) continue;
          // Share of the way up to the column's top: a vertex at -30 with the cut at -12 and the
          // top at -6 gives 18 / 24 = 0.75 and ends at -12. The limit of 1 stops it at the top.
          const float t = std::min((cut - w.y) / span, 1.0f);
          v[i].y += span * t;
          // Colour, normal and texture coordinates move by the same share, so the shortened face
          // looks as it did at that height. Each is skipped if the mesh does not carry it for
          // every vertex.
          if (colors.size() == v.size()) {
            const Color a = colors[i], b = colors[top];
            colors[i] =
                Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
          }
          if (normals.size() == v.size()) normals[i] = Vector3::Lerp(normals[i], normals[top], t).normalized();
          if (uv.size() == v.size()) uv[i] = engine::Vector2::Lerp(uv[i], uv[top], t);
          changed = true;
        }
        if (!changed) continue;
        auto own = filter->mesh();
        own->SetVertices(std::move(v));
        if (!colors.empty()) own->SetColors(std::move(colors));
        if (!normals.empty()) own->SetNormals(std::move(normals));
        if (!uv.empty()) own->SetUVs(0, std::move(uv));
        own->RecalculateBounds();
      }
    }
  }
}

// Lays copies of the track tile along the whole track and bends each to the sampled heights,
// noting on the way where water begins and ends. The template is set up first and hidden again
// afterwards; the copies, trace texture and water of an earlier build are replaced.
void Level::BuildTrack(const LevelData& data, int trackDetails, const engine::TextureRef& ramp) {
  for (GameObject* go : trackInstances)
    if (go) engine::Destroy(go);
  trackInstances.clear();
  trackMarkers.clear();  // destroyed with the track instances
  // The water of an earlier build goes too, or a rebuilt level would draw it twice.
  for (GameObject* go : waterObjects_)
    if (go) engine::Destroy(go);
  waterObjects_.clear();
  waterPoints_.clear();
  if (!trackTile) return;
  const TrackData& track = *data.trackData;
  const float w = 2.0f * trackTile->trackBounds.extents.x;
  trackTile->gameObject().SetActive(false);
  // Guards the divisions by w below and keeps a tiny width from asking for a flood of tiles. The
  // exception ends the routine and rejects Build's promise.
  if (w < 0.1f) throw std::runtime_error("Track bounds are too small");

  if (trackBlend && trackTile->renderer) trackTile->renderer->SetSharedMaterial(trackBlend);
  trackTile->SetRampTexture(ramp);
  // The trace texture must exist before the next line hands it to the material, and the material
  // must be complete before the template is copied.
  MakeTraceTexture();
  trackTile->SetTraceMaskTextureToTrackMaterial(traceTexture, 1.0f / track.totalTrackLength(), *this);
  trackTile->SetTrackSizeToTrackMaterial(*this);
  trackTile->gameObject().SetActive(true);

  const size_t layerCount = trackTile->trackLayers.size();
  std::vector<std::vector<Vector3>> vertices(layerCount), newVertices(layerCount);
  std::vector<std::vector<Color>> colors(layerCount);
  std::vector<float> minZ(layerCount, 0), maxZ(layerCount, 0);
  for (size_t l = 0; l < layerCount; ++l) {
    LevelTrackLayer* layer = trackTile->trackLayers[l];
    if (layer->meshes.empty()) continue;
    // Picks the mesh for the wanted detail, layer by layer: with three meshes, 7 becomes 2 and -1
    // becomes 0.
    const int d = std::min(static_cast<int>(layer->meshes.size()) - 1, std::max(trackDetails, 0));
    const engine::MeshRef& mesh = layer->meshes[static_cast<size_t>(d)];
    vertices[l] = mesh->vertices();
    // Working buffers, sized once here and handed to each tile in turn.
    newVertices[l].assign(vertices[l].size(), Vector3());
    colors[l].assign(vertices[l].size(), Color());
    minZ[l] = mesh->bounds().min().z;
    maxZ[l] = mesh->bounds().max().z;
  }

  // The extra tile makes up for rounding down: length 105 and width 10 round 10.5 to 10, and 11
  // tiles cover 110.
  const int count = static_cast<int>(RoundHalfEven(track.totalTrackLength() / w)) + 1;
  // Sample steps per tile. The arrays hold one more, so the last sample of a tile is the first of
  // the next one and neighbours meet at the same height.
  const int u = static_cast<int>(RoundHalfEven(w / vertexSpacing));
  std::vector<TrackMaterialProportions> mix(static_cast<size_t>(u + 1));
  std::vector<float> trackHeights(static_cast<size_t>(u + 1)), surfaceHeights(static_cast<size_t>(u + 1)),
      backgroundHeights(static_cast<size_t>(u + 1));
  // One column per collider step while x <= w; sized from the same walk that fills them, so
  // no width leaves a column without room.
  const int columns = LevelTrack::CollisionColumnCount(w, colliderStep);
  // Four vertices for each column and six triangles for each gap between two columns.
  std::vector<Vector3> colliderVertices(static_cast<size_t>(4 * columns));
  std::vector<int> colliderIndices(static_cast<size_t>(18 * std::max(columns - 1, 0)));

  const auto& cached = track.cachedHeights;
  const size_t last = cached.empty() ? 0 : cached.size() - 1;
  // Kept across tiles, so a pool that crosses a seam is noted as one stretch.
  bool inWater = false;
  const Vector3 tmplLocal = trackTile->transform().localPosition();
  engine::Transform* parent = trackTile->transform().parent();
  for (int t = 0; t < count; ++t) {
    const float x0 = w * static_cast<float>(t);
    auto copy = Prefab::Instantiate(trackTile->gameObject(), parent);
    if (!copy) break;
    copy->transform().SetLocalPosition({x0, tmplLocal.y, tmplLocal.z});
    trackInstances.push_back(copy.Get());
    for (int i = 0; i <= u; ++i) {
      const auto si = static_cast<size_t>(i);
      const float x = x0 + static_cast<float>(i) * vertexSpacing + 0.1f;
      mix[si] = track.GetMaterialProportions(x);
      backgroundHeights[si] = track.GetBackgroundElevation(x);
      // Index into the whole track's samples, held at the last one because the final tile can
      // reach past the end.
      const size_t sample = std::min(static_cast<size_t>(t) * static_cast<size_t>(u) + si, last);
      trackHeights[si] = cached.empty() ? 0.0f : cached[sample];
      const bool water = track.GetMaterial(x) == TrackMaterial::Water;
      const float surface = water ? track.GetWaterSurfaceLevel(x) : kLowest;
      // Water material alone is not enough: the ground must also lie below the surface, with 0.01
      // to spare. Elsewhere the surface is the track itself.
      const bool flooded = water && trackHeights[si] < surface + 0.01f;
      surfaceHeights[si] = flooded ? surface : trackHeights[si];
      // Points are stored in pairs, an entry and then an exit, and BuildWater relies on that
      // order. The exit is taken 0.2 back, where the surface level is asked for again.
      if (flooded && !inWater) waterPoints_.push_back({x, surface});
      if (!flooded && inWater) waterPoints_.push_back({x - 0.2f, track.GetWaterSurfaceLevel(x - 0.2f)});
      inWater = flooded;
    }
    if (auto* tile = copy->GetComponent<LevelTrack>())
      tile->AdjustTrackTile(std::max(trackDetails, 0), vertices, minZ, maxZ, newVertices, colors, mix, w, colliderStep,
                            backgroundHeights, trackHeights, surfaceHeights, colliderVertices, colliderIndices);
    copy->SetActive(m_isEnabled);
  }
  // The depth range of the first layer's mesh decides how far the water reaches from front to
  // back.
  BuildWater(waterPoints_, minZ.empty() ? 0.0f : minZ[0], maxZ.empty() ? 0.0f : maxZ[0]);
  trackTile->gameObject().SetActive(false);
  // The track's colliders stand now: the finish effects drop onto them.
  if (finishLineFX) finishLineFX->AdjustPositionAccordingToGround();
}

// Makes one tile for each pair of points: a middle part in the opaque batch and a strip 2.5 wide
// at each end in the transparent one. Texture coordinates are lengths divided by the depth D, so
// the pattern keeps its scale. For L = 20 and D = 10, e is 0.25 and A is 2, and the middle runs
// from 0.25 to 1.75.
void Level::BuildWater(const std::vector<level::Vec2>& points, float zNear, float zFar) {
  if (points.size() < 2) return;
  auto water = GameObject::Create("Water");
  water->transform().SetParent(&transform(), false);
  water->transform().SetPosition(Vector3::zero());
  // Only the root is remembered; the pool tiles hang below it and go with it on a rebuild.
  waterObjects_.push_back(water.Get());
  const float D = zFar - zNear;
  const float e = D != 0 ? 2.5f / D : 0.0f;
  auto makeMesh = [](std::string name, std::vector<Vector3> v, std::vector<int> tris, std::vector<engine::Vector2> uv) {
    auto m = std::make_shared<engine::Mesh>(std::move(name));
    m->SetVertices(std::move(v));
    m->SetUVs(0, std::move(uv));
    m->SetTriangles(std::move(tris));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
  };
  auto child = [&](GameObject& parentTile, const char* name, engine::MaterialRef mat, engine::MeshRef mesh,
                   bool transparent) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(&parentTile.transform(), false);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    if (mat) r->SetSharedMaterial(std::move(mat));
    // These flags are what the batcher groups renderers by, so the see-through strips do not land
    // in a batch with opaque meshes.
    auto* s = go->AddComponent<BatchSettings>();
    s->isDynamic = false;
    s->isTransparent = transparent;
    return r;
  };
  // Steps by pairs; an entry without an exit makes no tile.
  for (size_t k = 0; k + 1 < points.size(); k += 2) {
    const float x0 = points[k].x, x1 = points[k + 1].x, y1 = points[k + 1].y;
    const float L = x1 - x0;
    const float A = D != 0 ? L / D : 0.0f;
    auto tile = GameObject::Create(fmt::format("waterTile_{0:03}", k / 2));
    tile->transform().SetParent(&water->transform(), false);
    tile->transform().SetPosition({x0, y1, 0});
    const std::string idx = fmt::format("{0:03}", k / 2);
    // The first four vertices are the surface between the strips. The other four are a wall 10
    // units deep at the far side, which spans the pool's full length.
    child(*tile, "water_center", waterBlend,
          makeMesh("waterMesh_" + idx + "_center",
                   {{2.5f, 0, zFar},
                    {L - 2.5f, 0, zFar},
                    {L - 2.5f, 0, zNear},
                    {2.5f, 0, zNear},
                    {0, 0, zFar},
                    {L, 0, zFar},
                    {L, -10, zFar},
                    {0, -10, zFar}},
                   {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
                   {{e, 0}, {A - e, 0}, {A - e, 1}, {e, 1}, {0, 1}, {A, 1}, {A, 1.025f}, {0, 1.025f}}),
          false);
    // Each strip gets its own copy of the material, as the bounds set below differ from pool to
    // pool.
    auto* left =
        child(*tile, "water_left", waterAlpha ? waterAlpha->Clone() : nullptr,
              makeMesh("waterMesh_" + idx + "_left", {{0, 0, zFar}, {2.5f, 0, zFar}, {2.5f, 0, zNear}, {0, 0, zNear}},
                       {0, 1, 2, 0, 2, 3}, {{0, 0}, {e, 0}, {e, 1}, {0, 1}}),
              true);
    if (auto m = left->sharedMaterial()) {
      m->SetFloat("_WorldLeftBound", x0);
      m->SetFloat("_WorldRightBound", x0 + 2.5f);
    }
    auto* right = child(*tile, "water_right", waterAlpha ? waterAlpha->Clone() : nullptr,
                        makeMesh("waterMesh_" + idx + "_right",
                                 {{L - 2.5f, 0, zFar}, {L, 0, zFar}, {L, 0, zNear}, {L - 2.5f, 0, zNear}},
                                 {0, 1, 2, 0, 2, 3}, {{A - e, 0}, {A, 0}, {A, 1}, {A - e, 1}}),
                        true);
    if (auto m = right->sharedMaterial()) {
      // Mirrored against the left strip: in both, the first value is the pool's outer edge and the
      // second lies 2.5 inside. A pool from 100 to 120 has 100 and 102.5 on the left, 120 and
      // 117.5 on the right.
      m->SetFloat("_WorldLeftBound", x1);
      m->SetFloat("_WorldRightBound", x1 - 2.5f);
    }
  }
}

// Spawns the track's props anew for every lap, shifted to that lap's start, and registers their
// collision heights. With a start extent of 10 and laps of 100, lap 2 begins at 210. Without a
// spawner the level simply has no props.
void Level::BuildProps(const LevelData& data) {
  // A rebuild (the editor's) replaces the props of the last one rather than stacking them.
  for (const auto& prop : levelProps)
    if (prop) engine::Destroy(prop->gameObject());
  levelProps.clear();
  const TrackData& track = *data.trackData;
  const float zCentre = trackTile ? trackTile->trackBounds.center.z : 0.0f;
  for (int l = 0; l < track.laps; ++l) {
    const float lapX = track.startExtentLength() + track.lapLength() * static_cast<float>(l);
    // The first lap takes the height at the track's very beginning, the same rule as in
    // GetLapStartHeight.
    const float lapHeight = track.GetCachedElevation(l == 0 ? 0.0f : lapX);
    for (const auto& placement : track.trackProps) {
      const auto& propSpawner = LevelServices::Get().propSpawner;
      if (!placement || !propSpawner) continue;
      TrackProp* prop = propSpawner(*this, *placement);
      if (!prop) continue;
      levelProps.emplace_back(prop);
      prop->transform().Translate({lapX, lapHeight, zCentre}, true);
      prop->BuildRuntimeCollisionData();
      propHeightData.AddPropCollision(prop->runtimeCollisionData());
    }
  }
  // Made again now that propHeightData knows the props.
  UpdateHeightMap(*levelData->trackData);
}

// The value is kept even during a build, when UpdateEnabled returns early; the build's last step
// then applies it.
void Level::SetEnabled(bool value) {
  m_isEnabled = value;
  gameObject().SetActive(value);
  UpdateEnabled();
}

void Level::UpdateEnabled() {
  if (isBuilding) return;
  if (startingLine) SetShown(&startingLine->gameObject(), m_isEnabled);
  if (finishLine) SetShown(&finishLine->gameObject(), m_isEnabled);
  for (auto& layer : layers)
    for (LevelTile* t : layer.tiles) SetShown(&t->gameObject(), m_isEnabled);
  for (GameObject* go : trackInstances) SetShown(go, m_isEnabled);
  const LevelState& run = LevelRun();
  // These switches only turn things off: objects with a disabled tag are searched for in the whole
  // scene, and nothing here turns them back on when a switch returns. They run after the calls
  // above, which could have shown such an object again.
  const std::pair<bool, const char*> switches[] = {{run.enableBackground, "Background"},
                                                   {run.enableTrack, "Track"},
                                                   {run.enableHud, "Hud"},
                                                   {run.enableWeather, "Weather"},
                                                   {run.enablePlayerSled, "PlayerSled"},
                                                   {run.enablePlayerRider, "PlayerRider"},
                                                   {run.enablePlayerSnowEdge, "PlayerSnowEdge"},
                                                   {run.enablePlayerParticles, "PlayerParticles"}};
  for (const auto& [on, tag] : switches) {
    if (on) continue;
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>())
      if (t->gameObject().CompareTag(tag)) t->gameObject().SetActive(false);
  }
}

void Level::LateFixedTick(float deltaTime) {
  if (raceCamera) raceCamera->FixedTick(deltaTime);
}

// The level counts as batched even if it has no batcher.
void Level::Batch() {
  if (auto* b = batcher()) b->Batch(Batcher::Mode::SortCombine);
  isBatched = true;
}

// Takes over the shared parts of a commons object and discards the rest. The prop list is stored
// even when there is no commons object.
void Level::SpawnLevelCommons(GameObject* commons, std::shared_ptr<const TrackPropList> levelPropList) {
  propList = std::move(levelPropList);
  if (!commons) return;
  auto* c = commons->GetComponent<LevelCommons>();
  if (!c) return;
  commons->transform().SetParent(&transform(), false);
  startingLine = c->startingLine;
  lapLine = c->lapLine;
  raceCamera = c->raceCamera;
  finishLine = c->finishLine;
  finishLineFX = c->finishLineFX;
  weatherParticles = c->weatherParticles;
  if (effects) effects->weatherParticles = weatherParticles;
  // The parts are moved under the level before commons is destroyed, or they would be destroyed
  // with it.
  for (engine::Component* part :
       std::initializer_list<engine::Component*>{startingLine, lapLine, raceCamera, finishLine, weatherParticles})
    if (part) part->transform().SetParent(&transform(), false);
  if (raceCamera) raceCamera->level = this;
  engine::Destroy(commons);
}

// ---------------------------------------------------------------- queries

float Level::GetElevation(float x) const {
  if (!levelData || !levelData->trackData || levelData->trackData->points.empty()) return 0.0f;
  return levelData->trackData->GetElevation(x);
}

// Needs level data with a track; unlike GetElevation it has no fallback.
float Level::GetCachedElevation(float x) const { return levelData->trackData->GetCachedElevation(x); }

// Height on which a shadow falls: the higher of ground and prop. Where a prop answers, its alpha
// is used even if the ground is higher; on bare ground alpha is 1.
float Level::GetShadowElevation(float x, float& alpha) const {
  alpha = 1.0f;
  const float g = GetCachedElevation(x);
  float h, a;
  if (propHeightData.CheckPlayerShadowData(x, g, h, a)) {
    alpha = a;
    return std::max(g, h);
  }
  return g;
}

// Turns the vector a quarter to the left and scales it to length 1: (3, 4) becomes (-0.8, 0.6). A
// vector too short to have a direction gives zero.
level::Vec2 Level::GetNormalFormSlopeVector(level::Vec2 v) {
  const float len = v.magnitude();
  if (len <= 1e-5f) return level::Vec2::zero();
  return level::Vec2(-v.y, v.x) / len;
}

// Averages the normals of the two slopes 0.2 before and after x, which softens kinks. On flat
// ground both are (0, 1).
level::Vec2 Level::GetNormal(float x) const {
  const float x0 = x - 0.2f, x2 = x + 0.2f;
  const float h0 = GetElevation(x0), h1 = GetElevation(x), h2 = GetElevation(x2);
  const level::Vec2 na = GetNormalFormSlopeVector({x - x0, h1 - h0});
  const level::Vec2 nb = GetNormalFormSlopeVector({x2 - x, h2 - h1});
  const level::Vec2 sum = na + nb;
  const float len = sum.magnitude();
  return len <= 1e-5f ? level::Vec2::zero() : sum / len;
}

// Only whether a prop covers x matters here; the mix it reports is not used, and the answer is
// pure ramp.
TrackMaterialProportions Level::GetTrackMaterialProportions(float x) const {
  TrackMaterialProportions over;
  if (propHeightData.CheckPropMaterialOverride(x, over)) return TrackMaterialProportions::AllRamp();
  return levelData->trackData->GetMaterialProportions(x);
}

// Reads the slope map with straight lines between samples: step 2 and x = 5 give the middle
// between samples 2 and 3. Past the end the last value holds, and an empty map gives 0.5.
float Level::GetSlope(float x) const {
  const auto n = trackSlope.size();
  if (n == 0) return 0.5f;
  const float step = levelData->trackData->cachedHeightsStep;
  const float f = step > 0 ? x / step : 0.0f;
  if (f >= static_cast<float>(n - 1)) return trackSlope.back();
  const auto i = static_cast<size_t>(std::max(0.0f, std::floor(f)));
  return trackSlope[i] + (trackSlope[i + 1] - trackSlope[i]) * std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
}

bool Level::CheckBoostZone(level::Vec2 point) const {
  for (const auto& prop : levelProps)
    if (prop && prop->IsInsideSpeedBoostZone(point)) return true;
  return false;
}

float Level::GetLapStartHeight(int lap) const {
  const TrackData& t = *levelData->trackData;
  return GetCachedElevation(lap < 1 ? 0.0f : t.startExtentLength() + t.lapLength() * static_cast<float>(lap));
}

// Walks back from x in steps of 0.25 and looks for 24 samples in a row, 5.75 units, whose heights
// differ by less than 1.5. Ramp or water empties the window, so a stretch never spans them. x is
// then the window's near end, and adding 3 lands about its middle. If nothing fits, the start is
// returned and safetyMargin is left untouched, so the caller must set it beforehand.
float Level::FindGoodRespawnPosition(float x, float& safetyMargin) const {
  const TrackData& t = *levelData->trackData;
  std::deque<float> heights;
  while (x > t.startExtentLength()) {
    const TrackMaterial m = t.GetMaterial(x);
    if (m == TrackMaterial::Ramp || m == TrackMaterial::Water) {
      heights.clear();
    } else {
      const float g = t.GetCachedElevation(x);
      float h = g, prop;
      if (propHeightData.CheckPropHeights(x, g, prop)) h = std::max(g, prop);
      heights.push_back(h);
      if (heights.size() > 24) heights.pop_front();
      if (heights.size() == 24) {
        const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        if (*hi - *lo < 1.5f) {
          safetyMargin = *hi - *lo;
          return x + 3.0f;
        }
      }
    }
    x -= 0.25f;
  }
  return t.startExtentLength();
}

// Nearest multiple of 0.2: 1.27 is 6.35 steps, so it becomes 1.2.
float Level::SnapToGridPositionX(float x) { return RoundHalfEven(x / 0.2f) * 0.2f; }

engine::BoxCollider* Level::endgateCollider() const { return finishLine ? finishLine->endgateCollider : nullptr; }

// ---------------------------------------------------------------- snow trace

void Level::MakeTraceTexture() {
  const float L = levelData->trackData->totalTrackLength();
  // One column for every 0.4 units and at least one, so a track of 100 has 250. The array beside
  // it holds four floats for each pixel, ordered by column, then row, then channel; the trace
  // methods below all index it that way.
  traceResolution = std::max(static_cast<int32_t>(L / 0.4f), 1);
  traceTexture = std::make_shared<engine::Texture2D>(traceResolution, traceRows, true);
  traceTexture->name = "traceTexture";
  traceTexture->wrapModeV = engine::TextureWrapMode::Clamp;
  touchedTracePixels.assign(static_cast<size_t>(traceResolution) * traceRows * 4, 0.0f);
  for (int c = 0; c < traceResolution; ++c)
    for (int r = 0; r < traceRows; ++r) traceTexture->SetPixel32(c, r, {0, 0, 0, 0});
  traceTexture->Apply();
  isTraceTextureDirty.fill(false);
}

// Returns -1 for a place off the track, which callers must check. With 250 columns on a length of
// 100, x = 50 is column 125, and x = 100 is already outside.
int Level::TraceColumn(float x) const {
  const float L = levelData ? levelData->trackData->totalTrackLength() : 0.0f;
  if (!(L > 0)) return -1;
  const float k = std::floor(static_cast<float>(traceResolution) * x / L);
  if (!(k >= 0) || k >= static_cast<float>(traceResolution)) return -1;
  return static_cast<int>(k);
}

float Level::TraceValue(int column, int row, TraceChannel channel) const {
  if (column < 0 || column >= traceResolution || row < 0 || row >= traceRows) return 0.0f;
  const size_t i =
      (static_cast<size_t>(column) * traceRows + static_cast<size_t>(row)) * 4 + static_cast<size_t>(channel);
  return i < touchedTracePixels.size() ? touchedTracePixels[i] : 0.0f;
}

// Copies all four channels of one cell into the texture. It does not check its indices, and the
// change is not shown until the texture is applied.
void Level::SetTracePixel(int column, int row) {
  const size_t base = (static_cast<size_t>(column) * traceRows + static_cast<size_t>(row)) * 4;
  if (traceTexture)
    traceTexture->SetPixel(column, row,
                           Color(touchedTracePixels[base], touchedTracePixels[base + 1], touchedTracePixels[base + 2],
                                 touchedTracePixels[base + 3]));
}

// Raises a cell to the given amount but never lowers it: from 0.3, a touch of 0.5 gives 0.5, and a
// later touch of 0.2 changes nothing. Each player has a row of their own.
void Level::TouchTrace(float x, int playerIndex, float amount, TraceChannel channel) {
  const int k = TraceColumn(x);
  const int c = static_cast<int>(channel);
  if (k < 0 || playerIndex < 0 || playerIndex > 4 || c < 0 || c > 3 || touchedTracePixels.empty()) return;
  float& v = touchedTracePixels[(static_cast<size_t>(k) * traceRows + static_cast<size_t>(playerIndex)) * 4 +
                                static_cast<size_t>(c)];
  if (v < 1.0f && amount > v) {
    v = std::clamp(amount, 0.0f, 1.0f);
    isTraceTextureDirty[static_cast<size_t>(c)] = true;
    SetTracePixel(k, playerIndex);
  }
}

void Level::AppendTrace(float x, int playerIndex, float amount, TraceChannel channel) {
  if (amount <= 0) return;
  const int k = TraceColumn(x);
  const int c = static_cast<int>(channel);
  if (k < 0 || playerIndex < 0 || playerIndex > 4 || c < 0 || c > 3 || touchedTracePixels.empty()) return;
  float& v = touchedTracePixels[(static_cast<size_t>(k) * traceRows + static_cast<size_t>(playerIndex)) * 4 +
                                static_cast<size_t>(c)];
  if (v < 1.0f) {
    v = std::clamp(v + amount, 0.0f, 1.0f);
    isTraceTextureDirty[static_cast<size_t>(c)] = true;
    SetTracePixel(k, playerIndex);
  }
}

// Must follow the touch and append calls to make them visible. With no dirty channel it uploads
// nothing.
void Level::ApplyTrace() {
  for (auto& dirty : isTraceTextureDirty) {
    if (!dirty) continue;
    dirty = false;
    if (traceTexture) traceTexture->Apply();
  }
}

void Level::ResetTrace() {
  std::fill(touchedTracePixels.begin(), touchedTracePixels.end(), 0.0f);
  if (!traceTexture) return;
  for (int c = 0; c < traceResolution; ++c)
    for (int r = 0; r < traceRows; ++r) traceTexture->SetPixel32(c, r, {0, 0, 0, 0});
  traceTexture->Apply();
}

// Wipes one player's trace ahead of x and keeps the column at x and all before it. Other players'
// rows stay as they are.
void Level::ResetTraceToCurrentPosition(float x, int playerIndex) {
  if (playerIndex < 0 || playerIndex > 4 || touchedTracePixels.empty()) return;
  const float L = levelData->trackData->totalTrackLength();
  // Not taken from TraceColumn, which returns -1 past the end: that would wipe the whole row,
  // while here a large k leaves the loop nothing to do. A negative x does clear the row from
  // column 0.
  const int k = L > 0 ? static_cast<int>(std::floor(static_cast<float>(traceResolution) * x / L)) : -1;
  for (int col = std::max(k + 1, 0); col < traceResolution; ++col) {
    for (int c = 0; c < 4; ++c)
      touchedTracePixels[(static_cast<size_t>(col) * traceRows + static_cast<size_t>(playerIndex)) * 4 +
                         static_cast<size_t>(c)] = 0.0f;
    SetTracePixel(col, playerIndex);
  }
  // Only marks the texture; the upload waits for the next ApplyTrace.
  isTraceTextureDirty.fill(true);
}
