#include "engine/render/RenderHelpers.h"

#include "engine/EngineServices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const float fl = forward.magnitude();
  if (fl < 1e-12f) return Quaternion::identity();
  const Vector3 z = forward * (1.0f / fl);
  Vector3 x = Vector3::Cross(up, z);
  float xl = x.magnitude();
  if (xl < 1e-6f) {  // looking along up: any right angle to forward will do
    x = Vector3::Cross(std::fabs(z.x) < 0.9f ? Vector3::right() : Vector3::forward(), z);
    xl = x.magnitude();
  }
  x = x * (1.0f / xl);
  const Vector3 y = Vector3::Cross(z, x);
  // The rotation matrix with columns x, y, z as a quaternion.
  const float m00 = x.x, m11 = y.y, m22 = z.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
  }
  return q.normalized();
}

}  // namespace engine

// ---------------------------------------------------------------- PerformanceCuller

bool PerformanceCuller::ShouldCull() const {
  const auto& device = engine::DeviceInfo::current();
  switch (device.platform) {
    case engine::DevicePlatform::Android:
      if (!(platform & Android)) return false;
      break;
    case engine::DevicePlatform::IOS:
      if (!(platform & iOS)) return false;
      break;
    case engine::DevicePlatform::Editor:
      if (!(platform & Editor)) return false;
      break;
    case engine::DevicePlatform::Other:
      break;
  }
  return (minimumSystemMemory > 0 && device.systemMemoryMB <= minimumSystemMemory) ||
         (minimumGraphicsMemory > 0 && device.graphicsMemoryMB <= minimumGraphicsMemory) ||
         (maximumTextureSize > 0 && device.maxTextureSize <= maximumTextureSize);
}

void PerformanceCuller::Awake() {
  if (!ShouldCull()) return;
  if (destroy)
    engine::Destroy(&gameObject());
  else
    gameObject().SetActive(false);
}

// ---------------------------------------------------------------- LightmapTilingAdjustment

void LightmapTilingAdjustment::Start() {
  if (!renderer) return;
  const engine::MaterialRef material = renderer->material();
  if (!material) return;
  const engine::Vector4 so = renderer->lightmapScaleOffset;
  material->SetVector("_LightMapOffset", {so.z, so.w, 0, 0});
  material->SetVector("_LightMapTiling", {so.x, so.y, 0, 0});
}

// ---------------------------------------------------------------- billboards

namespace {

engine::Color Blend(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

engine::Color WithoutAlpha(engine::Color c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

void Billboard::Start() {
  if (sprite) {
    if (auto m = sprite->material()) visibleColorSprite = m->color();
    nonVisibleColorSprite = WithoutAlpha(visibleColorSprite);
  }
  if (text) {
    visibleColorText = text->color;
    nonVisibleColorText = WithoutAlpha(visibleColorText);
  }
}

void Billboard::Update() {
  if (!cameraTransform) return;
  const engine::Vector3 own = transform().position();
  const engine::Vector3 cam = cameraTransform->position();
  const float v = alphaAtDistance.Evaluate(engine::Vector3::Distance(own, cam));
  const float t = std::clamp(v, 0.0f, 1.0f);
  if (sprite) {
    if (auto m = sprite->material()) m->SetColor("_Color", Blend(nonVisibleColorSprite, visibleColorSprite, t));
    sprite->SetEnabled(v > 0);
  }
  if (text) text->color = Blend(nonVisibleColorText, visibleColorText, t);
  if (aimTowardsCamera) transform().SetRotation(engine::LookRotation(own - cam, worldUp));
}

void SimpleBillboard::Start() {
  if (const auto& menuCamera = engine::EngineServices::Get().menuBackgroundCamera)
    if (auto* c = menuCamera()) camera = c;
}

void SimpleBillboard::LateUpdate() {
  if (!camera) return;
  const engine::Vector3 cf = camera->transform().forward();
  const engine::Vector3 own = transform().forward();
  transform().SetRotation(engine::LookRotation({cf.x, own.y, cf.z}));
}

// ---------------------------------------------------------------- screen sleep

namespace {
bool screenSleepAllowed = true;
}

void ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout timeout) {
  switch (timeout) {
    case ScreenTimeout::Never:
      screenSleepAllowed = false;
      break;
    case ScreenTimeout::NotInGame:
    case ScreenTimeout::SystemSetting:
      screenSleepAllowed = true;
      break;
    default:
      return;
  }
  // Without a video device (headless) there is no screen to keep awake.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (screenSleepAllowed)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  }
}

bool ScreenTimeoutUtil::screenMaySleep() { return screenSleepAllowed; }
