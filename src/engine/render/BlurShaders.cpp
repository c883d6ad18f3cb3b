/*
 * Registers four shaders with their default properties, two for blurring and two for drawing a
 * texture unlit.
 */
#include "engine/render/BlurShaders.h"

#include "engine/render/Material.h"

namespace engine {

void RegisterBlurShaders() {
  // This shader is registered last, so finding it means an earlier call got through the whole list
  // and a repeat call adds nothing. Keep it last if the list grows.
  if (Shader::Find(kTexturedUnlitLerpShader)) return;
  Shader::Register({kBlurHorizontallyShader, {{"_Raw", RenderTextureRef()}}, 2000, "Blur", {}, {}, false, true});
  // Shares "Blur" with the horizontal entry and differs only by the BLUR_VERTICAL keyword.
  Shader::Register(
      {kBlurVerticallyShader, {{"_Raw", RenderTextureRef()}}, 2000, "Blur", {"BLUR_VERTICAL"}, {}, false, true});
  Shader::Register({kTexturedUnlitShader,
                    {{"_Texture", TextureRef()}, {"_MainTex", TextureRef()}},
                    2000,
                    "TexturedUnlit",
                    {},
                    {},
                    false,
                    true});
  Shader::Register({kTexturedUnlitLerpShader,
                    {{"_Color", Color::white()}, {"_MainTex", TextureRef()}},
                    3000,
                    "TexturedUnlitLerp",
                    {},
                    {},
                    true});
}

}  // namespace engine
