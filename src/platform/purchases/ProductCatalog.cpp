/*
 * Turns the catalogue's JSON text into products and hands them on in the form the purchase service
 * is initialised with. Load checks the size on disk, reads the text and gives it to Parse, which
 * fails on a broken document but only drops a broken entry, keeping the reason. Parse calls
 * ReadProduct for each entry and takes an empty returned string as success. Accepted products keep
 * their order in the list, and Definitions copies them out in that order.
 */
#include "platform/purchases/ProductCatalog.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform::purchases {

namespace {

// A point may stand only between digits: "5" and "0.99" pass; ".99", "5.", "1.2.3" and "-1" fail.
// The limit of 20 characters counts the point.
bool IsDecimalText(std::string_view text) {
  if (text.empty() || text.size() > 20) return false;
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit && text.front() != '.' && text.back() != '.';
}

// Why the entry cannot be a product; empty when it can.
std::string ReadProduct(const nlohmann::json& j, CatalogProduct& out) {
  if (!j.is_object()) return "not an object";
  auto id = j.find("id");
  // The string test must come before get_ref, which throws when the value has another type.
  if (id == j.end() || !id->is_string() || !IsValidProductId(id->get_ref<const std::string&>()))
    return "\"id\" is not 1 to 100 of [A-Za-z0-9._-]";
  // Stored before the remaining checks, because each later reason starts with the id. A refused
  // entry therefore leaves `out` partly filled, and Parse throws it away.
  out.id = id->get<std::string>();
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) return out.id + ": \"type\" is missing";
  auto parsed = ParseProductType(type->get_ref<const std::string&>());
  if (!parsed) return out.id + ": unknown type \"" + type->get<std::string>() + "\"";
  out.type = *parsed;
  // A null price counts as absent and leaves the text empty, but an unquoted 0.99 is a JSON number
  // and refuses the product.
  if (auto price = j.find("price"); price != j.end() && !price->is_null()) {
    if (!price->is_string() || !IsDecimalText(price->get_ref<const std::string&>()))
      return out.id + ": \"price\" is not decimal text";
    out.price = price->get<std::string>();
  }
  if (auto ids = j.find("storeIds"); ids != j.end() && !ids->is_null()) {
    if (!ids->is_object()) return out.id + ": \"storeIds\" is not an object";
    // One bad store id refuses the whole product, not just that store's entry.
    for (const auto& [store, storeId] : ids->items()) {
      if (!storeId.is_string() || !IsValidProductId(storeId.get_ref<const std::string&>()))
        return out.id + ": the id at \"" + store + "\" is not 1 to 100 of [A-Za-z0-9._-]";
      out.storeIds[store] = storeId.get<std::string>();
    }
  }
  return {};
}

}  // namespace

bool IsValidProductId(std::string_view id) {
  if (id.empty() || id.size() > ProductCatalog::kMaxIdLength) return false;
  for (char c : id) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

ProductDefinition CatalogProduct::Definition() const {
  ProductDefinition d;
  d.id = id;
  d.type = type;
  d.storeIds = storeIds;
  return d;
}

// The result points into `products`, so it dangles once that vector is changed or the catalogue is
// gone.
const CatalogProduct* ProductCatalog::Find(std::string_view id) const {
  for (const CatalogProduct& p : products)
    if (p.id == id) return &p;
  return nullptr;
}

std::vector<ProductDefinition> ProductCatalog::Definitions() const {
  std::vector<ProductDefinition> out;
  out.reserve(products.size());
  for (const CatalogProduct& p : products) out.push_back(p.Definition());
  return out;
}

engine::Result<ProductCatalog> ProductCatalog::Parse(std::string_view text) {
  if (text.size() > kMaxBytes) return engine::Failure{"the product catalogue is larger than 1 MiB"};
  // With exceptions switched off, broken text comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return engine::Failure{"the product catalogue is not JSON"};
  if (!j.is_object()) return engine::Failure{"the product catalogue is not an object"};
  auto list = j.find("products");
  if (list == j.end() || !list->is_array()) return engine::Failure{"the product catalogue has no \"products\" list"};
  ProductCatalog catalog;
  std::set<std::string> seen;
  for (const nlohmann::json& entry : *list) {
    CatalogProduct p;
    std::string why = ReadProduct(entry, p);
    // The id is recorded only for an entry that read well, so a broken entry does not block a
    // later good one with the same id.
    if (why.empty() && !seen.insert(p.id).second) why = p.id + ": listed twice";
    if (why.empty())
      catalog.products.push_back(std::move(p));
    else
      catalog.skipped.push_back(std::move(why));
  }
  return catalog;
}

engine::Result<ProductCatalog> ProductCatalog::Load(const std::string& contentDir) {
  const std::filesystem::path path = std::filesystem::path(contentDir) / kFileName;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return engine::Failure{"cannot read " + path.string()};
  if (size > kMaxBytes) return engine::Failure{path.string() + " is larger than 1 MiB"};
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return engine::Failure{"cannot read " + path.string()};
  // Parse measures the text again, which holds a file that grew after the size check to the same
  // limit.
  auto catalog = Parse(text.str());
  if (!catalog) return engine::Failure{path.string() + ": " + catalog.error()};
  return catalog;
}

}  // namespace platform::purchases
