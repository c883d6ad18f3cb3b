#include "foundation/singleton/SingletonInstances.h"

#include <atomic>

#include "foundation/FoundationObjects.h"

namespace ZarnothUtils {

std::size_t NewSingletonSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

SingletonInstances& Singletons() { return *FoundationObjects::Get().singletons; }

}  // namespace ZarnothUtils
