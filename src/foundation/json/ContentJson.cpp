#include "foundation/json/ContentJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/JsonText.h"
#include "foundation/util/Errors.h"

namespace ZarnothUtils {

namespace {

template <class Json>
Json Parse(const std::string& file, std::string_view text) {
  Json json;
  if (auto fault = engine::ParseJsonText(text, json))
    throw ContentFormatError({file, fault->line, std::move(fault->what)});
  return json;
}

template <class Json>
Json Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOError("Cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return Parse<Json>(path.string(), text.str());
}

}  // namespace

nlohmann::json ReadContentJson(const std::filesystem::path& path) { return Read<nlohmann::json>(path); }
nlohmann::ordered_json ReadContentOrderedJson(const std::filesystem::path& path) {
  return Read<nlohmann::ordered_json>(path);
}
nlohmann::json ReadContentJson(const std::string& file, std::string_view text) {
  return Parse<nlohmann::json>(file, text);
}
nlohmann::ordered_json ReadContentOrderedJson(const std::string& file, std::string_view text) {
  return Parse<nlohmann::ordered_json>(file, text);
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
