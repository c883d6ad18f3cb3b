#pragma once
// The shaders of a popup's blurred backdrop: the two passes of a separable blur reading the
// render texture "_Raw" (data/Shaders/Blur.frag, nine taps along one axis), the copy that
// halves the screen reading "_Texture" (TexturedUnlit.frag), and the backdrop showing "_MainTex"
// tinted by "_Color" with its alpha (TexturedUnlitLerp.frag, transparent).
namespace engine {

inline constexpr const char* kBlurHorizontallyShader = "Glimra/TexToTexBlurHorizontally";
inline constexpr const char* kBlurVerticallyShader = "Glimra/TexToTexBlurVertically";
inline constexpr const char* kTexturedUnlitShader = "Glimra/TexturedUnlit";
inline constexpr const char* kTexturedUnlitLerpShader = "Glimra/TexturedUnlitLerp";

// Safe to repeat.
void RegisterBlurShaders();

}  // namespace engine
