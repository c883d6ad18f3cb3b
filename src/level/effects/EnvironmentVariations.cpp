#include "level/effects/EnvironmentVariations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "level/builder/Batcher.h"
#include "level/builder/LevelTrack.h"
#include "level/effects/LevelEffects.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace LevelEffectVariations {
namespace {

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A vertical gradient texture of the given height, bottom row first.
engine::TextureRef Gradient(const std::string& name, int height, Color bottom, Color top) {
  auto t = std::make_shared<engine::Texture2D>(1, height);
  t->name = name;
  t->SetWrapMode(engine::TextureWrapMode::Clamp);
  for (int y = 0; y < height; ++y)
    t->SetPixel(0, y, Lerp(bottom, top, static_cast<float>(y) / static_cast<float>(height - 1)));
  t->Apply();
  return t;
}

// Decorations float this far in front of the sky (world units: the sky keeps a z scale of 1),
// enough for the depth buffer at the sky's distance; the transparent pass draws them far to near.
constexpr float kStarsZ = -6.0f, kAuroraZ = -4.0f, kGlowZ = -2.0f;

engine::MeshRef Finished(engine::MeshRef m) {
  m->RecalculateBounds();
  return m;
}

// Small squares scattered over the upper half of the sky quad (its local -0.5..0.5 square).
engine::MeshRef Stars(uint32_t seed) {
  std::mt19937 rnd(seed);
  auto u = [&] { return static_cast<float>(rnd() >> 8) * (1.0f / 16777216.0f); };
  auto m = std::make_shared<engine::Mesh>("stars");
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<int> t;
  for (int i = 0; i < 140; ++i) {
    const float x = u() - 0.5f, y = 0.02f + 0.47f * u(), s = 0.0012f + 0.0018f * u();
    const float a = 0.45f + 0.55f * u();
    const int k = static_cast<int>(v.size());
    v.insert(v.end(), {{x - s, y - s * 1.6f, kStarsZ},
                       {x - s, y + s * 1.6f, kStarsZ},
                       {x + s, y - s * 1.6f, kStarsZ},
                       {x + s, y + s * 1.6f, kStarsZ}});
    c.insert(c.end(), 4, Color(0.92f, 0.95f, 1.0f, a));
    t.insert(t.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
  }
  m->SetVertices(v);
  m->SetColors(c);
  m->SetTriangles(t);
  return Finished(m);
}

// A wavy band across the sky, coloured at its foot and fading out above.
engine::MeshRef Band(const std::string& name, float base, float height, float wave, Color foot, float z) {
  auto m = std::make_shared<engine::Mesh>(name);
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<int> t;
  constexpr int kColumns = 48;
  for (int i = 0; i <= kColumns; ++i) {
    const float s = static_cast<float>(i) / kColumns;
    const float x = s - 0.5f;
    const float y = base + wave * std::sin(s * 9.0f) + 0.5f * wave * std::sin(s * 23.0f + 1.3f);
    const float edge = std::sin(s * 3.14159265f);  // fades out at the sides
    v.push_back({x, y, z});
    v.push_back({x, y + height * (0.7f + 0.3f * std::sin(s * 17.0f)), z});
    c.push_back(Color(foot.r, foot.g, foot.b, foot.a * edge));
    c.push_back(Color(foot.r * 0.6f, foot.g, std::min(1.0f, foot.b * 1.6f), 0));
    if (i > 0) {
      const int k = 2 * i;
      t.insert(t.end(), {k - 2, k - 1, k, k, k - 1, k + 1});
    }
  }
  m->SetVertices(v);
  m->SetColors(c);
  m->SetTriangles(t);
  return Finished(m);
}

void AddSkyDecoration(engine::GameObject& sky, const char* name, engine::MeshRef mesh,
                      LevelPropSettings::VariationType kind) {
  static const engine::MaterialRef glow = [] {
    engine::RenderSystem::RegisterBuiltinShaders();
    auto m = std::make_shared<engine::Material>("Glimra/UnlitTransparent");
    m->name = "Sky decoration";
    return m;
  }();
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&sky.transform(), false);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(glow);
  r->SetEnabled(false);  // off until a variation switches it on
  go->AddComponent<LevelPropSettings>()->enabledPerVariationType = kind;
  go->AddComponent<BatchSettings>()->isDynamic = true;  // moves with the sky: never merged in place
}

// The sky quad's v from its vertices' height, so a sky texture can be laid over it.
void GiveSkyItsTexture(engine::GameObject& sky) {
  auto* filter = sky.GetComponent<engine::MeshFilter>();
  auto* renderer = sky.GetComponent<engine::MeshRenderer>();
  if (!filter || !filter->sharedMesh || !renderer) return;
  auto mesh = filter->mesh();
  mesh->RecalculateBounds();
  const float lo = mesh->bounds().min().y, hi = mesh->bounds().max().y;
  std::vector<Vector2> uv;
  for (const auto& p : mesh->vertices()) uv.push_back({0.5f, hi > lo ? (p.y - lo) / (hi - lo) : 0.0f});
  mesh->SetUVs(0, std::move(uv));
  auto old = renderer->sharedMaterial();
  auto m = std::make_shared<engine::Material>(SkyShader());
  m->name = old ? old->name : "Sky";
  if (old) m->SetColor(old->color());
  renderer->SetSharedMaterial(m);
}

LevelEffects::Setting SwedenNight() {
  const std::string prefix = "Environment/Sweden/";
  engine::Resources::RegisterData<engine::Texture2D>(prefix + "NightSky", [] {
    return Gradient("Night sky", 64, Color(0.11f, 0.13f, 0.27f, 1), Color(0.01f, 0.02f, 0.07f, 1));
  });
  engine::Resources::RegisterData<engine::Texture2D>(prefix + "NightFog", [] {
    // Near: the moonlight's tint (the track takes it as its lighting overlay); far: deep blue.
    return Gradient("Night fog", 32, Color(0.36f, 0.42f, 0.62f, 0.45f), Color(0.04f, 0.06f, 0.15f, 0.92f));
  });
  LevelEffects::Setting night("night");
  night.skyTextureRef = prefix + "NightSky";
  night.fogRampTextureRef = prefix + "NightFog";
  night.fog.enabled = true;
  night.fog.distance = {0, 180};
  night.fog.skyColor = Color(0.05f, 0.07f, 0.17f, 1);
  night.fog.skyColorTransparent = Color(0.05f, 0.07f, 0.17f, 0.5f);
  night.fog.applyFogToTrack = true;
  night.enabledPerVariation.enableStars = true;
  night.enabledPerVariation.enableAuroraLight = true;
  night.enabledPerVariation.enableAuroraGlow = true;
  night.lighting.ramp.colorKeys = {{Color(0.20f, 0.24f, 0.40f, 1), 0.0f}, {Color(0.60f, 0.67f, 0.90f, 1), 1.0f}};
  const Color snow(0.55f, 0.62f, 0.85f, 1);
  night.packedParticleColor = night.powderParticleColor = night.iceParticleColor = night.rampParticleColor = snow;
  night.waterParticleColor = Color(0.30f, 0.40f, 0.65f, 1);
  return night;
}

}  // namespace

