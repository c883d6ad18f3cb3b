#pragma once
// Two diagnostic labels of the screen templates, both blank and hidden once started: the build
// number, and the memory use (refreshed every 5 s with figures this build does not gather).
#include <string>

#include "core/Component.h"

namespace engine {
class Text;
}

class BuildNumberLabel : public engine::Component {
 public:
  // The text resource a cloud build carries: a JSON object with "buildNumber".
  static constexpr const char* kManifestResource = "BuildManifest";

  engine::Text* label = nullptr;

  // The manifest's build number; without one (no resource, no key, not JSON) the build's version
  // and build text.
  static std::string buildVersion();

 protected:
  void Start() override;
};

class MemoryUsageLabel : public engine::Component {
 public:
  static constexpr float refreshCadence = 5.0f;

  engine::Text* label = nullptr;

 protected:
  void Start() override;
  void Update() override;

 private:
  float timer = 0;
};
