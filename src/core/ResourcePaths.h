#pragma once
// The registered object resources by path prefix (checks that visit every screen template).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The object resources' paths that start with `prefix`, sorted.
std::vector<std::string> ResourceObjectPaths(std::string_view prefix);

}  // namespace engine
