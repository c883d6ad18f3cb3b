/*
 * Allocates all three entries during construction, so none starts out null; the includes complete
 * the types the header only declares.
 */
#include "foundation/FoundationObjects.h"

#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/singleton/SingletonInstances.h"

FoundationObjects::FoundationObjects()
    : assetPacks(std::make_shared<ZarnothUtils::AssetPackRun>()),
      bundles(std::make_shared<DownloadableAssetSettings>()),
      singletons(std::make_shared<ZarnothUtils::SingletonInstances>()) {}
