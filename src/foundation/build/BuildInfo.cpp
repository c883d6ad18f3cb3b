/*
 * Formats the compiled-in numbers into texts that are built on first call and kept in
 * function-local statics, so the returned references stay good between calls. The bundle address
 * is instead worked out anew on each call.
 */
#include "foundation/build/BuildInfo.h"

#include <fmt/format.h>

#include "core/Application.h"

namespace ZarnothUtils {

const std::string& BuildInfo::version() {
  static const std::string text = fmt::format("{}.{}.{}", majorGameVersion, minorGameVersion, maintenanceGameVersion);
  return text;
}

const std::string& BuildInfo::versionAndBuild() {
  static const std::string text = fmt::format("{0}.{1}", version(), androidVersionCode);
  return text;
}

const std::string& BuildInfo::branch() {
  static const std::string text = "release";
  return text;
}

const std::string& BuildInfo::assetBundleVersion() {
  static const std::string text = fmt::format("release-{0}.{1}-001", majorGameVersion, minorGameVersion);
  return text;
}

std::optional<std::string> BuildInfo::bundleBaseUri() {
  std::string base = engine::Application::BackendUrl();
  if (base.empty()) return std::nullopt;
  // Adds the slash only when it is missing: "a/b" and "a/b/" both give "a/b/files/".
  if (base.back() != '/') base += '/';
  return base + "files/";
}

}  // namespace ZarnothUtils
