#pragma once
// SHIM (reverted before merge)
#include <optional>
#include <string>
class StoreCatalogue {
 public:
  static std::optional<std::string> GetIapRewardKeySegmented(const std::string& productId);
};
