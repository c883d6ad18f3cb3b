#include "ads/BillboardFallbackTextures.h"

#include <random>

#include "ads/InTrackAdPlacement.h"
#include "ads/RemoteBillboardLoader.h"
#include "core/GameObject.h"
#include "engine/render/Renderer.h"
#include "foundation/remote/GameABTests.h"

namespace billboards {
namespace {
engine::TextureRef PickOne(const std::vector<engine::TextureRef>& from) {
  // Not the race's generator: which picture a board shows must not move any race's draws. A fixed
  // seed: the same boards show the same pictures in every run, so pictures of runs compare.
  static std::minstd_rand generator{20261229u};
  std::uniform_int_distribution<size_t> pick(0, from.size() - 1);
  return from[pick(generator)];
}
}  // namespace

engine::TextureRef ChooseFallbackTexture(const std::vector<engine::TextureRef>& placeholders) {
  const auto remote = RemoteBillboardLoader::instance() ? RemoteBillboardLoader::instance()->GetTextures()
                                                        : std::vector<engine::TextureRef>{};
  if (!remote.empty()) return PickOne(remote);
  std::vector<engine::TextureRef> present;
  for (const auto& p : placeholders)
    if (p) present.push_back(p);
  if (!present.empty()) return PickOne(present);
  return nullptr;
}
}  // namespace billboards

void BillboardSetDefaultFallbackTexture::Awake() {
  auto texture = billboards::ChooseFallbackTexture(nativePlaceholders);
  if (!texture) return;
  if (auto* renderer = GetComponent<engine::MeshRenderer>())
    if (auto material = renderer->material()) material->SetTexture("_MainTex", texture);
}

void GadsmeSetDefaultFallbackTexture::Awake() {
  auto* placement = GetComponent<InTrackAdPlacement>();
  if (!placement) return;
  placement->fallbackTexture = billboards::ChooseFallbackTexture(nativePlaceholders);
  placement->showFallbackWhileLoading = true;
  placement->clickInteractions = GameABTests::nativeAds().gadsmeInteractionsEnabled.Get();
}
