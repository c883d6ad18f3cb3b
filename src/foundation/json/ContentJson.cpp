#include "foundation/json/ContentJson.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/util/Errors.h"

namespace ZarnothUtils {

namespace {

template <class Json>
Json Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOError("Cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw FormatError(path.string() + ": " + e.what());
  }
}

}  // namespace

nlohmann::json ReadContentJson(const std::filesystem::path& path) { return Read<nlohmann::json>(path); }
nlohmann::ordered_json ReadContentOrderedJson(const std::filesystem::path& path) {
  return Read<nlohmann::ordered_json>(path);
}

engine::AnimationCurve ReadCurveKeys(const nlohmann::json& keys, const std::string& what, const std::string& name,
                                     bool allowEmpty) {
  if (!keys.is_array() || (keys.empty() && !allowEmpty))
    throw FormatError(fmt::format("{}: \"{}\" is not a list of keys", what, name));
  std::vector<engine::Keyframe> out;
  out.reserve(keys.size());
  for (const nlohmann::json& k : keys) {
    float v[4];
    bool ok = k.is_array() && k.size() == 4;
    for (size_t i = 0; ok && i < 4; ++i) {
      ok = k[i].is_number() && std::isfinite(k[i].get<double>());
      if (ok) v[i] = k[i].get<float>();
    }
    if (!ok) throw FormatError(fmt::format("{}: a key of \"{}\" is not [time, value, in, out]", what, name));
    const engine::Keyframe key{v[0], v[1], v[2], v[3]};
    if (!out.empty() && !(key.time > out.back().time))
      throw FormatError(fmt::format("{}: the keys of \"{}\" must rise in time", what, name));
    out.push_back(key);
  }
  return engine::AnimationCurve(std::move(out));
}

}  // namespace ZarnothUtils
