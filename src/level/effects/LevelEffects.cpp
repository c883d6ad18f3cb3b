#include "level/effects/LevelEffects.h"

#include <algorithm>

namespace {
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
}

engine::Color LevelEffects::Setting::Fog::GetFogColorAtPosition(float z) const {
    if (!rampTexture) return kGrey;
    const float span = distanceMax - distanceMin;
    const int y = span != 0 ? static_cast<int>((z - distanceMin) / span * static_cast<float>(rampTexture->height())) : 0;
    return rampTexture->GetPixel(0, y);
}

engine::Color LevelEffects::Setting::trackFogColor() const { return fog.enabled ? fog.GetFogColorAtPosition(0) : kGrey; }

LevelEffects::Setting& LevelEffects::currentSetting() {
    if (settings.empty()) {
        Setting s;
        s.variation = defaultVariation;
        settings.push_back(s);
    }
    const int index = debugCurrentSettingsIndex >= 0 ? debugCurrentSettingsIndex : currentSettingIndex;
    const int n = static_cast<int>(settings.size());
    const int i = ((index % n) + n) % n;
    return settings[static_cast<size_t>(i)];
}

void LevelEffects::SetCurrentVariation(const std::string& name) {
    for (int i = static_cast<int>(settings.size()) - 1; i >= 0; --i) {
        if (settings[static_cast<size_t>(i)].variation == name) {
            currentSettingIndex = i;
            return;
        }
    }
}

bool LevelEffects::HasVariation(const std::string& name) const {
    return std::any_of(settings.begin(), settings.end(), [&](const Setting& s) { return s.variation == name; });
}

engine::Routine LevelEffects::LoadVariationTextures(std::string variation) {
    SetCurrentVariation(variation);
    co_return;
}

void LevelEffects::ApplyVariationTextures(Level& level) { (void)level; }
