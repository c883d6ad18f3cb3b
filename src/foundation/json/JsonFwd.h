#pragma once
// The JSON value type by name only, for headers that declare to_json/from_json or pass values
// by reference. Code that builds, reads or prints values includes foundation/json/JsonUtil.h.

#include <nlohmann/json_fwd.hpp>

namespace ZarnothUtils {

using Json = nlohmann::ordered_json;

}  // namespace ZarnothUtils
