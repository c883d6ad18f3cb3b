/*
 * Each enabling arms one request, which the next Update spends; a served name is loaded as a
 * texture and put on the billboard's material.
 */
#include "ads/InTrackAdPlacement.h"

#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/render/Renderer.h"
#include "platform/intrack/InTrackAds.h"

void InTrackAdPlacement::OnEnable() {
  loaded_ = false;
  pending_ = true;
  if (showFallbackWhileLoading) Show(fallbackTexture);
}

void InTrackAdPlacement::Update() {
  if (!pending_) return;
  // Cleared before the request, so an empty answer or a failed load is not retried until the next
  // enabling.
  pending_ = false;
  const std::string served = platform::InTrackAds::Get().LoadPlacement(placementId, channel);
  if (served.empty()) return;
  if (auto picture = engine::Resources::Load<engine::Texture2D>(served)) {
    Show(picture);
    loaded_ = true;
  }
}

void InTrackAdPlacement::Show(const engine::TextureRef& texture) {
  if (!texture) return;
  if (auto* renderer = GetComponent<engine::MeshRenderer>())
    if (auto material = renderer->material()) material->SetTexture("_MainTex", texture);
}
