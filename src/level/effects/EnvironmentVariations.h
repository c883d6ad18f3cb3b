#pragma once
// The authored variations of the built-in environments beyond their "default" look, and the
// shaders that let a variation show: a sky that takes the variation's sky texture, and a fogged
// form of any shader that blends towards the variation's fog ramp by depth.
//
// Sweden has a "night": a dark sky with stars and aurora, a fog ramp that swallows the far
// mountains, and a moonlit lighting ramp for the track.
#include <string>

#include "core/GameObject.h"

class LevelEffects;

namespace LevelEffectVariations {

// "Glimra/Sky": vertex colour x "_Color", or the "_SkyTexture" by the mesh's v when it is set.
const char* SkyShader();
// A shader named "<base>+Fog" that shades as base and then blends towards "_FogRamp"
// (sampled at the depth's share of "_FogDist_Min".."_FogDist_Max", weighted by its alpha).
// Registered on first use; returns the name.
std::string FoggedShader(const std::string& base);

// Adds the environment's authored variations to its effects and the objects they switch (stars,
// aurora) under its sky, and lets the sky take sky textures. Environments without authored
// variations keep their default only.
void AddAuthoredVariations(LevelEffects& effects, const std::string& environmentName, engine::GameObject& root,
                           engine::GameObject* sky);

}  // namespace LevelEffectVariations
