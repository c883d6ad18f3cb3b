#pragma once
// A new run's foundation state for a test: a fresh FoundationObjects record in place of the one
// before (no asset pack known or downloading, the bundles on the build's road, no singleton
// registered), or a fresh run of the asset packs alone.
#include <memory>

#include "foundation/FoundationObjects.h"
#include "foundation/files/PlayAssetDelivery.h"

namespace glimra::testkit {

inline void FreshFoundation() { FoundationObjects::Install(FoundationObjects()); }

// No pack known or downloading, the download's status not asked yet.
inline ZarnothUtils::AssetPackRun& FreshAssetPacks() {
  auto fresh = std::make_shared<ZarnothUtils::AssetPackRun>();
  FoundationObjects::Edit([&](FoundationObjects& r) { r.assetPacks = fresh; });
  return *fresh;
}

}  // namespace glimra::testkit
