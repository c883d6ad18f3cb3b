#pragma once
// A shipped data file read whole and parsed as JSON, for the content loaders: a file that cannot
// be read throws ZarnothUtils::IOError ("Cannot read <path>"), malformed JSON throws
// ZarnothUtils::ContentFormatError (a FormatError) "<file> line <l>: column <c>: <what>".
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/Curves.h"

namespace ZarnothUtils {

nlohmann::json ReadContentJson(const std::filesystem::path& path);
// The same, keeping the members in the file's order.
nlohmann::ordered_json ReadContentOrderedJson(const std::filesystem::path& path);
// The text of the content file `file`, loaded already (a leading byte-order mark skipped).
nlohmann::json ReadContentJson(const std::string& file, std::string_view text);
nlohmann::ordered_json ReadContentOrderedJson(const std::string& file, std::string_view text);

// A curve's keys, each [time, value, inTangent, outTangent] of finite numbers, rising in time. A
// malformed list throws FormatError "<what>: ..." naming the curve; an empty one too unless
// `allowEmpty` (then the curve has no keys).
engine::AnimationCurve ReadCurveKeys(const nlohmann::json& keys, const std::string& what, const std::string& name,
                                     bool allowEmpty = false);

}  // namespace ZarnothUtils
