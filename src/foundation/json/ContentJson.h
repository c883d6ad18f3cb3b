#pragma once
// A shipped data file read whole and parsed as JSON, for the content loaders: a file that cannot
// be read throws ZarnothUtils::IOError ("Cannot read <path>"), malformed JSON throws
// ZarnothUtils::FormatError naming the file.
#include <filesystem>

#include <nlohmann/json.hpp>

namespace ZarnothUtils {

nlohmann::json ReadContentJson(const std::filesystem::path& path);
// The same, keeping the members in the file's order.
nlohmann::ordered_json ReadContentOrderedJson(const std::filesystem::path& path);

}  // namespace ZarnothUtils
