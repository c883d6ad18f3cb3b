#include "level/manager/LevelSource.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "level/TrackProp.h"

namespace {
TrackMaterial MaterialNamed(const std::string& name) {
  if (name == "Packed") return TrackMaterial::Packed;
  if (name == "Powder") return TrackMaterial::Powder;
  if (name == "Ice") return TrackMaterial::Ice;
  if (name == "Ramp") return TrackMaterial::Ramp;
  if (name == "Water") return TrackMaterial::Water;
  throw std::runtime_error("unknown material \"" + name + "\"");
}

level::Vec3 Handle(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2) throw std::runtime_error("a handle is [dx, dy]");
  return {j[0].get<float>(), j[1].get<float>(), 0};
}
}  // namespace

std::shared_ptr<LevelData> LevelSource::FromJson(const nlohmann::json& s, const TrackPropList* registry) {
  auto meta = std::make_shared<LevelMeta>();
  meta->id = s.at("id").get<std::string>();
  meta->name = s.value("name", *meta->id);
  meta->environment = s.value("environment", std::string("Norway"));
  meta->environmentVariation = s.value("environmentVariation", std::string("default"));
  meta->laps = s.value("laps", 1);
  meta->targetSnowmobileTier = s.value("targetSnowmobileTier", 1);
  meta->creatorName = s.value("creatorName", std::string("Glimra"));
  auto data = std::make_shared<LevelData>(meta);
  TrackData& track = *data->trackData;
  track.laps = meta->laps;
  track.lapOffset = s.value("lapOffset", -5.0f);
  track.points.clear();

  const auto& pts = s.at("points");
  if (!pts.is_array() || pts.size() < 2) throw std::runtime_error("a track needs at least two points");
  struct P {
    float x, y;
    TrackMaterial m;
    const nlohmann::json* j;
  };
  std::vector<P> ps;
  for (const auto& p : pts)
    ps.push_back({p.at("x").get<float>(), p.at("y").get<float>(), MaterialNamed(p.at("material")), &p});
  for (size_t i = 1; i < ps.size(); ++i)
    if (!(ps[i].x > ps[i - 1].x)) throw std::runtime_error("points must rise in x");
  if (ps.front().x != 0) throw std::runtime_error("the first point must be at x 0");
  for (size_t i = 0; i < ps.size(); ++i) {
    const P& p = ps[i];
    const P* prev = i > 0 ? &ps[i - 1] : nullptr;
    const P* next = i + 1 < ps.size() ? &ps[i + 1] : nullptr;
    level::Vec3 left{-1, 0, 0}, right{1, 0, 0};
    if (p.j->value("corner", false)) {
      if (prev) left = {(prev->x - p.x) / 3, (prev->y - p.y) / 3, 0};
      if (next) right = {(next->x - p.x) / 3, (next->y - p.y) / 3, 0};
    } else {
      const P& a = prev ? *prev : p;
      const P& b = next ? *next : p;
      const float slope = b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f;
      const float dl = prev ? (p.x - prev->x) / 3 : 1.0f;
      const float dr = next ? (next->x - p.x) / 3 : 1.0f;
      left = {-dl, -slope * dl, 0};
      right = {dr, slope * dr, 0};
    }
    if (p.j->contains("left")) left = Handle(p.j->at("left"));
    if (p.j->contains("right")) right = Handle(p.j->at("right"));
    // A handle that reaches past its neighbour would fold the curve back on itself.
    if (prev && -left.x > p.x - prev->x) throw std::runtime_error("left handle reaches past the previous point");
    if (next && right.x > next->x - p.x) throw std::runtime_error("right handle reaches past the next point");
    track.points.push_back(MakeTrackPoint({p.x, p.y, 0}, left, right, p.m));
  }
  // Props stand on the track where they start: a placement's height is counted from the lap's
  // start height.
  if (s.contains("props")) {
    const auto& props = s.at("props");
    if (!props.is_array()) throw std::runtime_error("\"props\" is a list");
    if (!props.empty() && !registry) throw std::runtime_error("props need the prop registry");
    for (const auto& p : props) {
      const std::string name = p.at("prop").get<std::string>();
      const TrackPropDef* def = registry->FindByName(name);
      if (!def) throw std::runtime_error("unknown prop \"" + name + "\"");
      const float x = p.at("x").get<float>();
      if (!(x >= 0.0f && x < track.lapLength())) throw std::runtime_error("prop \"" + name + "\" lies outside the lap");
      const float lift = p.value("lift", 0.0f);
      const float degrees = p.value("rotation", 0.0f);
      if (!std::isfinite(lift) || !std::isfinite(degrees))
        throw std::runtime_error("prop \"" + name + "\" is not finite");
      const float y = track.GetElevation(x) - track.points.front()->position.y + lift;
      track.trackProps.push_back(std::make_shared<TrackPropData>(def->uniqueID, level::Vec2{x, y},
                                                                 degrees * std::numbers::pi_v<float> / 180.0f));
    }
  }
  bool powder, ice, ramps, water;
  track.GetTrackPropertyFlags(powder, ice, ramps, water);
  meta->hasPowderSnow = powder;
  meta->hasIce = ice;
  meta->hasRamps = ramps;
  meta->hasWater = water;
  return data;
}

std::shared_ptr<LevelData> LevelSource::FromFile(const std::string& path, const TrackPropList* props) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return FromJson(ZarnothUtils::ReadContentJson(path, text), props);
  } catch (const ZarnothUtils::ContentFormatError&) {
    throw;  // names the file already
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}
