#pragma once
// Facts about the running build.

#include <string>

#include "net/GlobalSettings.h"

namespace ZarnNet {

struct BuildInfo {
  // The version-and-build text ("1.4.12.2149"), the one the envelope carries.
  static std::string versionAndBuild() { return GlobalSettings::gameVersion; }
  // The branch the build was made from.
  static std::string branch() { return "release"; }
};

}  // namespace ZarnNet