const char* SkyShader() {
  constexpr int kSkyQueue = 2400;
  static const bool registered = [] {
    // Drawn after the other opaque geometry (as a backdrop is), so the depth test spares
    // the sky's shading wherever hills and snow cover it.
    engine::Shader::Register(
        {"Glimra/Sky", {{"_Color", Color::white()}, {"_SkyTexture", engine::TextureRef()}}, kSkyQueue, "Sky", {}, {}});
    return true;
  }();
  (void)registered;
  return "Glimra/Sky";
}

std::string FoggedShader(const std::string& base) {
  static std::set<std::string> done;
  const std::string name = base + "+Fog";
  if (done.insert(base).second) {
    std::vector<std::pair<std::string, engine::MaterialValue>> props;
    if (const auto* def = engine::Shader::Find(base)) props = def->properties;
    props.emplace_back("_FogRamp", engine::TextureRef());
    props.emplace_back("_FogDist_Min", 0.0f);
    props.emplace_back("_FogDist_Max", 200.0f);
    const int queue = engine::Shader::Find(base) ? engine::Shader::Find(base)->renderQueue : 2000;
    // The base's program with fog by world depth; the base may be registered later.
    engine::Shader::Register({name, props, queue, "", {"FOG"}, base});
  }
  return name;
}

void AddAuthoredVariations(LevelEffects& effects, const std::string& environmentName, engine::GameObject& root,
                           engine::GameObject* sky) {
  (void)root;
  if (sky) {
    GiveSkyItsTexture(*sky);
    AddSkyDecoration(*sky, "Aurora glow",
                     Band("aurora glow", 0.06f, 0.30f, 0.03f, Color(0.20f, 0.85f, 0.55f, 0.16f), kGlowZ),
                     LevelPropSettings::VariationType::auroraGlow);
    AddSkyDecoration(*sky, "Aurora", Band("aurora", 0.12f, 0.16f, 0.04f, Color(0.35f, 1.0f, 0.60f, 0.42f), kAuroraZ),
                     LevelPropSettings::VariationType::auroraLight);
    AddSkyDecoration(*sky, "Stars", Stars(0x5a17u), LevelPropSettings::VariationType::stars);
  }
  if (environmentName == "Sweden" && !effects.HasVariation("night")) effects.settings.push_back(SwedenNight());
}

}  // namespace LevelEffectVariations
