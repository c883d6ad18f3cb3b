#include "level/manager/LevelMetaJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "level/manager/LevelEndpoints.h"

namespace {
template <class T>
nlohmann::ordered_json Opt(const std::optional<T>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}
template <class T, class J>
void ReadOpt(const J& j, const char* key, std::optional<T>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null())
    out.reset();
  else
    out = it->template get<T>();
}
template <class T, class J>
void ReadVal(const J& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // Whole numbers within the member's type only: converting a float beyond it is undefined.
    const bool inRange = it->is_number_unsigned()
                             ? it->template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                         : it->is_number_integer() ? it->template get<int64_t>() >= std::numeric_limits<T>::min() &&
                                                         it->template get<int64_t>() <= std::numeric_limits<T>::max()
                                                   : false;
    if (!inRange)
      throw std::runtime_error(std::string("the level meta's \"") + key + "\" is not a whole number in range");
  }
  out = it->template get<T>();
}
}  // namespace

nlohmann::ordered_json LevelMetaJson::Write(const LevelMeta& m) {
  nlohmann::ordered_json j;
  j["updated"] = m.updated.ToRoundTripString();
  j["id"] = Opt(m.id);
  j["name"] = Opt(m.name);
  j["creatorId"] = Opt(m.creatorId);
  j["creatorName"] = Opt(m.creatorName);
  j["targetSnowmobileTier"] = m.targetSnowmobileTier;
  j["laps"] = m.laps;
  j["environment"] = Opt(m.environment);
  j["environmentVariation"] = Opt(m.environmentVariation);
  j["uploaded"] = m.uploaded.ToRoundTripString();
  j["isImmortalized"] = m.isImmortalized;
  j["ratingRatio"] = m.ratingRatio;
  j["ratingVotes"] = m.ratingVotes;
  j["globalAttempts"] = m.globalAttempts;
  j["playerAttempts"] = m.playerAttempts;
  j["bestScore"] = m.bestScore;
  j["bestLapScore"] = m.bestLapScore;
  j["progress"] = static_cast<int32_t>(m.progress);
  j["isFavorite"] = m.isFavorite;
  if (m.isLiked) j["isLiked"] = *m.isLiked;
  j["hasPowderSnow"] = m.hasPowderSnow;
  j["hasIce"] = m.hasIce;
  j["hasRamps"] = m.hasRamps;
  j["hasWater"] = m.hasWater;
  return j;
}

namespace {
template <class J>
LevelMeta ReadMeta(const J& j) {
  if (!j.is_object()) throw std::runtime_error("a level meta must be a JSON object");
  LevelMeta m;
  if (auto it = j.find("updated"); it != j.end() && it->is_string())
    if (auto d = ZarnothUtils::DateTime::TryParseRoundTrip(it->template get<std::string>())) m.updated = *d;
  if (auto it = j.find("uploaded"); it != j.end() && it->is_string())
    if (auto d = ZarnothUtils::DateTime::TryParseRoundTrip(it->template get<std::string>())) m.uploaded = *d;
  ReadOpt(j, "id", m.id);
  ReadOpt(j, "name", m.name);
  ReadOpt(j, "creatorId", m.creatorId);
  ReadOpt(j, "creatorName", m.creatorName);
  ReadVal(j, "targetSnowmobileTier", m.targetSnowmobileTier);
  ReadVal(j, "laps", m.laps);
  ReadOpt(j, "environment", m.environment);
  ReadOpt(j, "environmentVariation", m.environmentVariation);
  ReadVal(j, "isImmortalized", m.isImmortalized);
  ReadVal(j, "ratingRatio", m.ratingRatio);
  ReadVal(j, "ratingVotes", m.ratingVotes);
  ReadVal(j, "globalAttempts", m.globalAttempts);
  ReadVal(j, "playerAttempts", m.playerAttempts);
  ReadVal(j, "bestScore", m.bestScore);
  ReadVal(j, "bestLapScore", m.bestLapScore);
  int32_t progress = 0;
  ReadVal(j, "progress", progress);
  m.progress = progress >= 0 && progress <= 3 ? static_cast<LevelProgress>(progress) : LevelProgress::None;
  ReadVal(j, "isFavorite", m.isFavorite);
  ReadOpt(j, "isLiked", m.isLiked);
  ReadVal(j, "hasPowderSnow", m.hasPowderSnow);
  ReadVal(j, "hasIce", m.hasIce);
  ReadVal(j, "hasRamps", m.hasRamps);
  ReadVal(j, "hasWater", m.hasWater);
  return m;
}
}  // namespace

LevelMeta LevelMetaJson::Read(const nlohmann::json& j) { return ReadMeta(j); }
LevelMeta LevelMetaJson::Read(const nlohmann::ordered_json& j) { return ReadMeta(j); }

LevelMeta MetaFromPublishedLevel(const ZarnNet::API::PublishedLevel& l) {
  // The record's own conversion: upload date and the attempts not yet reported included.
  return LevelMeta(l);
}
