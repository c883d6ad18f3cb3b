#pragma once
// The shaders of the sled and rider looks and of the rigs that photograph them (programs in
// data/Shaders). Register is safe to repeat.
namespace compose {

inline constexpr const char* kSledShader = "Glimra/Sled";
inline constexpr const char* kAtlasDiffuseShader = "Glimra/SledAtlasDiffuseRoughness";
inline constexpr const char* kAtlasNormalShader = "Glimra/SledAtlasNormal";
inline constexpr const char* kPartGlowShader = "Glimra/SledPartGlow";
inline constexpr const char* kRiderPatternShader = "Glimra/RiderPattern";
inline constexpr const char* kRiderPatternGlowShader = "Glimra/RiderPatternGlow";
inline constexpr const char* kRiderNormalShader = "Glimra/RiderNormalmap";
inline constexpr const char* kIconDarkShader = "Glimra/IconDark";
inline constexpr const char* kPatternSkinShader = "Glimra/RiderPatternSkin";
// The race rider wearing the booth's three textures.
inline constexpr const char* kRiderShader = "Glimra/Rider";

void RegisterComposeShaders();

}  // namespace compose
