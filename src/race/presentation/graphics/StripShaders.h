#pragma once
// The ground strips' shaders, both blended over the scene: the soft shadow
// (data/Shaders/PlayerShadow.frag) and the snow edge (data/Shaders/TrackSnowEdge.frag).
#include "core/Math.h"
#include "engine/render/Material.h"

namespace StripShaders {

inline constexpr const char* kShadow = "Glimra/PlayerShadow";
inline constexpr const char* kSnowEdge = "Glimra/TrackSnowEdge";

// Registers both once.
inline void Register() {
  static const bool done = [] {
    engine::Shader::Register(
        {kShadow, {{"_Color", engine::Color(0.02f, 0.03f, 0.08f, 0.55f)}}, 3000, "PlayerShadow", {}, {}, true});
    engine::Shader::Register({kSnowEdge,
                              {{"_Color", engine::Color::white()},
                               {"_TraceMask", engine::TextureRef()},
                               {"_TrackLength", 0.0f},
                               {"_EdgeHeight", 0.33f},
                               {"_TraceMaskResolutionInverseX", 0.0f},
                               {"_PlayerIndex", 0.0f}},
                              3000,
                              "TrackSnowEdge",
                              {},
                              {},
                              true});
    return true;
  }();
  (void)done;
}

}  // namespace StripShaders
