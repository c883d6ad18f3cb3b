#pragma once
// The application's product catalogue, shipped as "<content>/Store/ProductCatalog.json":
//   {"products": [
//     {"id": "com.zarnoth.glimra.medal.0.a",      // full product id: 1 to 100 of [A-Za-z0-9._-]
//      "type": "Consumable",                      // or "NonConsumable", "Subscription"
//      "price": "0.99",                           // optional: the default price in US dollars,
//                                                 //   decimal text (digits, at most one ".")
//      "storeIds": {"apple": "...", "google": "..."}}  // optional: the id at a store, same rules
//   ]}
// A product that breaks a rule is skipped (and named in `skipped`); so is a second one with the
// same id. A file that is not such an object is refused whole.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "platform/purchases/Purchasing.h"

namespace platform::purchases {

struct CatalogProduct {
  std::string id;
  ProductType type = ProductType::Consumable;
  std::string price;  // decimal text in US dollars; empty when the catalogue gives none
  std::map<std::string, std::string> storeIds;

  // What the service is initialised with.
  ProductDefinition Definition() const;
};

struct ProductCatalog {
  static constexpr const char* kFileName = "Store/ProductCatalog.json";
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxIdLength = 100;

  std::vector<CatalogProduct> products;
  std::vector<std::string> skipped;  // why each skipped product was skipped

  const CatalogProduct* Find(std::string_view id) const;
  std::vector<ProductDefinition> Definitions() const;

  static engine::Result<ProductCatalog> Parse(std::string_view text);
  // The catalogue under a content folder.
  static engine::Result<ProductCatalog> Load(const std::string& contentDir);
};

// 1 to 100 characters of [A-Za-z0-9._-].
bool IsValidProductId(std::string_view id);

}  // namespace platform::purchases
