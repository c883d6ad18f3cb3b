/*
 * Registers the sled, rider and bake shaders, each with its program name and the default values of
 * its properties. Code that makes a material from one of these names calls RegisterComposeShaders
 * first, as BuildComposerSled does.
 */
#include "race/presentation/compose/ComposeShaders.h"

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace compose {

void RegisterComposeShaders() {
  // The initialiser of a static runs on the first call alone, which is what makes repeats
  // harmless; the bool just gives the static something to hold. If registering throws, the static
  // stays uninitialised and the next call starts over.
  static const bool done = [] {
    using engine::Color;
    using engine::TextureRef;
    engine::RenderSystem::RegisterBuiltinShaders();
    auto reg = [](const char* name, const char* program,
                  std::vector<std::pair<std::string, engine::MaterialValue>> props) {
      // Every shader registered through this helper gets alphaOne, the sled's and the rider's
      // included.
      engine::ShaderDefinition d;
      d.name = name;
      d.program = program;
      d.properties = std::move(props);
      // Bakes write their alpha (roughness) as data: never blended over the cleared picture.
      d.alphaOne = true;
      engine::Shader::Register(std::move(d));
    };
    // The default also shows the kind of value a property takes: TextureRef() is an empty texture
    // slot, 0.6f a number.
    reg(kSledShader, "Sled",
        {{"_Diffuse", TextureRef()},
         {"_Normal", TextureRef()},
         {"_Environment", TextureRef()},
         {"_RimColor", Color(0, 0, 0, 0)},
         {"_DiffuseIntensity", 0.6f},
         {"_AmbientColor", Color(0.5f, 0.5f, 0.55f, 1)}});
    reg(kRiderShader, "Rider",
        {{"_Diffuse", TextureRef()},
         {"_Normal", TextureRef()},
         {"_Environment", TextureRef()},
         {"_EmissionTexture", TextureRef()},
         {"_RimColor", Color(0, 0, 0, 0)},
         {"_GlowColor", Color::white()},
         {"_AmbientColor", Color(0.5f, 0.5f, 0.55f, 1)},
         {"_DiffuseIntensity", 1.0f},
         {"_RimPower", 2.5f},
         {"_EmissionStrength", 1.0f}});
    // _DecalOpaqueness and _UseRoughnessTexture start at 0, in step with the empty textures beside
    // them.
    reg(kAtlasDiffuseShader, "SledAtlasDiffuse",
        {{"_BaseColor", Color::white()},
         {"_DecalDiffuse", TextureRef()},
         {"_DecalOpaqueness", 0.0f},
         {"_DecalColor", Color::white()},
         {"_MudColor", Color(0.25f, 0.1f, 0, 0)},
         {"_Roughness", TextureRef()},
         {"_UseRoughnessTexture", 0.0f},
         {"_RoughnessFactor", 0.5f}});
    reg(kAtlasNormalShader, "SledAtlasNormal", {{"_Normal", TextureRef()}});
    reg(kPartGlowShader, "SledPartGlow", {{"_EmissionTexture", TextureRef()}, {"_GlowColor", Color::white()}});
    reg(kRiderPatternShader, "RiderPattern",
        {{"_Base", TextureRef()},
         {"_BaseMask", TextureRef()},
         {"_Roughness", TextureRef()},
         {"_Shading", TextureRef()},
         {"_PrimaryColor", Color::white()},
         {"_SecondaryColor", Color::white()}});
    // The colour starts black here, while the other rider pattern shaders start with white.
    reg(kRiderPatternGlowShader, "RiderPatternGlow", {{"_Base", TextureRef()}, {"_PrimaryColor", Color(0, 0, 0, 1)}});
    reg(kRiderNormalShader, "RiderNormal", {{"_Base", TextureRef()}});
    reg(kIconDarkShader, "IconDark", {{"_Color", Color(0.08f, 0.08f, 0.1f, 1)}});
    // _Pattern_ST holds scale x, scale y, offset x, offset y, so {1, 1, 0, 0} is unscaled and
    // unmoved. MaterialSetter::PartChanged writes it in that order and gives _PatternRotation in
    // radians.
    reg(kPatternSkinShader, "RiderPatternSkin",
        {{"_Base", TextureRef()},
         {"_BaseMask", TextureRef()},
         {"_Pattern", TextureRef()},
         {"_Pattern_ST", engine::Vector4{1, 1, 0, 0}},
         {"_PrimaryColor", Color::white()},
         {"_SecondaryColor", Color::white()},
         {"_PatternColor", Color::white()},
         {"_PatternRotation", 0.0f}});
    return true;
  }();
  (void)done;
}

}  // namespace compose
