#pragma once
// Fresh garage catalogues for a test: a new GarageCatalogues installed in place of the one
// before, every table empty.
#include <memory>

#include "garage/GarageCatalogues.h"

namespace glimra::testkit {

inline GarageCatalogues& FreshGarage() {
  auto fresh = std::make_shared<GarageCatalogues>();
  GarageObjects::Edit([&](GarageObjects& r) { r.catalogues = fresh; });
  return *fresh;
}

}  // namespace glimra::testkit
