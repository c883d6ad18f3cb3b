#pragma once
// A read-only data asset shipped with the game, loaded on first use from the data resource
// whose path is the type's full name ("ColorScheme"). Register it with
// engine::Resources::RegisterData<T>(FullTypeName<T>(), factory). The loaded asset is the
// FoundationObjects record's (SingletonInstances.h).
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/Resources.h"
#include "foundation/singleton/SingletonInstances.h"
#include "foundation/singleton/TypeNames.h"

template <class T>
class DataAssetSingleton {
 public:
  virtual ~DataAssetSingleton() = default;

  // The loaded asset, or null (reported, and looked for again at the next access).
  static std::shared_ptr<T> Instance() {
    std::shared_ptr<void>& loaded = ZarnothUtils::SlotEntry(ZarnothUtils::Singletons().assets, Slot());
    if (!loaded) {
      const std::string name = ZarnothUtils::FullTypeName<T>();
      loaded = engine::Resources::Load<T>(name);
      if (!loaded) engine::Log::Error("[DataAssetSingleton] No instance of " + name + " found!");
    }
    return std::static_pointer_cast<T>(loaded);
  }

 protected:
  DataAssetSingleton() = default;

 private:
  static std::size_t Slot() {
    static const std::size_t slot = ZarnothUtils::NewSingletonSlot();
    return slot;
  }
};
