#pragma once
// A read-only data asset shipped with the game, loaded on first use from the data resource
// whose path is the type's full name ("ColorScheme"). Register it with
// engine::Resources::RegisterData<T>(FullTypeName<T>(), factory).
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/Resources.h"
#include "foundation/singleton/TypeNames.h"

template <class T>
class DataAssetSingleton {
 public:
  virtual ~DataAssetSingleton() = default;

  // The loaded asset, or null (reported, and looked for again at the next access).
  static std::shared_ptr<T> Instance() {
    if (!_instance) {
      const std::string name = ZarnothUtils::FullTypeName<T>();
      _instance = engine::Resources::Load<T>(name);
      if (!_instance) engine::Log::Error("[DataAssetSingleton] No instance of " + name + " found!");
    }
    return _instance;
  }

 protected:
  DataAssetSingleton() = default;

 private:
  inline static std::shared_ptr<T> _instance;
};
