#include "foundation/json/ContentJson.h"

#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace ZarnothUtils
